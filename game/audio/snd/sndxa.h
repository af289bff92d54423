// The XA ADPCM sources of the software mix: a channel's blocks from memory,
// from memory with a loop, or from a stream's chunks (an i16 s1, s2 head,
// then blocks). Decoding is in whole blocks; up to 27 samples decoded past a
// request wait in the source for the next.
#pragma once

#include "game/audio/codec/xacodec.h"
#include "game/audio/snd/sndmix.h"

#include <cstdint>

struct XaSource {
    MixUnit unit;
    const uint8_t *data;  // the blocks: the sample's, or the chunk's after its head
    float s1, s2;
    int32_t position;     // decoded samples (memory, looping: the next block's start)
    int32_t length;       // memory: the sample's; stream: the chunk's
    int32_t loopstart, loopend; // inclusive
    float loops1, loops2; // the history at the block holding the loop start
    uint8_t inloop;
    int32_t from;         // looping: the first sample the next block gives
    int32_t slot;         // stream: -1 until found
    int32_t voice;
    int32_t channel;
    int32_t delivered;    // stream: samples given in the last call
    int32_t heldcount, heldoffset;
    float held[XA_BLOCKSAMPLES];
};

// The table every XA source decodes with.
const XaNibbleTable *SND_xatable();

void SND_xamemoryinit(XaSource *source, const uint8_t *data, int32_t length);
void SND_xaloopinginit(XaSource *source, const uint8_t *data, int32_t length, int32_t loopstart, int32_t loopend);
// voice: the mix channel's voice, whose stream slot it reads.
void SND_xastreaminit(XaSource *source, int32_t voice);
// The memory source's decoded position (a multiple of 28).
int32_t SND_xaposition(const MixUnit *source);

// The source-type constructors (memory, looping, streamed).
int32_t SND_xamemory(MixUnit *unit, SndSourceArgs *args);
int32_t SND_xalooping(MixUnit *unit, SndSourceArgs *args);
int32_t SND_xastream(MixUnit *unit, SndSourceArgs *args);
