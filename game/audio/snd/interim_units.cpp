// Interim filter and time-stretch units: none is made yet, so the low-pass,
// high-pass and speed settings leave the signal as it is.
#include "game/audio/snd/sndfilter.h"

MixUnit *SND_onepolemake()
{
    return nullptr;
}

void SND_onepoleset(MixUnit *, float) {}

MixUnit *SND_highpassmake()
{
    return nullptr;
}

void SND_highpassset(MixUnit *, float, float) {}

MixUnit *SND_stretchmake(const void *, int32_t)
{
    return nullptr;
}

void SND_stretchset(MixUnit *, int32_t) {}
