// The pitch-synchronous time-stretch unit: changes a sound's length without
// changing its pitch, by removing or repeating one pitch period per segment,
// cross-faded, as the sound's period table says.
//
// Period table: byte 0 unused, byte 1 H (segments of P = 2H samples), u32 LE
// N (the input samples it covers), then a byte o per segment: the pitch
// period there is H + o samples.
#pragma once

#include "game/audio/snd/sndunit.h"

#include <cstdint>

constexpr int32_t SND_STRETCHHMAX = 255;
constexpr int32_t SND_STRETCHSEGMENT = 2 * SND_STRETCHHMAX; // the longest P

struct StretchUnit {
    MixUnit unit;
    const uint8_t *table;
    int32_t position;    // the next segment's entry
    int32_t voice;       // the mix channel whose stream it waits for; -1 unbound
    int32_t slot;        // that stream's slot, -1 until found
    int32_t channel;     // the voice's channel in the stream
    float s;             // output length over input length, 0.5..2.0
    float e;             // output samples owed (negative) or ahead
    int32_t p;           // the segment length P
    int32_t remaining;   // input samples the table still covers
    int32_t held;        // samples of the segment kept from the last call
    int32_t ready;       // built samples not yet given out
    int32_t readyoffset;
    float heldsegment[SND_STRETCHSEGMENT];
    float out[2 * SND_STRETCHSEGMENT];
};

// 0 when the table is one the unit can follow over bytes bytes; else -1: H
// of 0 (the segments would not advance), a period beyond 2H (the built
// segment would pass its buffer and read past the input it holds), or fewer
// than 6 + N / P bytes.
int32_t SND_stretchcheck(const uint8_t *table, int32_t bytes);

// Binds the unit to a table that passed the check and, channel >= 0, to the
// stream of that mix channel's voice; s = 1.0.
void SND_stretchinit(StretchUnit *unit, const uint8_t *table, int32_t channel);
// speed 4.12: s = speed / 4096 clamped to 0.5..2.0 (above 1 lengthens).
void SND_stretchset(MixUnit *unit, int32_t speed);
// A unit from the sound heap (null when it has no room) on a checked table.
MixUnit *SND_stretchmake(const void *periods, int32_t channel);
