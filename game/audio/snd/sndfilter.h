// The filter units between a voice's source and the mix, as the mixer makes
// and sets them: a one-pole low-pass (also the mixer's master low-pass) and
// a second-order high-pass whose cutoff glides to its target; the
// time-stretch unit beside them (sndstretch.h). A maker gives null when the
// sound heap has no room; the mixer then leaves the signal as it is.
#pragma once

#include "game/audio/snd/sndstretch.h"
#include "game/audio/snd/sndunit.h"

struct OnePoleUnit {
    MixUnit unit;
    float y;
    float keep; // 1 - v
    float take; // v
};

struct HighPassUnit {
    MixUnit unit;
    float target;  // cutoff / rate, at most 0.49
    float current; // glides to target by step each block
    float step;
    float b0, b1, b2, a1, a2;
    float x1, x2, y1, y2;
};

// No next until linked; passes the signal until set.
void SND_onepoleinit(OnePoleUnit *unit);
// v 0..1: y = y (1 - v) + v x. 1.0 passes the signal unchanged.
void SND_onepoleset(MixUnit *unit, float v);
MixUnit *SND_onepolemake();

void SND_highpassinit(HighPassUnit *unit);
// The cutoff to glide to, relative to the rate.
void SND_highpassset(MixUnit *unit, float cutoff, float rate);
MixUnit *SND_highpassmake();
