// The filter and time-stretch units as the mixer makes and sets them: a
// one-pole low-pass (also the mixer's master low-pass), a gliding high-pass
// and a pitch-synchronous time-stretch. A maker gives null when it makes no
// unit; the mixer then leaves the signal as it is.
#pragma once

#include "game/audio/snd/sndunit.h"

#include <cstdint>

MixUnit *SND_onepolemake();
void SND_onepoleset(MixUnit *unit, float coefficient);
MixUnit *SND_highpassmake();
void SND_highpassset(MixUnit *unit, float cutoff, float rate);
// channel: the mix channel whose stream the unit waits for, or -1.
MixUnit *SND_stretchmake(const void *periods, int32_t channel);
void SND_stretchset(MixUnit *unit, int32_t speed);
