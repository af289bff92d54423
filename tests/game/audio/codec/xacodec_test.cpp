/*
 * Checks the XA ADPCM decoder, which turns blocks of one header byte and 14 data bytes into 28
 * float samples each. builtTable() makes the lookup table that decoding needs, and decode() runs
 * blocks through it from a chosen two-sample history. The state it returns shows where the count,
 * the pointers and the history ended up, which some tests check along with the samples.
 */
#include "game/audio/codec/xacodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

XaNibbleTable builtTable()
{
    XaNibbleTable t;
    SND_xabuildtable(&t);
    return t;
}

// Decodes blocks from history (s1, s2) into out, returning the state after.
XaDecodeState decode(const XaNibbleTable &t, const std::vector<uint8_t> &blocks, int32_t count, float *out,
                     float s1 = 0.0f, float s2 = 0.0f)
{
    XaDecodeState state = {count, s1, s2, blocks.data(), out, &t};
    SND_xadecode(&state);
    return state;
}

TEST(XaCodec, TheNibbleTableFoldsScaleAndShift)
{
    // An entry is the signed nibble times 4096, shifted right with its sign kept. Nibble 9 is -7,
    // so shift 13 gives -28672 / 8192 = -3.5, rounded down to -4. That rounding is why shift 15
    // leaves -1 for negative nibbles but 0 for positive ones.
    XaNibbleTable t = builtTable();
    struct Case {
        int32_t shift, nibble;
        float value;
    } cases[] = {
        {0, 7, 28672.0f}, {0, 8, -32768.0f}, {12, 7, 7.0f}, {12, 15, -1.0f}, {4, 1, 256.0f},
        {15, 7, 0.0f},    {15, 0, 0.0f},     {15, 8, -1.0f}, {15, 15, -1.0f}, {13, 9, -4.0f},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.value[c.shift][c.nibble], c.value) << c.shift << " " << c.nibble;
}

TEST(XaCodec, BlocksDecodeThroughTheirFilterHighNibbleFirst)
{
    XaNibbleTable t = builtTable();
    // Filter 0, shift 12: 0x7F is 7 then -1.
    std::vector<uint8_t> block(XA_BLOCKBYTES, 0);
    // The header's high nibble picks the filter and its low nibble the shift.
    block[0] = 0x0C;
    block[1] = 0x7F;
    float out[XA_BLOCKSAMPLES];
    decode(t, block, 1, out);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 0.0f);

    // Filter 1 with zero nibbles: each sample 0.9375 times the last.
    block.assign(XA_BLOCKBYTES, 0);
    block[0] = 0x10;
    XaDecodeState after = decode(t, block, 1, out, 1000.0f, 0.0f);
    float expect = 1000.0f;
    for (int32_t i = 0; i < XA_BLOCKSAMPLES; i++) {
        expect *= 0.9375f;
        ASSERT_EQ(out[i], expect) << i;
    }
    EXPECT_EQ(after.s1, out[27]);
    EXPECT_EQ(after.s2, out[26]);

    // Filter 2 reaches both history samples.
    block[0] = 0x20;
    decode(t, block, 1, out, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ(out[0], 1.796875f * 100.0f - 0.8125f * 50.0f);
}

TEST(XaCodec, FiltersPastTheFourPairsDecodeAsFilterZero)
{
    XaNibbleTable t = builtTable();
    for (int32_t filter = 4; filter < 16; filter++) {
        std::vector<uint8_t> block(XA_BLOCKBYTES, 0x12);
        // Shift 8 turns the nibbles 1 and 2 into 16 and 32. The large history passed below would
        // show in the samples if a filter used it.
        block[0] = (uint8_t)(filter << 4 | 8);
        float out[XA_BLOCKSAMPLES];
        decode(t, block, 1, out, 5000.0f, -5000.0f);
        for (int32_t i = 0; i < XA_BLOCKSAMPLES; i++)
            ASSERT_EQ(out[i], i % 2 ? 32.0f : 16.0f) << "filter " << filter << " sample " << i;
    }
}

TEST(XaCodec, DecodesWholeBlocksAndLeavesTheOutputBeforeItAlone)
{
    XaNibbleTable t = builtTable();
    std::vector<uint8_t> blocks(3 * XA_BLOCKBYTES, 0x11);
    for (int32_t b = 0; b < 3; b++)
        blocks[(size_t)b * XA_BLOCKBYTES] = 0x0C;
    // The -99 fill marks what must stay untouched: two samples in front and the third block's
    // space. Output needs room for whole blocks, as asking for 30 samples writes 56.
    std::vector<float> out(2 + 3 * XA_BLOCKSAMPLES, -99.0f);
    XaDecodeState after = decode(t, blocks, 30, out.data() + 2);
    // 30 samples take two whole blocks; count ends at -26.
    EXPECT_EQ(after.count, 30 - 2 * XA_BLOCKSAMPLES);
    EXPECT_EQ(after.input, blocks.data() + 2 * XA_BLOCKBYTES);
    EXPECT_EQ(after.output, out.data() + 2 + 2 * XA_BLOCKSAMPLES);
    EXPECT_EQ(out[0], -99.0f);
    EXPECT_EQ(out[1], -99.0f);
    EXPECT_EQ(out[2 + 55], 1.0f);
    EXPECT_EQ(out[2 + 56], -99.0f);
    EXPECT_EQ(SND_xabytes(30), 2 * XA_BLOCKBYTES);
    EXPECT_EQ(SND_xabytes(28), XA_BLOCKBYTES);
}

} // namespace
