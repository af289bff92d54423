// XA ADPCM block decoding: one f32 recurrence for every processor, each
// sample rounded to single precision as it is made.
#include "game/audio/codec/xacodec.h"

// Rebuilds samples from 4-bit residuals with a two-tap predictor: each nibble is looked up in a
// table that has to be built first, then the last two outputs are added, weighted by the block's
// coefficient pair.
const float SND_XAK0[4] = {0.0f, 0.9375f, 1.796875f, 1.53125f};
const float SND_XAK1[4] = {0.0f, 0.0f, -0.8125f, -0.859375f};

void SND_xabuildtable(XaNibbleTable *table)
{
    for (int32_t shift = 0; shift < 16; shift++) {
        for (int32_t nibble = 0; nibble < 16; nibble++) {
            // Nibble 15 becomes -1, so at shift 2 its entry is -4096 >> 2 = -1024.
            int32_t n = nibble >= 8 ? nibble - 16 : nibble;
            table->value[shift][nibble] = (float)((n * 4096) >> shift);
        }
    }
}

void SND_xadecode(XaDecodeState *state)
{
    const uint8_t *in = state->input;
    float *out = state->output;
    float y1 = state->s1, y2 = state->s2;
    int32_t count = state->count;
    // A count of 30 decodes two blocks and ends at -26, so the output needs room for 56 samples.
    while (count > 0) {
        int32_t filter = in[0] >> 4;
        if (filter > 3)
            filter = 0;
        const float *t = state->table->value[in[0] & 15];
        const float k0 = SND_XAK0[filter], k1 = SND_XAK1[filter];
        for (int32_t i = 1; i < XA_BLOCKBYTES; i++) {
            float y = t[in[i] >> 4] + k0 * y1 + k1 * y2;
            *out++ = y;
            y2 = y1;
            y1 = y;
            y = t[in[i] & 15] + k0 * y1 + k1 * y2;
            *out++ = y;
            y2 = y1;
            y1 = y;
        }
        in += XA_BLOCKBYTES;
        count -= XA_BLOCKSAMPLES;
    }
    state->input = in;
    state->output = out;
    state->s1 = y1;
    state->s2 = y2;
    state->count = count;
}
