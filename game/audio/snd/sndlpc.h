// The LPC vocoder's source of the software mix, streamed only: each chunk of
// the stream is one 13-byte frame record, its length the samples to play
// from it.
#pragma once

#include "game/audio/codec/lpccodec.h"
#include "game/audio/snd/sndmix.h"

#include <cstdint>

struct LpcSource {
    MixUnit unit;
    uint8_t record[LPC_RECORDBYTES]; // the chunk's, kept while it plays
    int32_t length;    // the chunk's samples
    int32_t position;  // in the chunk
    int32_t frameleft; // samples of the synthesised frame not yet given
    int32_t slot;      // -1 until found
    int32_t voice;
    int32_t channel;
    int32_t delivered; // samples given in the last call
    LpcSynthState synth;
    float frame[LPC_FRAME];
};

void SND_lpcstreaminit(LpcSource *source, int32_t voice);
// The source-type constructor.
int32_t SND_lpcstream(MixUnit *unit, SndSourceArgs *args);
