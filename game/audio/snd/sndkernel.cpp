// The mix-add and convert kernels and the 8-bit table. The SSE mix-add works
// in groups of 16 with singles before them, and since every element is one
// multiply and one add it gives the plain form's bits (the audio folder is
// built without contracting them into fused operations).
#include "game/audio/snd/sndkernel.h"

#include "game/audio/snd/sndcpu.h"

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// Holds the loops that add and convert samples for the mixer, and the slots that name the ones in
// use. SND_selectkernels fills the slots from the processor flags and SND_kernels hands them out;
// before that they already hold the plain forms, so a caller never meets an empty slot. The loops
// run from the end of the buffers down to the start. SND_convert8 goes through a 256-entry table,
// which it builds itself when SND_buildbytetable has not run.
struct KernelState {
    SndKernels kernels = {SND_mixaddplain, SND_convertplain, 512};
    float bytetable[256];
    int32_t bytetablebuilt;
};
KernelState g_kernels;

} // namespace

// Singles bring i down to a multiple of 4, then groups of 4 run to 0: count 7 adds elements 6, 5
// and 4, then 3 to 0. count must not be negative.
void SND_mixaddplain(int32_t count, float gain, const float *source, float *destination)
{
    int32_t i = count;
    while (i & 3) {
        i--;
        destination[i] += source[i] * gain;
    }
    while (i > 0) {
        i -= 4;
        destination[i + 3] += source[i + 3] * gain;
        destination[i + 2] += source[i + 2] * gain;
        destination[i + 1] += source[i + 1] * gain;
        destination[i] += source[i] * gain;
    }
}

void SND_mixaddsse(int32_t count, float gain, const float *source, float *destination)
{
#if defined(__SSE__)
    int32_t i = count;
    while (i & 15) {
        i--;
        destination[i] += source[i] * gain;
    }
    const __m128 g = _mm_set1_ps(gain);
    while (i > 0) {
        i -= 16;
        for (int32_t k = 12; k >= 0; k -= 4) {
            // The unaligned forms let both pointers start at any float.
            __m128 s = _mm_loadu_ps(source + i + k);
            __m128 d = _mm_loadu_ps(destination + i + k);
            _mm_storeu_ps(destination + i + k, _mm_add_ps(d, _mm_mul_ps(s, g)));
        }
    }
#else
    SND_mixaddplain(count, gain, source, destination);
#endif
}

void SND_convertplain(int32_t count, const void *source, float *destination)
{
    // Bytes 00 80 join to 0x8000, and the int16_t cast makes that -32768.
    const uint8_t *s = static_cast<const uint8_t *>(source);
    for (int32_t i = count - 1; i >= 0; i--)
        destination[i] = (float)(int16_t)(s[2 * i] | s[2 * i + 1] << 8);
}

void SND_buildbytetable()
{
    // Entry 0x80 becomes -32768 and entry 0x7F becomes 32512.
    for (int32_t b = 0; b < 256; b++)
        g_kernels.bytetable[b] = (float)(int8_t)b * 256.0f;
    g_kernels.bytetablebuilt = 1;
}

void SND_convert8(int32_t count, const void *source, float *destination)
{
    if (!g_kernels.bytetablebuilt)
        SND_buildbytetable();
    const uint8_t *s = static_cast<const uint8_t *>(source);
    for (int32_t i = count - 1; i >= 0; i--)
        destination[i] = g_kernels.bytetable[s[i]];
}

void SND_selectkernels(uint8_t cpuflags, int32_t speakers, int32_t interleaved)
{
    SndKernels &k = g_kernels.kernels;
    k.mixadd = (cpuflags & SND_CPU_3DNOW) ? SND_mixaddplain : (cpuflags & SND_CPU_SSE) ? SND_mixaddsse : SND_mixaddplain;
    k.convert = SND_convertplain;
    k.blockstep = interleaved ? speakers * 512 : 512;
}

const SndKernels *SND_kernels()
{
    return &g_kernels.kernels;
}
