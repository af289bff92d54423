// Resamplers: a unit that reads its input at a 16.16 step per output sample
// and interpolates linearly between two samples or with a 4-point cubic,
// keeping a few samples of history so that blocks join and a step of exactly
// 1.0 passes straight through with the same delay.
#pragma once

#include "game/audio/snd/sndunit.h"

#include <cstdint>

// (count, input base, output, index in/out, fraction in/out with the 16.16
// fraction in its high 16 bits, step's integer part, step's fraction in the
// high 16 bits). Reads base[index - 1] .. base[index + 2] as it needs.
using SndInterpolate = void (*)(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction,
                                int32_t stepint, uint32_t stepfraction);

struct ResamplerUnit {
    MixUnit unit;
    SndInterpolate routine;
    int32_t index;
    uint32_t fraction; // 16.16 fraction, carried between calls
    int32_t step;      // 16.16
    uint8_t primed;
    int16_t lead;      // 0 linear, 1 cubic
    int16_t historysize; // 2 linear, 4 cubic
    float history[4];
};

void SND_resamplerinit(ResamplerUnit *unit, uint8_t cpuflags, int32_t cubic);
void SND_resamplerstep(ResamplerUnit *unit, int32_t step);
int32_t SND_resample(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t extra);

void SND_lerp(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
              uint32_t stepfraction);
void SND_lerpsse(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
                 uint32_t stepfraction);
void SND_cubic(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
               uint32_t stepfraction);
void SND_cubicsse(int32_t count, const float *base, float *out, int32_t *index, uint32_t *fraction, int32_t stepint,
                  uint32_t stepfraction);
