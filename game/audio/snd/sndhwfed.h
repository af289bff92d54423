// The unit chain of a hardware-fed voice: a device buffer the library fills
// from software decoding. The chain ends in a float-to-16-bit unit and
// carries the source, an optional time-stretch and the filters; the device
// does the resampling.
#pragma once

#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndvoice.h"

#include <cstdint>

struct HwFedState {
    MixUnit *units; // the chain's head
    MixUnit *source;
    MixUnit *tosixteen;
    MixUnit *stretch;
    MixUnit *lowpass;
    MixUnit *highpass;
    MixPositionQuery positionof;
    int32_t rate; // the voice's sample rate
};

enum : int16_t {
    SND_HWFED_TOSIXTEEN = 1,
    SND_HWFED_LOWPASS = 2,
    SND_HWFED_HIGHPASS = 3,
    SND_HWFED_STRETCH = 4,
    SND_HWFED_SOURCE = 5,
};

// Builds the chain for channel 0 of the start: 1, or 0 when the format has
// no source of the form (nothing is kept).
int32_t SND_hwfedbuild(HwFedState *state, int32_t voice, const SndVoiceStart *start);
// Frees every unit of the chain but those inside the voice's own mixing
// record, and leaves the chain empty.
void SND_hwfedfree(HwFedState *state, const VoiceMixState *own);
// Handler slots 2, 6, 7 and 10 of the kind; each takes its HwFedState.
int32_t SND_hwfedspeed(void *state, int32_t speed, int32_t);
int32_t SND_hwfedlowpass(void *state, int32_t cutoff, int32_t);
int32_t SND_hwfedhighpass(void *state, int32_t cutoff, int32_t);
int32_t SND_hwfedposquery(void *state, int32_t, int32_t);
