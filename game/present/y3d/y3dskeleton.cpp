// Row-vector matrix maths and the current object's skeleton: bone
// placements turned into bone matrices that already include the view.
#include "game/present/y3d/y3dcamera.h"

#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"

#include <cmath>
#include <cstring>

// With row vectors this applies b first and a second, so a view passed as a follows a placement
// passed as b. The product is built in a local array, which lets result be a or b.
void Y3D_mulMatrix(const float *a, const float *b, float *result)
{
    float out[16];
    // A zero in the last element marks b as a pure translation: its rotation part is ignored and
    // only its offset is taken through a.
    if (b[15] == 0.0f) {
        std::memcpy(out, a, 12 * sizeof(float));
        Y3D_transformPoint(b + 12, a, out + 12);
        out[15] = 1.0f;
    } else {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                out[4 * i + j] = b[4 * i] * a[j] + b[4 * i + 1] * a[4 + j] + b[4 * i + 2] * a[8 + j] +
                                 b[4 * i + 3] * a[12 + j];
    }
    std::memcpy(result, out, sizeof out);
}

void Y3D_transformPoint(const float *p, const float *m, float *out)
{
    // Read before any write, so out may be p itself.
    float x = p[0], y = p[1], z = p[2];
    for (int j = 0; j < 3; j++)
        out[j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + m[12 + j];
}

void Y3D_transformVector(const float *v, const float *m, float *out)
{
    float x = v[0], y = v[1], z = v[2];
    for (int j = 0; j < 3; j++)
        out[j] = x * m[j] + y * m[4 + j] + z * m[8 + j];
}

void Y3D_addWeightedPoint(const float *p, const float *m, float *out, float weight)
{
    float q[3];
    Y3D_transformPoint(p, m, q);
    for (int j = 0; j < 3; j++)
        out[j] += q[j] * weight;
}

// Angles are in radians and turn about x, then y, then z, before the move. With c at a quarter
// turn and the others zero, the x axis (1,0,0) becomes (0,1,0).
void Y3D_matrixFromAngles(float x, float y, float z, float a, float b, float c, float *out)
{
    float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c), cc = std::cos(c);
    const float m[16] = {
        cb * cc,
        cb * sc,
        -sb,
        0,
        sa * sb * cc - ca * sc,
        ca * cc + sa * sb * sc,
        sa * cb,
        0,
        sa * sc + ca * sb * cc,
        ca * sb * sc - sa * cc,
        ca * cb,
        0,
        x,
        y,
        z,
        1,
    };
    std::memcpy(out, m, sizeof m);
}

void Y3D_viewMatrix(float u0, float u1, float u2, float x, float y, float z, float a0, float a1, float a2,
                    float *view, float *inverse)
{
    (void)u0, (void)u1, (void)u2, (void)a2;
    float A = -a0, B = -a1;
    float sa = std::sin(A), ca = std::cos(A), sb = std::sin(B), cb = std::cos(B);
    // With both angles zero the view flips x and y and keeps z, so a point 100 along z from the
    // eye has view depth 100.
    const float r[9] = {-cb, sa * sb, ca * sb, 0, -ca, sa, sb, sa * cb, ca * cb};
    const float position[3] = {x, y, z};
    float m[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1};
    float t[3];
    Y3D_transformVector(position, m, t);
    m[12] = -t[0], m[13] = -t[1], m[14] = -t[2];
    std::memcpy(view, m, sizeof m);
    // A rotation's inverse is its transpose, so swapping rows and columns and putting the eye's
    // position last undoes the view without a general inversion.
    const float inv[16] = {r[0], r[3], r[6], 0, r[1], r[4], r[7], 0, r[2], r[5], r[8], 0, x, y, z, 1};
    std::memcpy(inverse, inv, sizeof inv);
}

namespace {

// Reports a bad number or a missing current object; if the report returns, the null makes the
// setters do nothing.
Y3dBone *bone(int32_t n)
{
    Y3dObject *object = Y3D_currentObject();
    if (!object || n < 0 || n >= object->boneCount) {
        Y3D_error(Y3D_MODULE_MOTION, "the requested bone doesn't exist");
        return nullptr;
    }
    return &object->bones[n];
}

} // namespace

int32_t Y3D_boneCount()
{
    Y3dObject *object = Y3D_currentObject();
    return object ? object->boneCount : 0;
}

uint8_t *Y3D_boneBlock(int32_t n)
{
    Y3dBone *b = bone(n);
    return b ? b->block : nullptr;
}

void Y3D_setBoneMatrix(int32_t n, const float *matrix)
{
    if (Y3dBone *b = bone(n)) {
        std::memcpy(b->matrix, matrix, sizeof b->matrix);
        b->given = 1;
    }
}

void Y3D_setBone(int32_t n, float f0, float f1, float f2, float a0, float a1, float a2, float x, float y, float z)
{
    if (Y3dBone *b = bone(n)) {
        b->further[0] = f0, b->further[1] = f1, b->further[2] = f2;
        b->angles[0] = a0, b->angles[1] = a1, b->angles[2] = a2;
        b->position[0] = x, b->position[1] = y, b->position[2] = z;
        b->given = 0;
    }
}

// Keeps the stored position, and drops any given matrix in favour of it.
void Y3D_setBoneAngles(int32_t n, float a0, float a1, float a2)
{
    if (Y3dBone *b = bone(n)) {
        b->angles[0] = a0, b->angles[1] = a1, b->angles[2] = a2;
        b->given = 0;
    }
}

void Y3D_setBoneMatrices(const float *matrices)
{
    for (int32_t n = 0; n < Y3D_boneCount(); n++)
        Y3D_setBoneMatrix(n, matrices + 16 * n);
}

// One pass in array order: a parent must come before its children, which read its result from this
// same pass.
void Y3D_updateSkeleton(Y3dObject *object, const float *view)
{
    const float *p = object->position, *a = object->angles;
    for (int32_t n = 0; n < object->boneCount; n++) {
        Y3dBone &b = object->bones[n];
        float m[16];
        if (b.parent < 0) {
            if (b.given) {
                // A given root matrix is applied first and the object's placement after, so
                // turning the object swings the bone's offset round too.
                float place[16];
                Y3D_matrixFromAngles(p[0], p[1], p[2], a[0], a[1], a[2], place);
                Y3D_mulMatrix(place, b.matrix, m);
            } else {
                // Positions and angles are simply added here, so a root bone at (10,0,0) keeps
                // that offset however the object is turned.
                Y3D_matrixFromAngles(b.position[0] + p[0], b.position[1] + p[1], b.position[2] + p[2],
                                     b.angles[0] + a[0], b.angles[1] + a[1], b.angles[2] + a[2], m);
            }
            Y3D_mulMatrix(view, m, b.result);
        } else {
            if (b.given)
                std::memcpy(m, b.matrix, sizeof m);
            else
                Y3D_matrixFromAngles(b.position[0], b.position[1], b.position[2], b.angles[0], b.angles[1],
                                     b.angles[2], m);
            // The parent's result already holds the view, so it must not be applied again for a
            // child.
            Y3D_mulMatrix(object->bones[b.parent].result, m, b.result);
        }
    }
}
