// The software reverb of the mix: chains of all-pass delay filters with
// damped feedback over the sends of every channel, added back into the
// speaker accumulators once a block.
#pragma once

#include "game/audio/snd/sndmix.h"

#include <cstdint>

constexpr int32_t SND_REVERBFILTERS = 11;
// Blocks the reverb keeps ringing after the last send before it stops.
constexpr int32_t SND_REVERBIDLE = 2000;

struct ReverbFilter {
    int32_t writeIndex; // counts down; below 1 starts again at length
    int32_t readIndex;
    int32_t length; // delay in samples
    float *ring;
    float a;
    float minusA;
    float state;
    float b;
    float c;
};

struct ReverbState {
    uint8_t groups[3];
    ReverbFilter filter[SND_REVERBFILTERS];
    float input[SND_MIXBLOCK];  // A
    float group1[SND_MIXBLOCK]; // B
    float group2[SND_MIXBLOCK]; // C
    int32_t idle;
};

// The built-in parameter block.
const uint8_t *SND_reverbpreset();
// Whether a parameter block's filters fit the records.
bool SND_reverbfits(const uint8_t *block);
// Builds the filters for the output rate (freeing any before): 0, -8 for a
// block that does not fit, -9 when the sound heap has no room for a ring
// (the reverb is then off).
int32_t SND_reverbsetup(int32_t rate, const uint8_t *block);
void SND_reverbfree();
void SND_reverbreset();
// The mixer's hooks.
void SND_reverbsend(const MixChannel *channel, int32_t count, const float *data, int32_t offset);
void SND_reverbprocess(int32_t count);
// Switches the reverb into the mixer (block null: the built-in preset) or
// out of it (off).
int32_t SND_reverbon(int32_t rate, const uint8_t *block);
void SND_reverboff();

const ReverbState *SND_reverbstate();
// The smallest prime >= n, 2 below 2.
int32_t SND_nextprime(int32_t n);
