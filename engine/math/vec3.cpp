// Float 3-vector routines over the transform primitives. Lengths and angles are
// taken in double so that rounding cannot push a cosine past 1.
#include "engine/math/vec3.h"

#include "engine/math/fmath.h"
#include "engine/math/xform.h"

#include <cmath>

namespace {

void scale3(const float *v, double factor, float *out)
{
    out[0] = (float)(v[0] * factor);
    out[1] = (float)(v[1] * factor);
    out[2] = (float)(v[2] * factor);
}

double length3(const float *v)
{
    // The dot product is summed in double, so squaring large float components does not overflow.
    return std::sqrt(XFORM_dot3(v, v));
}

} // namespace

void VEC3_addN(int32_t n, const float *vectors, const float *v, float *out)
{
    // XFORM_add3 returns the address after the vector it read, which moves the input on by three
    // floats while v stays put. An n of 0 or less writes nothing.
    for (int32_t i = 0; i < n; i++)
        vectors = XFORM_add3(vectors, v, out + 3 * i);
}

void VEC3_subN(int32_t n, const float *vectors, const float *v, float *out)
{
    for (int32_t i = 0; i < n; i++)
        vectors = XFORM_sub3(vectors, v, out + 3 * i);
}

void VEC3_scaleN(int32_t n, const float *vectors, float factor, float *out)
{
    for (int32_t i = 0; i < 3 * n; i++)
        out[i] = vectors[i] * factor;
}

float VEC3_dot(const float *a, const float *b)
{
    return (float)XFORM_dot3(a, b);
}

void VEC3_dotN(int32_t n, const float *vectors, const float *b, float *out)
{
    for (int32_t i = 0; i < n; i++)
        out[i] = VEC3_dot(vectors + 3 * i, b);
}

void VEC3_cross(const float *a, const float *b, float *out)
{
    XFORM_cross3(a, b, out);
}

void VEC3_normalcross(const float *a, const float *b, float *out)
{
    XFORM_cross3(a, b, out);
    // Normalising in place works because the length is taken before any component is overwritten.
    VEC3_normalize(out, out);
}

float VEC3_length(const float *v)
{
    return (float)length3(v);
}

float VEC3_distance(const float *a, const float *b)
{
    float d[3];
    XFORM_sub3(b, a, d);
    return VEC3_length(d);
}

void VEC3_normalize(const float *v, float *out)
{
    VEC3_setlength(v, 1.0f, out);
}

void VEC3_setlength(const float *v, float length, float *out)
{
    // The length comes from v before out is written, so out may be v.
    double l = length3(v);
    // A zero vector has no direction: keep it zero rather than divide by 0.
    scale3(v, l > 0 ? length / l : 0.0, out);
}

float VEC3_angle(const float *a, const float *b)
{
    float na[3], nb[3];
    VEC3_normalize(a, na);
    VEC3_normalize(b, nb);
    // A zero input stays zero after normalising, so c is 0 and acos gives a quarter turn, 0.25.
    double c = XFORM_dot3(na, nb);
    // Two normalised vectors may still dot to a hair beyond +-1.
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    return (float)(std::acos(c) * MATH_RADTOREV);
}

void VEC3_transform(int32_t n, const float *points, const float *matrix, float *out)
{
    // The transform settings are shared by all callers, so the old ones are kept and put back. The
    // input stride is not set here: points are read at the stride in force.
    const float *previous = XFORM_setmatrix(matrix);
    int32_t stride = XFORM_setoutstride(12);
    XFORM_vertices(XFORM_MATRIX, n, points, out);
    // Putting settings back through the setters matters when the old value was null or 0, since
    // that also makes the next transform choose its routine again.
    XFORM_setoutstride(stride);
    XFORM_setmatrix(previous);
}

void VEC3_transform2(int32_t n, const float *points, const float *matrix, const float *second, void *out,
                     int32_t stride)
{
    const float *previous = XFORM_setmatrix(matrix);
    const float *previous2 = XFORM_setmatrix2(second);
    int32_t oldStride = XFORM_setoutstride(stride);
    // The translation is added after the matrix, so second is in the rotated space. Each record
    // receives 12 bytes; the rest of it is untouched.
    XFORM_vertices(XFORM_MATRIX | XFORM_TRANSLATE, n, points, out);
    XFORM_setoutstride(oldStride);
    XFORM_setmatrix2(previous2);
    XFORM_setmatrix(previous);
}
