// Plain float code for the vector primitives and the matrix-and-translation
// transform; owns the transform settings (matrix, translation, output stride).
#include "engine/math/xform.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kInStride = 12;
constexpr int32_t kDefaultOutStride = 32;

struct XformState {
    const float *matrix = nullptr;
    const float *translation = nullptr;
    int32_t outStride = kDefaultOutStride;
};

XformState s_xform;

// The three results are computed before the first is stored, so out may be
// either operand.
void store3(float *out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

} // namespace

const float *XFORM_add3(const float *a, const float *b, float *out)
{
    store3(out, a[0] + b[0], a[1] + b[1], a[2] + b[2]);
    return a + 3;
}

const float *XFORM_sub3(const float *a, const float *b, float *out)
{
    store3(out, a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    return a + 3;
}

const float *XFORM_cross3(const float *a, const float *b, float *out)
{
    store3(out, a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    return a + 3;
}

double XFORM_dot3(const float *a, const float *b)
{
    return (double)a[0] * b[0] + (double)a[1] * b[1] + (double)a[2] * b[2];
}

const float *XFORM_setmatrix(const float *matrix)
{
    const float *previous = s_xform.matrix;
    s_xform.matrix = matrix;
    return previous;
}

const float *XFORM_setmatrix2(const float *translation)
{
    const float *previous = s_xform.translation;
    s_xform.translation = translation;
    return previous;
}

int32_t XFORM_setoutstride(int32_t bytes)
{
    int32_t previous = s_xform.outStride;
    s_xform.outStride = bytes != 0 ? bytes : kDefaultOutStride;
    return previous;
}

uint32_t XFORM_vertices(uint32_t flags, int32_t count, const void *in, void *out)
{
    flags &= XFORM_MATRIX | XFORM_TRANSLATE;
    if (!s_xform.matrix)
        flags &= ~XFORM_MATRIX;
    if (!s_xform.translation)
        flags &= ~XFORM_TRANSLATE;
    if (count < 1 || !in || !out)
        return 0;
    if (flags == 0)
        return flags;

    const unsigned char *src = static_cast<const unsigned char *>(in);
    unsigned char *dst = static_cast<unsigned char *>(out);
    const float *m = s_xform.matrix;
    const float *t = s_xform.translation;
    for (int32_t k = 0; k < count; k++) {
        float p[3];
        std::memcpy(p, src + (ptrdiff_t)k * kInStride, sizeof p);
        if (flags & XFORM_MATRIX) {
            float x = p[0] * m[0] + p[1] * m[3] + p[2] * m[6];
            float y = p[0] * m[1] + p[1] * m[4] + p[2] * m[7];
            float z = p[0] * m[2] + p[1] * m[5] + p[2] * m[8];
            p[0] = x;
            p[1] = y;
            p[2] = z;
        }
        if (flags & XFORM_TRANSLATE) {
            p[0] += t[0];
            p[1] += t[1];
            p[2] += t[2];
        }
        std::memcpy(dst + (ptrdiff_t)k * s_xform.outStride, p, sizeof p);
    }
    return flags;
}
