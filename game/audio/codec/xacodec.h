// XA ADPCM arithmetic: the block layout, the four predictor pairs, the nibble
// table and the block decoder, shared by the sound library's XA sources and
// the data builder's encoder (which runs this decoder to keep its history).
//
// A block is 15 bytes for 28 samples of one channel: byte 0 holds the filter
// in its high nibble and the shift in its low nibble, bytes 1..14 two samples
// each, the high nibble first.
#pragma once

#include <cstdint>

constexpr int32_t XA_BLOCKBYTES = 15;
constexpr int32_t XA_BLOCKSAMPLES = 28;

// The predictor pairs of filters 0..3: y = T + K0 y1 + K1 y2.
extern const float SND_XAK0[4];
extern const float SND_XAK1[4];

// Entry [shift][nibble]: the nibble sign-extended, times 4096, shifted right
// arithmetically by shift, so the shift and the scale are one look-up.
struct XaNibbleTable {
    float value[16][16];
};

struct XaDecodeState {
    int32_t count;       // samples still to decode; may end negative
    float s1, s2;        // the last and second-last sample
    const uint8_t *input;
    float *output;
    const XaNibbleTable *table;
};

void SND_xabuildtable(XaNibbleTable *table);

// Decodes whole blocks while count > 0 (count drops by 28 a block), then
// leaves the history, the input and the output where the next call goes on.
// Filters 4..15 are not valid data: they decode as filter 0. The history
// stays in the state: nothing before the output is written.
void SND_xadecode(XaDecodeState *state);

// Bytes of n samples of one channel: whole blocks.
inline int32_t SND_xabytes(int32_t samples)
{
    return (samples + XA_BLOCKSAMPLES - 1) / XA_BLOCKSAMPLES * XA_BLOCKBYTES;
}
