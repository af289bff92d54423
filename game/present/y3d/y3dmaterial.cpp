// The current object's materials and colours: texture-page slots and
// colours bound by material name, texture coordinates between texels and
// page fractions, and the vertex colours the renderer starts from.
#include "game/present/y3d/y3dobject.h"

#include "game/present/scene/renderparams.h"
#include "game/present/tpage/tpage.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// A vertex light's low byte as the integer conversion gives it; a model's
// numbers can make the light no number or too large, which has no byte to
// give (converting it would be undefined): 0, or the clamped value.
uint32_t lightByte(float c)
{
    // Not-a-number is the one value that differs from itself.
    if (!(c == c))
        return 0;
    // The upper limit is the largest float below 2 to the 31st; the next one up would no longer
    // fit the integer.
    c = c > 2147483520.0f ? 2147483520.0f : c < -2147483648.0f ? -2147483648.0f : c;
    // The fraction is dropped and the low byte kept, with no saturation: 300.7 gives 300 and then
    // 44, and -1.5 gives -1 and then 255.
    return (uint32_t)(int32_t)c & 0xFF;
}

bool named(const Y3dMaterial &m, const char *name)
{
    // Case is ignored. A name shorter than the field must end where the material's does, while one
    // that fills the field matches without a terminator, so neither string is read past the
    // field's size.
    for (int32_t i = 0; i < Y3D_NAMESIZE; i++) {
        if (std::tolower((unsigned char)m.name[i]) != std::tolower((unsigned char)name[i]))
            return false;
        if (!name[i])
            return true;
    }
    return true;
}

template <typename Fn> void eachcorner(Y3dObject *o, Fn fn)
{
    // Reaches faces through the elements, so faces that no element owns are passed over. A vertex
    // shared by several faces comes up once for each corner that uses it.
    for (int32_t e = 0; e < o->elementCount; e++)
        for (int32_t f = 0; f < o->elements[e].faceCount; f++) {
            Y3dFace &face = o->elements[e].faces[f];
            for (Y3dCorner &c : face.corner)
                fn(face, c);
        }
}

uint32_t tinted(uint32_t colour)
{
    return WORLD_getTextureTint() ? WORLD_tintColour(colour) : colour;
}

} // namespace

void Y3D_setMaterialTexture(const char *name, int32_t slot)
{
    Y3dObject *o = Y3D_currentObject();
    const TextureSlot *s = TPAGE_getSlot(slot);
    // Without a current object, or a slot that has a page, nothing changes.
    if (!o || !s || !s->page)
        return;
    for (int32_t i = 0; i < o->materialCount; i++) {
        Y3dMaterial &m = o->materials[i];
        if (!(m.flags & Y3D_MATERIAL_TEXTURED) || !named(m, name))
            continue;
        // Must run before the sizes below are replaced, because undoing the scaling divides by the
        // old ones. It also clears the scaled flag, so Y3D_scaleMaterialUVs can convert the
        // coordinates again for the new size.
        if ((m.flags & Y3D_MATERIAL_SCALED) && (s->width != m.textureWidth || s->height != m.textureHeight))
            Y3D_unscaleMaterialUVs(o, &m);
        m.texture = s->page->texture;
        m.pageWidth = s->page->width, m.pageHeight = s->page->height;
        m.textureWidth = s->width, m.textureHeight = s->height;
        // The half texel aims at the texel's centre: u = 64 on a page 256 wide gives 64.5 / 256,
        // about 0.252.
        m.uoffset = ((float)s->u + 0.5f) / (float)m.pageWidth;
        m.voffset = ((float)s->v + 0.5f) / (float)m.pageHeight;
    }
}

void Y3D_setMaterialColour(const char *name, uint32_t colourWord, uint32_t colour)
{
    Y3dObject *o = Y3D_currentObject();
    if (!o)
        return;
    for (int32_t i = 0; i < o->materialCount; i++) {
        Y3dMaterial &m = o->materials[i];
        if (!named(m, name))
            continue;
        // The two arguments feed different results in y3d_updatematerialrgb: this word goes into
        // the vertices' base colour, the three floats below into their light.
        m.colour = colourWord;
        m.red = (float)((colour >> 16) & 0xFF), m.green = (float)((colour >> 8) & 0xFF), m.blue = (float)(colour & 0xFF);
    }
}

void Y3D_scaleMaterialUVs(Y3dObject *o)
{
    auto scalable = [](const Y3dMaterial &m) {
        return (m.flags & Y3D_MATERIAL_TEXTURED) && m.pageWidth > 0 && m.pageHeight > 0 &&
               !(m.flags & Y3D_MATERIAL_SCALED);
    };
    // Remembers which materials were met and flags them after the walk. Setting the flag at the
    // first corner would make scalable refuse the material's remaining corners.
    std::vector<bool> converted((size_t)o->materialCount);
    eachcorner(o, [&](Y3dFace &face, Y3dCorner &c) {
        Y3dMaterial &m = o->materials[face.material];
        if (!scalable(m))
            return;
        // Maps 0 to 1 onto the span from the first texel to the last: a texture 64 wide on a page
        // of 256 turns u = 1 into 63 / 256, about 0.246.
        c.u = (float)(m.textureWidth - 1) * c.u / (float)m.pageWidth;
        c.v = (float)(m.textureHeight - 1) * c.v / (float)m.pageHeight;
        face.texture = m.texture;
        converted[(size_t)face.material] = true;
    });
    for (int32_t i = 0; i < o->materialCount; i++)
        if (converted[(size_t)i])
            o->materials[i].flags |= Y3D_MATERIAL_SCALED;
}

void Y3D_unscaleMaterialUVs(Y3dObject *o, Y3dMaterial *material)
{
    // A texture one texel wide scaled every coordinate to 0: nothing to undo.
    if (!(material->flags & Y3D_MATERIAL_SCALED) || material->textureWidth <= 1 || material->textureHeight <= 1)
        return;
    // Works only for a pointer into this object's own materials array, since the faces name their
    // material by index.
    int32_t index = (int32_t)(material - o->materials);
    eachcorner(o, [&](Y3dFace &face, Y3dCorner &c) {
        if (face.material != index)
            return;
        // The exact reverse of the scaling, so it needs the page and texture sizes that were in
        // force then: 63 / 256 times 256 / 63 is 1 again.
        c.u = (float)material->pageWidth * c.u / (float)(material->textureWidth - 1);
        c.v = (float)material->pageHeight * c.v / (float)(material->textureHeight - 1);
    });
    material->flags &= ~Y3D_MATERIAL_SCALED;
}

void y3d_updatematerialrgb()
{
    Y3dObject *o = Y3D_currentObject();
    if (!o)
        return;
    struct Sums {
        uint32_t r, g, b, count;
    };
    // A new vector's entries start at zero, which the additions below rely on.
    std::vector<Sums> sums((size_t)o->vertexCount);
    for (int32_t v = 0; v < o->vertexCount; v++)
        o->vertices[v].red = o->vertices[v].green = o->vertices[v].blue = 0;
    eachcorner(o, [&](Y3dFace &face, Y3dCorner &c) {
        const Y3dMaterial &m = o->materials[face.material];
        // Materials without this flag add nothing. A vertex that only they use ends with zero
        // light and a base of 0xFF000000.
        if (!(m.flags & Y3D_MATERIAL_LIGHTCOLOUR))
            return;
        Y3dVertex &v = o->vertices[c.vertex];
        // The fraction is dropped before adding, so a material value of 100.9 counts as 100.
        v.red += (float)(int32_t)m.red, v.green += (float)(int32_t)m.green, v.blue += (float)(int32_t)m.blue;
        Sums &s = sums[(size_t)c.vertex];
        s.r += (m.colour >> 16) & 0xFF, s.g += (m.colour >> 8) & 0xFF, s.b += m.colour & 0xFF;
        s.count++;
    });
    for (int32_t i = 0; i < o->vertexCount; i++) {
        Y3dVertex &v = o->vertices[i];
        const Sums &s = sums[(size_t)i];
        // A vertex that no counted corner touched divides by 1 instead of 0.
        uint32_t n = s.count ? s.count : 1;
        v.red /= (float)n, v.green /= (float)n, v.blue /= (float)n;
        // Whole-number averages over corners, so a material met at more corners weighs more: reds
        // of 200 and 101 give 301 / 2 = 150.
        uint32_t r = std::min(s.r / n, 255u), g = std::min(s.g / n, 255u), b = std::min(s.b / n, 255u);
        v.base = 0xFF000000u | r << 16 | g << 8 | b;
    }
    // Unlit objects get the new colours in their target vertices now; for lit ones the target is
    // left as it is.
    if (!(o->flags & Y3D_OBJECT_LIT))
        Y3D_resetObjectColour();
}

void Y3D_setObjectColour(uint32_t colour)
{
    Y3dObject *o = Y3D_currentObject();
    if (!o || !o->target)
        return;
    for (int32_t i = 0; i < o->vertexCount; i++) {
        const Y3dVertex &v = o->vertices[i];
        uint32_t out;
        // Zero asks for the vertices' own colours, so painting an object plain black takes a
        // nonzero word such as 0xFF000000.
        if (colour == 0) {
            uint32_t light = lightByte(v.red) << 16 | lightByte(v.green) << 8 | lightByte(v.blue);
            out = tinted(light) + tinted(v.base);
        } else {
            out = tinted(colour);
        }
        // Sets the top byte to full whatever the tinting or the addition left there.
        o->target[i].colour = out | 0xFF000000u;
    }
}

void Y3D_resetObjectColour()
{
    Y3D_setObjectColour(0);
}
