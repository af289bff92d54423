// The matrix builders. Each returns the one scratch matrix, which the next
// builder call overwrites.
#include "game/present/r3d/r3d.h"

#include "game/present/r3d/r3dcore.h"

#include <cmath>

namespace {

const Matrix34 IDENTITY = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
Matrix34 g_scratch;

} // namespace

const Matrix34 *R3D_identity()
{
    return &IDENTITY;
}

const Matrix34 *R3D_matrixFromAngles(float a, float b, float c, float tx, float ty, float tz)
{
    float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c), cc = std::cos(c);
    g_scratch = {{cc * cb, sc * cb, -sb,                                 // r0
                  sb * sa * cc - sc * ca, sb * sa * sc + cc * ca, cb * sa, // r1
                  sb * ca * cc + sc * sa, sb * ca * sc - cc * sa, cb * ca, // r2
                  tx, ty, tz}};
    return &g_scratch;
}

// The view matrix of a camera at p: x to the right of the view, y up, z
// along the view direction; the roll is not used.
const Matrix34 *R3D_cameraMatrix(float pitch, float yaw, float, float px, float py, float pz)
{
    float sp = std::sin(-pitch), cp = std::cos(-pitch), sy = std::sin(-yaw), cy = std::cos(-yaw);
    Matrix34 &m = g_scratch;
    m = {{-cy, -sy * sp, sy * cp, 0, cp, sp, sy, -cy * sp, cy * cp, 0, 0, 0}};
    for (int j = 0; j < 3; j++)
        m.m[9 + j] = -(px * m.m[j] + py * m.m[3 + j] + pz * m.m[6 + j]);
    return &g_scratch;
}

Matrix34 r3d::product(const Matrix34 &a, const Matrix34 &b)
{
    Matrix34 out;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++) {
            float sum = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
            out.m[3 * i + j] = i == 3 ? sum + b.m[9 + j] : sum;
        }
    }
    return out;
}

const Matrix34 *R3D_multiply(const Matrix34 *a, const Matrix34 *b)
{
    // Either may be the scratch matrix itself.
    g_scratch = r3d::product(*a, *b);
    return &g_scratch;
}

void R3D_movePoints(float *points, uint32_t count, const Matrix34 *matrix)
{
    const float *m = matrix->m;
    for (uint32_t i = 0; i < count; i++) {
        float *p = points + 3 * i;
        float x = p[0], y = p[1], z = p[2];
        p[0] = x * m[0] + y * m[1] + z * m[2] + m[9];
        p[1] = x * m[3] + y * m[4] + z * m[5] + m[10];
        p[2] = x * m[6] + y * m[7] + z * m[8] + m[11];
    }
}
