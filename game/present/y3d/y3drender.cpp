// Y3D object rendering: bone matrices, box culling of elements, lighting
// and transforming only the marked vertices and normals 32 at a time, and
// the triangles handed to the driver or the clip pipeline. The software
// driver's path sorts the object's faces far to near instead.
#include "game/present/y3d/y3drender.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3dobject.h"

#include <cmath>
#include <cstring>

namespace {

// Projected depth: view z over the far distance of 16000.
constexpr float DEPTH_SCALE = 0.0000625f;
// One over view depth, scaled by this, is the whole number in a key's top bits: about 1000 at z
// 1000 and 500 at z 2000. Nearer is larger, so ascending order draws far to near.
constexpr float KEY_DEPTHSCALE = 1000000.0f;
// All eighteen bits below the depth, so at equal depth the attached object sorts after the faces.
constexpr uint32_t KEY_ATTACHED = 0x3FFFF;

struct RenderState {
    intptr_t texture = -1; // none selected yet this frame
};
RenderState g_render;

bool software()
{
    return DISPLAY_machineprofile()->word[0] != 0;
}

// Leaves a spare word when count is a multiple of 32: 31 gives 1 word, 32 gives 2. Mask and mark
// arrays need this many, since clearing and merging touch them all.
int32_t maskwords(int32_t count)
{
    return count / 32 + 1;
}

void ormask(uint32_t *into, const uint32_t *mask, int32_t count)
{
    for (int32_t w = 0; w < maskwords(count); w++)
        into[w] |= mask[w];
}

// Rebuilds the marks as the union of the masks of elements not culled, so a vertex shared by
// several elements is transformed once. Without normals the old normal marks stay, and only the
// lit path reads them.
void markelements(Y3dObject *o, bool normals)
{
    std::memset(o->vertexMarks, 0, (size_t)maskwords(o->vertexCount) * 4);
    if (normals)
        std::memset(o->normalMarks, 0, (size_t)maskwords(o->normalCount) * 4);
    for (int32_t e = 0; e < o->elementCount; e++) {
        Y3dElement &element = o->elements[e];
        if (element.flags & Y3D_ELEMENT_BOXTEST)
            Y3D_elementVisibility(o, &element);
        if (element.visibility == -1)
            continue;
        ormask(o->vertexMarks, element.vertexMask, o->vertexCount);
        if (normals)
            ormask(o->normalMarks, element.normalMask, o->normalCount);
    }
}

// Calls fn(index) for every marked entry, skipping unmarked words whole.
template <typename Fn> void eachmarked(const uint32_t *marks, int32_t count, Fn fn)
{
    for (int32_t w = 0; w < maskwords(count); w++) {
        uint32_t word = marks[w];
        while (word) {
            // The lowest set bit gives the index: word 2 holding 0x8 yields 67. The next line
            // clears that bit, so the loop runs once per mark.
            int32_t n = w * 32 + __builtin_ctz(word);
            word &= word - 1;
            // The last word has room for indexes past the end, and a bit there must not reach the
            // arrays.
            if (n < count)
                fn(n);
        }
    }
}

// Leaves p in view space, because a bone's result includes the view; the skeleton must be updated
// first. An unblended vertex ignores weight1, and nothing here makes two weights add up to 1.
void skinned(const Y3dObject *o, const Y3dVertex &v, float *p)
{
    Y3D_transformPoint(v.position1, o->bones[v.bone1].result, p);
    if (v.flags & Y3D_VERTEX_BLENDED) {
        for (int j = 0; j < 3; j++)
            p[j] *= v.weight1;
        Y3D_addWeightedPoint(v.position2, o->bones[v.bone2].result, p, v.weight2);
    }
}

// Divides by view depth, which must not be zero. At z 8000 the stored depth is 0.5 and w is
// 0.000125; Y3D_renderSorted reads that w back for its keys.
void project(const float *p, BlinthVertex &t)
{
    const Y3dCamera *a = Y3D_activeCamera();
    float cx, cy;
    Y3D_projectionCentre(&cx, &cy);
    float w = 1.0f / p[2];
    t.x = cx + p[0] * a->focal * w;
    t.y = cy + p[1] * a->focalY * w;
    t.z = p[2] * DEPTH_SCALE;
    t.w = w;
}

// Twice the signed screen area, whose sign tells front from back. Corners (0,0), (0,1), (1,0) give
// 1, and swapping the last two gives -1.
float winding(const BlinthVertex &t0, const BlinthVertex &t1, const BlinthVertex &t2)
{
    return (t2.y - t0.y) * (t0.x - t1.x) - (t2.x - t0.x) * (t0.y - t1.y);
}

void selecttexture(intptr_t texture)
{
    // Holds only while texture changes go through here; after any other change Y3D_forgetTexture
    // must be called, or a needed selection is skipped.
    if (texture != g_render.texture) {
        DTEX_settexture(texture);
        g_render.texture = texture;
    }
}

// The face's corners with the material's texture offsets, drawn clipped or
// straight to the driver.
void drawface(Y3dObject *o, const Y3dFace &face, bool inside)
{
    const Y3dMaterial &m = o->materials[face.material];
    selecttexture(m.texture);
    BlinthVertex *t[3];
    for (int k = 0; k < 3; k++) {
        // Texture coordinates belong to the corner, not the vertex, so the shared target vertex
        // gets them afresh for each face and holds them only until the next face using it.
        t[k] = &o->target[face.corner[k].vertex];
        t[k]->u = m.uoffset + face.corner[k].u;
        t[k]->v = m.voffset + face.corner[k].v;
    }
    if (inside)
        BLINTH_drawtri(t[0], t[1], t[2]);
    else
        CLIP_drawtri3(t[0], t[1], t[2]);
}

// Makes an element's face index one for the whole object. element.faces must point into o->faces:
// starting at 40, face 3 becomes 43.
int32_t facenumber(const Y3dObject *o, const Y3dElement &element, int32_t f)
{
    return (int32_t)(&element.faces[f] - o->faces);
}

void partition(int32_t *keys, int32_t low, int32_t high)
{
    while (low < high) {
        int32_t pivot = keys[low + (high - low) / 2];
        int32_t i = low, j = high;
        while (i <= j) {
            while (keys[i] < pivot)
                i++;
            while (keys[j] > pivot)
                j--;
            if (i <= j) {
                int32_t t = keys[i];
                keys[i++] = keys[j];
                keys[j--] = t;
            }
        }
        // Recurse into the smaller side, loop over the larger: the stack
        // stays logarithmic whatever the keys.
        if (j - low < high - i) {
            partition(keys, low, j);
            low = i;
        } else {
            partition(keys, i, high);
            high = j;
        }
    }
}

} // namespace

void Y3D_forgetTexture()
{
    g_render.texture = -1;
}

void Y3D_sortKeys(int32_t *keys, int32_t count)
{
    if (count > 1)
        partition(keys, 0, count - 1);
}

// Needs the bones' results and the normal marks, and must run before Y3D_transformLit, which reads
// the intensities. A dot product of 0.5 with level 0.6 and ambient 0.3 gives 0.6.
void Y3D_lightNormals(Y3dObject *o, const Y3dLight *light)
{
    bool on = Y3D_lighting() && light;
    eachmarked(o->normalMarks, o->normalCount, [&](int32_t n) {
        Y3dNormal &normal = o->normals[n];
        if (!on) {
            normal.intensity = 1.0f;
            return;
        }
        const float v[3] = {normal.x, normal.y, normal.z};
        float d[3];
        // Turned without the bone's translation, as suits a direction. The result is in view
        // space, so the light's direction must be too.
        Y3D_transformVector(v, o->bones[normal.bone].result, d);
        float dot = d[0] * light->direction[0] + d[1] * light->direction[1] + d[2] * light->direction[2];
        normal.intensity = dot * light->level + light->ambient;
    });
}

void Y3D_transformLit(Y3dObject *o)
{
    eachmarked(o->vertexMarks, o->vertexCount, [&](int32_t i) {
        const Y3dVertex &v = o->vertices[i];
        float p[3];
        skinned(o, v, p);
        // The element's normal mask must cover the normals its vertices name, or this picks up an
        // intensity from an earlier draw.
        float intensity = o->normals[v.normal].intensity;
        uint32_t r = (uint32_t)std::lround(intensity * v.red), g = (uint32_t)std::lround(intensity * v.green),
                 b = (uint32_t)std::lround(intensity * v.blue);
        o->target[i].colour = (0xFF000000u | r << 16 | g << 8 | b) + v.base;
        project(p, o->target[i]);
    });
}

void Y3D_transformUnlit(Y3dObject *o)
{
    eachmarked(o->vertexMarks, o->vertexCount, [&](int32_t i) {
        float p[3];
        skinned(o, o->vertices[i], p);
        project(p, o->target[i]);
    });
}

void Y3D_transformRigid(Y3dObject *o)
{
    eachmarked(o->vertexMarks, o->vertexCount, [&](int32_t i) {
        const Y3dVertex &v = o->vertices[i];
        float p[3];
        Y3D_transformPoint(v.position1, o->bones[v.bone1].result, p);
        project(p, o->target[i]);
    });
}

void Y3D_drawElements(Y3dObject *o)
{
    for (int32_t e = 0; e < o->elementCount; e++) {
        Y3dElement &element = o->elements[e];
        if ((element.flags & Y3D_ELEMENT_ASLEEP) || element.visibility == -1)
            continue;
        bool twosided = element.flags & Y3D_ELEMENT_DOUBLESIDED;
        for (int32_t k = 0; k < element.faceList[1]; k++) {
            const Y3dFace &face = element.faces[element.faceList[2 + k]];
            const BlinthVertex &t0 = o->target[face.corner[0].vertex], &t1 = o->target[face.corner[1].vertex],
                               &t2 = o->target[face.corner[2].vertex];
            // Zero area is dropped along with back faces; as a negated test it also drops a
            // winding that is not a number.
            if (!twosided && !(winding(t0, t1, t2) > 0))
                continue;
            drawface(o, face, element.visibility == 1);
        }
        // Partly inside is the resting state: without a new box test the next draw clips instead
        // of relying on an old answer.
        element.visibility = 0;
    }
}

// Gathers a key per face, transforms, adds depths, sorts and draws. The transform waits for all
// marks and the depths wait for the transform. sortedFaces needs room for the gathered faces plus
// one attached object.
void Y3D_renderSorted(Y3dObject *o)
{
    std::memset(o->vertexMarks, 0, (size_t)maskwords(o->vertexCount) * 4);
    if (o->remap)
        PAL_setremap(o->remap);
    Y3D_forgetTexture();
    int32_t *keys = (int32_t *)o->sortedFaces;
    int32_t count = 0;
    for (int32_t e = 0; e < o->elementCount; e++) {
        Y3dElement &element = o->elements[e];
        if (element.flags & Y3D_ELEMENT_ASLEEP)
            continue;
        if (element.flags & Y3D_ELEMENT_BOXTEST)
            Y3D_elementVisibility(o, &element);
        if (element.visibility != -1) {
            ormask(o->vertexMarks, element.vertexMask, o->vertexCount);
            uint32_t bits = (element.visibility != 0 ? Y3D_KEY_INSIDE : 0) |
                            ((element.flags & Y3D_ELEMENT_DOUBLESIDED) ? Y3D_KEY_TWOSIDED : 0);
            for (int32_t k = 0; k < element.faceList[1]; k++)
                keys[count++] = (int32_t)(bits | (uint32_t)facenumber(o, element, element.faceList[2 + k]));
        }
        element.visibility = 0;
    }
    Y3D_transformUnlit(o);
    for (int32_t k = 0; k < count; k++) {
        const Y3dFace &face = o->faces[(uint32_t)keys[k] & Y3D_KEY_FACE];
        float w = o->target[face.corner[0].vertex].w;
        // The first corner's depth stands for the whole face. It sits above the flags and face
        // number, which therefore break ties.
        keys[k] = (int32_t)((uint32_t)keys[k] | (uint32_t)(int32_t)(w * KEY_DEPTHSCALE) << Y3D_KEY_DEPTHSHIFT);
    }
    if (o->attachedPosition) {
        float v[3];
        Y3D_viewPoint(o->attachedPosition, v);
        if (v[2] == 0.0f)
            v[2] = 0.00001f;
        keys[count++] = (int32_t)((uint32_t)(int32_t)(KEY_DEPTHSCALE / v[2]) << Y3D_KEY_DEPTHSHIFT | KEY_ATTACHED);
    }
    if (o->sorted || o->attachedPosition)
        Y3D_sortKeys(keys, count);
    for (int32_t k = 0; k < count; k++) {
        uint32_t key = (uint32_t)keys[k];
        if ((key & KEY_ATTACHED) == KEY_ATTACHED) {
            int32_t self = Y3D_currentObjectId();
            Y3D_selectObject(o->attachedObject);
            // An object attached to itself would recurse here without end.
            if (Y3D_currentObject() && Y3D_currentObject() != o)
                Y3D_renderObject(nullptr);
            Y3D_selectObject(self);
            // The attachment lasts for one draw and must be set again for the next.
            o->attachedPosition = nullptr;
            o->attachedObject = 0;
            continue;
        }
        const Y3dFace &face = o->faces[key & Y3D_KEY_FACE];
        const BlinthVertex &t0 = o->target[face.corner[0].vertex], &t1 = o->target[face.corner[1].vertex],
                           &t2 = o->target[face.corner[2].vertex];
        if (!(key & Y3D_KEY_TWOSIDED) && winding(t0, t1, t2) < 0)
            continue;
        drawface(o, face, key & Y3D_KEY_INSIDE);
    }
    if (o->remap)
        PAL_clearremap();
}

void Y3D_renderObject(const float *matrix)
{
    Y3dObject *o = Y3D_currentObject();
    if (!o)
        return;
    const float *view = Y3D_activeCamera()->view;
    if (matrix) {
        float placed[16];
        // Applies matrix first and the view second. In either branch the skeleton update precedes
        // the drawing, which reads the bones' results.
        Y3D_mulMatrix(view, matrix, placed);
        Y3D_updateSkeleton(o, placed);
    } else {
        Y3D_updateSkeleton(o, view);
    }
    static const int32_t shading[4] = {0, 2, 1, 1};
    BLINTH_setstate(BLINTH_STATE_BLEND, shading[(o->flags & Y3D_OBJECT_SHADING) >> 2]);
    if (software()) {
        Y3D_renderSorted(o);
        return;
    }
    bool lit = o->flags & Y3D_OBJECT_LIT;
    markelements(o, lit);
    if (lit) {
        Y3D_lightNormals(o, Y3D_currentLight());
        Y3D_transformLit(o);
    } else {
        Y3D_transformUnlit(o);
    }
    Y3D_drawElements(o);
}
