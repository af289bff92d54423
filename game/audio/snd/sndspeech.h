// The speech codec's sources of the software mix: a sample's bitstream from
// memory, or a stream's chunks (the first byte not 0: the decoder restarts
// on the stream header after it; 0: the bitstream goes on after it). There
// is no looping form.
#pragma once

#include "game/audio/codec/speechcodec.h"
#include "game/audio/snd/sndmix.h"

#include <cstdint>

struct SpeechSource {
    MixUnit unit;
    int32_t position;    // memory: samples given
    int32_t length;      // memory: the sample's; stream: the chunk's samples
    int32_t frameleft;   // samples of the decoded frame not yet given
    int32_t slot;        // stream: -1 until found
    int32_t voice;
    int32_t channel;
    int32_t delivered;   // stream: samples given in the last call
    SpeechDecoder decoder;
};

// The bitstream runs bytes bytes from data (to the end of the bank image).
void SND_speechmemoryinit(SpeechSource *source, const uint8_t *data, int32_t length, int32_t bytes);
void SND_speechstreaminit(SpeechSource *source, int32_t voice);
int32_t SND_speechposition(const MixUnit *source);

// The source-type constructors (memory, streamed).
int32_t SND_speechmemory(MixUnit *unit, SndSourceArgs *args);
int32_t SND_speechstream(MixUnit *unit, SndSourceArgs *args);
