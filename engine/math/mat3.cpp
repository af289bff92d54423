// 3x3 float matrix construction and products. Every routine builds its result
// in a temporary first, so the output may be one of the inputs.
#include "engine/math/mat3.h"

#include "engine/math/fmath.h"
#include "engine/math/vec3.h"

#include <cmath>
#include <cstring>

namespace {

void store(const float (&m)[9], float *out)
{
    // m is a reference to an array, not a pointer, so sizeof covers all nine floats.
    std::memcpy(out, m, sizeof m);
}

} // namespace

void MAT3_rotx(float *out, float r)
{
    float s, c;
    MATH_sincosrev(r, &s, &c);
    // Row 1 is the image of the y axis, so a quarter turn (s = 1, c = 0) takes y to z.
    store({1, 0, 0, 0, c, s, 0, -s, c}, out);
}

void MAT3_roty(float *out, float r)
{
    float s, c;
    MATH_sincosrev(r, &s, &c);
    // Here the last row shows a quarter turn taking z to x.
    store({c, 0, -s, 0, 1, 0, s, 0, c}, out);
}

void MAT3_rotz(float *out, float r)
{
    float s, c;
    MATH_sincosrev(r, &s, &c);
    store({c, s, 0, -s, c, 0, 0, 0, 1}, out);
}

void MAT3_rotaxis(const float *axis, float r, float *out)
{
    if (r == 0 || std::isnan(r)) {
        store({1, 0, 0, 0, 1, 0, 0, 0, 1}, out);
        return;
    }
    float u[3], s, c;
    // The formula below needs a unit axis. A zero axis stays zero, which leaves c on the diagonal
    // and 0 elsewhere.
    VEC3_normalize(axis, u);
    MATH_sincosrev(r, &s, &c);
    float t = 1 - c;
    float x = u[0], y = u[1], z = u[2];
    // For the axis (0, 0, 1) the terms reduce to c, s, 0, -s, c, 0, 0, 0, 1, the same matrix as
    // MAT3_rotz.
    store({x * x * t + c, y * x * t + z * s, z * x * t - y * s,
           x * y * t - z * s, y * y * t + c, z * y * t + x * s,
           x * z * t + y * s, y * z * t - x * s, z * z * t + c},
          out);
}

void MAT3_mul(const float *a, const float *b, float *out)
{
    float m[9];
    // Vectors multiply from the left, so the product applies a first and then b.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    store(m, out);
}

void MAT3_scalerows(const float *m, const float *factors, float *out)
{
    // This writes straight into out, which may still be m because each element is read just before
    // its own slot is written. e / 3 is the row: elements 3 to 5 use factors[1].
    for (int e = 0; e < 9; e++)
        out[e] = m[e] * factors[e / 3];
}

void MAT3_transpose(const float *m, float *out)
{
    float t[9];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            t[3 * j + i] = m[3 * i + j];
    store(t, out);
}
