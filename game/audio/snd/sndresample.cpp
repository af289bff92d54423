// Resamplers. The position runs as a 32.32 number (the fraction's low 16
// bits stay 0), so t = fraction x 2^-32 is exact, and every form computes
// each output with the same operations in the same order: the SSE forms
// give the plain forms' bits.
#include "game/audio/snd/sndresample.h"

#include "game/audio/snd/sndcpu.h"

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// 1.0 as a 16.16 step.
constexpr int32_t ONE = 0x10000;
constexpr float FRACTION_SCALE = 2.3283064365386963e-10f; // 2^-32

// The form x0 + t * (x1 - x0) gives x0 at t = 0, yet x1 is still read, so the sample after the
// position must exist.
inline float lerppoint(float x0, float x1, float t)
{
    return x0 + t * (x1 - x0);
}

// Catmull-Rom through x0 (t = 0) and x1 (t = 1).
inline float cubicpoint(float xm1, float x0, float x1, float x2, float t)
{
    // On a straight line the higher terms vanish: for 0, 1, 2, 3 and t = 0.5, a is 0.5, b and c
    // are 0, and the result is 1.5. Regrouping any term could change its rounding and part the
    // plain form from the SSE form.
    float a = t * 0.5f * (x1 - xm1);
    float t2 = t * t;
    float b = t2 * (2.0f * x1 + xm1 - 0.5f * (5.0f * x0 + x2));
    float t3 = t2 * t;
    float c = t3 * (0.5f * (3.0f * (x0 - x1) - xm1 + x2));
    return x0 + a + b + c;
}

inline void advance(int32_t &index, uint32_t &fraction, int32_t stepint, uint32_t stepfraction)
{
    // Unsigned wrap is the carry into the index. With a step of 1.5 (1 and 0x80000000), index 0
    // goes to 1 with the fraction at one half, then to 3 with the fraction back at 0.
    uint32_t before = fraction;
    fraction += stepfraction;
    index += stepint + (fraction < before ? 1 : 0);
}

// A step of 1.0 needs no interpolation, so the input lands directly in the output behind the held
// samples. The destination needs room for count + h - l floats, 2 more than count for linear and 3
// for cubic, because the look-ahead is written there too.
int32_t passthrough(ResamplerUnit *r, int32_t count, float *scratch, float *out)
{
    MixUnit *next = r->unit.next;
    int32_t h = r->historysize, l = r->lead;
    int32_t got;
    if (r->primed) {
        // The first output is history[lead], the same sample the interpolating path starts at, so
        // a change of step between blocks does not shift the sound.
        std::memcpy(out, r->history + l, (size_t)(h - l) * sizeof(float));
        got = next ? next->process(next, count, scratch, out + (h - l), r->unit.extra) : 0;
    } else {
        // The first call has no held samples and fetches the look-ahead along with the block.
        got = next ? next->process(next, h - l + count, scratch, out, r->unit.extra) : 0;
    }
    r->primed = 1;
    if (got > 0) {
        // The next block begins at out[count]; history keeps the lead samples before it and the
        // look-ahead after it.
        std::memcpy(r->history, out + count - l, (size_t)h * sizeof(float));
        return count;
    }
    // When the input gives nothing the history becomes silence, and primed stays set, so later
    // input starts after zeros rather than old samples.
    std::memset(r->history, 0, sizeof r->history);
    return got;
}

} // namespace

void SND_lerp(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
              uint32_t stepfraction)
{
    int32_t i = *index;
    uint32_t f = *fraction;
    for (int32_t n = 0; n < count; n++) {
        // Reads base[i] and base[i + 1]. The index and fraction are left just past the last
        // output, where the next run resumes.
        out[n] = lerppoint(base[i], base[i + 1], (float)f * FRACTION_SCALE);
        advance(i, f, stepint, stepfraction);
    }
    *index = i;
    *fraction = f;
}

void SND_cubic(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
               uint32_t stepfraction)
{
    int32_t i = *index;
    uint32_t f = *fraction;
    for (int32_t n = 0; n < count; n++) {
        // The cubic also reads one sample before the index, so base must point at least one sample
        // into its buffer.
        out[n] = cubicpoint(base[i - 1], base[i], base[i + 1], base[i + 2], (float)f * FRACTION_SCALE);
        advance(i, f, stepint, stepfraction);
    }
    *index = i;
    *fraction = f;
}

#if defined(__SSE__)

// Four outputs a step: their neighbourhoods gathered into vectors, then the
// same operations as the plain forms, lane by lane.
void SND_lerpsse(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
                 uint32_t stepfraction)
{
    int32_t i = *index;
    uint32_t f = *fraction;
    int32_t n = 0;
    const __m128 scale = _mm_set1_ps(FRACTION_SCALE);
    // Only whole groups of four run here; the 0 to 3 outputs left over go to the plain routine.
    for (; n + 4 <= count; n += 4) {
        // The aligned loads below need 16-byte alignment; the output may start anywhere and takes
        // an unaligned store.
        alignas(16) float x0[4], x1[4], t[4];
        for (int32_t k = 0; k < 4; k++) {
            x0[k] = base[i];
            x1[k] = base[i + 1];
            // Scaled by 2^-32 later in the vector, the same single multiplication as in SND_lerp.
            t[k] = (float)f;
            advance(i, f, stepint, stepfraction);
        }
        __m128 a = _mm_load_ps(x0);
        __m128 tt = _mm_mul_ps(_mm_load_ps(t), scale);
        __m128 y = _mm_add_ps(a, _mm_mul_ps(tt, _mm_sub_ps(_mm_load_ps(x1), a)));
        _mm_storeu_ps(out + n, y);
    }
    *index = i;
    *fraction = f;
    // The position was written back first, so the plain routine goes on exactly where the vectors
    // stopped.
    SND_lerp(count - n, base, out + n, index, fraction, stepint, stepfraction);
}

void SND_cubicsse(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
                  uint32_t stepfraction)
{
    int32_t i = *index;
    uint32_t f = *fraction;
    int32_t n = 0;
    const __m128 scale = _mm_set1_ps(FRACTION_SCALE);
    const __m128 half = _mm_set1_ps(0.5f), two = _mm_set1_ps(2.0f), three = _mm_set1_ps(3.0f),
                 five = _mm_set1_ps(5.0f);
    for (; n + 4 <= count; n += 4) {
        alignas(16) float xm1[4], x0[4], x1[4], x2[4], t[4];
        for (int32_t k = 0; k < 4; k++) {
            xm1[k] = base[i - 1];
            x0[k] = base[i];
            x1[k] = base[i + 1];
            x2[k] = base[i + 2];
            t[k] = (float)f;
            advance(i, f, stepint, stepfraction);
        }
        __m128 vm1 = _mm_load_ps(xm1), v0 = _mm_load_ps(x0), v1 = _mm_load_ps(x1), v2 = _mm_load_ps(x2);
        __m128 tt = _mm_mul_ps(_mm_load_ps(t), scale);
        // t times one half comes first and the difference after it, as in cubicpoint; float
        // products depend on their grouping.
        __m128 a = _mm_mul_ps(_mm_mul_ps(tt, half), _mm_sub_ps(v1, vm1));
        __m128 t2 = _mm_mul_ps(tt, tt);
        __m128 inner = _mm_mul_ps(half, _mm_add_ps(_mm_mul_ps(five, v0), v2));
        __m128 b = _mm_mul_ps(t2, _mm_sub_ps(_mm_add_ps(_mm_mul_ps(two, v1), vm1), inner));
        __m128 t3 = _mm_mul_ps(t2, tt);
        __m128 c = _mm_mul_ps(
            t3, _mm_mul_ps(half, _mm_add_ps(_mm_sub_ps(_mm_mul_ps(three, _mm_sub_ps(v0, v1)), vm1), v2)));
        // Added from the left, x0 + a + b + c, to match the plain form's rounding.
        __m128 y = _mm_add_ps(_mm_add_ps(_mm_add_ps(v0, a), b), c);
        _mm_storeu_ps(out + n, y);
    }
    *index = i;
    *fraction = f;
    SND_cubic(count - n, base, out + n, index, fraction, stepint, stepfraction);
}

#else

// Without SSE the same name runs the plain form, so SND_resamplerinit can name it in every build.
void SND_lerpsse(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
                 uint32_t stepfraction)
{
    SND_lerp(count, base, out, index, fraction, stepint, stepfraction);
}

void SND_cubicsse(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
                  uint32_t stepfraction)
{
    SND_cubic(count, base, out, index, fraction, stepint, stepfraction);
}

#endif

void SND_resamplerinit(ResamplerUnit *r, uint8_t cpuflags, int32_t cubic)
{
    r->unit.next = nullptr;
    r->unit.process = SND_resample;
    r->unit.extra = 0;
    // The 3DNow! forms take the plain routines.
    if (cubic) {
        // Lead counts the samples needed before the position, and historysize all the samples one
        // output reads.
        r->lead = 1;
        r->historysize = 4;
        r->routine = (cpuflags & SND_CPU_SSE) ? SND_cubicsse : SND_cubic;
    } else {
        r->lead = 0;
        r->historysize = 2;
        r->routine = (cpuflags & SND_CPU_SSE) ? SND_lerpsse : SND_lerp;
    }
    r->index = 0;
    r->fraction = 0;
    // Until SND_resamplerstep sets another step the unit passes its input through.
    r->step = ONE;
    r->primed = 0;
    std::memset(r->history, 0, sizeof r->history);
}

void SND_resamplerstep(ResamplerUnit *r, int32_t step)
{
    // The fraction and the history are left alone, so a new step takes over at the next block from
    // the same position.
    r->step = step;
}

int32_t SND_resample(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t)
{
    ResamplerUnit *r = reinterpret_cast<ResamplerUnit *>(unit);
    float *s = static_cast<float *>(scratch);
    float *out = static_cast<float *>(destination);
    if (r->step == ONE)
        return passthrough(r, count, s, out);
    // The whole input samples the position moves over in this block, counting the carried
    // fraction. A step of 1.5 with count 3 and a fraction of one half gives (294912 + 32768) >> 16
    // = 5. The product is 64-bit because step times count can pass 32 bits.
    int32_t h = r->historysize, l = r->lead;
    int32_t need = (int32_t)(((int64_t)r->step * count + (r->fraction >> 16)) >> 16);
    float *in;
    int32_t ask;
    if (r->primed) {
        // Scratch holds the history and then the new samples, need + h floats in all, so it must
        // be at least that large.
        std::memcpy(s, r->history, (size_t)h * sizeof(float));
        in = s + h;
        ask = need;
    } else {
        // On the first call zeros stand in for the samples before the start, and the look-ahead is
        // fetched as well; the layout then matches the primed case.
        std::memset(s, 0, (size_t)l * sizeof(float));
        in = s + l;
        ask = need + h - l;
    }
    MixUnit *next = unit->next;
    // A small step can need no new input: 1/16 over 8 outputs moves half a sample, and the block
    // is made from history alone.
    if (ask >= 1 && next) {
        // The output block holds nothing yet, so the input unit may use it as its scratch.
        int32_t got = next->process(next, ask, out, in, unit->extra);
        if (got < 1) {
            r->primed = 1;
            std::memset(r->history, 0, sizeof r->history);
            return got;
        }
    }
    int32_t index = 0;
    uint32_t fraction = r->fraction;
    // The routine takes the step split: 0x18000 becomes 1 and 0x80000000. Its base is s + l, so
    // that base[-1] exists for the cubic.
    r->routine(count, s + l, out, &index, &fraction, r->step >> 16, (uint32_t)(r->step & 0xFFFF) << 16);
    r->fraction = fraction;
    // The index now equals need, so these are the last h samples of scratch, and the next block
    // joins without a gap.
    std::memcpy(r->history, s + index, (size_t)h * sizeof(float));
    r->primed = 1;
    return count;
}
