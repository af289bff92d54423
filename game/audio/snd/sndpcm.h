// The PCM sources of the software mix: 8-bit or 16-bit samples from memory,
// from memory with a loop, or from a stream's buffers.
#pragma once

#include "game/audio/snd/sndmix.h"

#include <cstdint>

struct PcmMemory {
    MixUnit unit;
    const uint8_t *data;
    int32_t position; // frames
    int32_t length;
    uint8_t sixteen;
};

struct PcmLooping {
    MixUnit unit;
    const uint8_t *data;
    int32_t position;
    int32_t loopstart;
    int32_t loopend; // inclusive
    uint8_t sixteen;
};

struct PcmStream {
    MixUnit unit;
    const uint8_t *chunk;
    int32_t chunklength; // frames
    int32_t position;    // in the chunk
    int32_t slot;        // -1 until the stream slot is found
    int32_t delivered;   // frames in the last call
    int32_t voice;       // the mix channel's voice
    uint8_t sixteen;
    uint8_t channel;     // within the stream's channels
};

int32_t SND_pcmmemory(MixUnit *unit, SndSourceArgs *args);
int32_t SND_pcmlooping(MixUnit *unit, SndSourceArgs *args);
int32_t SND_pcmstream(MixUnit *unit, SndSourceArgs *args);
// Registers the three forms for both PCM groups.
void SND_registerpcm();
