// The SSE kernel of the matrix formats: the matrix rows, translation and
// view constants held in registers from private copies that are refreshed
// only when a setter or the view set-up says they changed, rhw from the
// reciprocal estimate and one Newton step, denormals flushed and every
// exception masked for the loop. Its rhw and screen position may differ
// from the plain code's in the last bits; the matrix product alone is the
// plain code's to the bit (the same products summed in the same order).
#include "engine/math/view.h"
#include "engine/math/xformstate.h"

#include <xmmintrin.h>

#include <cstddef>
#include <cstring>

namespace {

struct alignas(16) Copies {
    float rows[3][4];
    float translation[4];
    float scale[4];  // scale x, -scale y
    float centre[4]; // centre x, centre y
    float depth[4];  // near, depth scale
};

Copies g_copies;

constexpr uint32_t CSR_FLUSHTOZERO = 0x8000;
constexpr uint32_t CSR_MASKALL = 0x1F80;
constexpr uint32_t CSR_FLAGS = 0x3F;

void refresh()
{
    XformState &s = XFORM_state();
    ViewState *v = VIEW_state();
    if (s.matrixchanged && s.matrix) {
        for (int32_t r = 0; r < 3; r++) {
            for (int32_t c = 0; c < 3; c++)
                g_copies.rows[r][c] = s.matrix[3 * r + c];
            g_copies.rows[r][3] = 0;
        }
        s.matrixchanged = 0;
    }
    if (s.translationchanged && s.translation) {
        std::memcpy(g_copies.translation, s.translation, 3 * sizeof(float));
        g_copies.translation[3] = 0;
        s.translationchanged = 0;
    }
    if (v->changed) {
        const float scale[4] = {v->scalex, -v->scaley, 0, 0}, centre[4] = {v->centrex, v->centrey, 0, 0},
                    depth[4] = {v->nearz, v->depthscale, 0, 0};
        std::memcpy(g_copies.scale, scale, sizeof scale);
        std::memcpy(g_copies.centre, centre, sizeof centre);
        std::memcpy(g_copies.depth, depth, sizeof depth);
        v->changed = 0;
    }
}

template <bool Indexed, bool Translate, bool Project>
void loop(int32_t count, const uint8_t *in, uint8_t *out)
{
    const XformState &s = XFORM_state();
    const ptrdiff_t instride = s.instride, outstride = s.outstride;
    const uint32_t *list = s.indexlist;
    const __m128 r0 = _mm_load_ps(g_copies.rows[0]), r1 = _mm_load_ps(g_copies.rows[1]),
                 r2 = _mm_load_ps(g_copies.rows[2]), t = _mm_load_ps(g_copies.translation),
                 scale = _mm_load_ps(g_copies.scale), centre = _mm_load_ps(g_copies.centre),
                 nearz = _mm_set1_ps(g_copies.depth[0]), depthscale = _mm_set1_ps(g_copies.depth[1]);
    for (int32_t i = 0; i < count; i++) {
        const ptrdiff_t k = Indexed ? (ptrdiff_t)list[i] : i;
        const float *p = reinterpret_cast<const float *>(in + k * instride);
        float *o = reinterpret_cast<float *>(out + k * outstride);
        if (!Indexed && i + 1 < count)
            _mm_prefetch(reinterpret_cast<const char *>(p) + instride, _MM_HINT_T0);
        __m128 v = _mm_add_ps(_mm_mul_ps(_mm_load1_ps(p), r0), _mm_mul_ps(_mm_load1_ps(p + 1), r1));
        v = _mm_add_ps(v, _mm_mul_ps(_mm_load1_ps(p + 2), r2));
        // No zero vector is added without a translation: it would turn -0 into +0.
        if (Translate)
            v = _mm_add_ps(v, t);
        if (!Project) {
            _mm_storel_pi(reinterpret_cast<__m64 *>(o), v);
            _mm_store_ss(o + 2, _mm_movehl_ps(v, v));
            continue;
        }
        const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        __m128 r = _mm_rcp_ps(z);
        r = _mm_sub_ps(_mm_add_ps(r, r), _mm_mul_ps(z, _mm_mul_ps(r, r)));
        const __m128 screen = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(v, r), scale), centre);
        const __m128 depth = _mm_mul_ps(_mm_sub_ps(z, nearz), depthscale);
        // Screen x, screen y, depth, rhw: the head of the driver vertex in one store.
        _mm_storeu_ps(o, _mm_movelh_ps(screen, _mm_unpacklo_ps(depth, r)));
    }
}

template <bool Indexed> void pick(bool translate, bool project, int32_t count, const uint8_t *in, uint8_t *out)
{
    if (translate)
        project ? loop<Indexed, true, true>(count, in, out) : loop<Indexed, true, false>(count, in, out);
    else
        project ? loop<Indexed, false, true>(count, in, out) : loop<Indexed, false, false>(count, in, out);
}

} // namespace

void XFORM_ssevertices(bool indexed, bool translate, bool project, int32_t count, const uint8_t *in, uint8_t *out)
{
    refresh();
    const uint32_t saved = _mm_getcsr();
    _mm_setcsr((saved & ~CSR_FLAGS) | CSR_FLUSHTOZERO | CSR_MASKALL);
    if (indexed)
        pick<true>(translate, project, count, in, out);
    else
        pick<false>(translate, project, count, in, out);
    _mm_setcsr(saved);
}
