// The software mix's inner loops, each in the forms the processor allows:
// adding a block of floats times a gain into an accumulator, and turning
// 16-bit or 8-bit samples into floats on the 16-bit scale. Every form gives
// the same bits.
#pragma once

#include <cstdint>

// destination[i] += source[i] x gain
using SndMixAdd = void (*)(int32_t count, float gain, const float *source, float *destination);
// destination[i] = sample i of source (little-endian, any alignment)
using SndConvert = void (*)(int32_t count, const void *source, float *destination);

struct SndKernels {
    SndMixAdd mixadd;
    SndConvert convert;
    int32_t blockstep; // bytes one block moves on in each output buffer
};

// Fills the kernel slots from the library's processor flags: 3DNow! (whose
// slots take the plain forms), else SSE mix-add with the plain convert, else
// both plain.
void SND_selectkernels(uint8_t cpuflags, int32_t speakers, int32_t interleaved);
const SndKernels *SND_kernels();

void SND_mixaddplain(int32_t count, float gain, const float *source, float *destination);
void SND_mixaddsse(int32_t count, float gain, const float *source, float *destination);
void SND_convertplain(int32_t count, const void *source, float *destination);
// 8-bit samples through the byte table: entry b = (signed b) x 256.
void SND_buildbytetable();
void SND_convert8(int32_t count, const void *source, float *destination);
