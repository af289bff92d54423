// Offset-table spans: the offsets of a fixed-point walk, and every writer's
// pixels, keys and shadow codes on windows of each depth.
#include "engine/gfx/spanout.h"

#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/shape/convert.h"
#include "engine/shape/convertstate.h"
#include "tests/support/heap_zero.h"
#include "tests/support/window_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

TEST(SpanOffsets, PairsOfAFixedPointWalk)
{
    // Entry i is the whole part of v times the pitch plus the whole part of u: at (2, 1) with
    // pitch 320 that is 322. Entries are written in pairs, so an odd count writes one more, as 5
    // gives 6 and 3 gives 4, and a table needs room for it.
    const struct {
        int32_t u, v, du, dv, pitch, count;
        V32 offsets; // then the entry after them is left alone
    } cases[] = {
        {0x8000, 0, 0x8000, 0, 999, 5, {0, 1, 1, 2, 2, 3}},
        {0x20000, 0x10000, 0x10000, 0, 320, 2, {322, 323}},
        {0, 0, 0x10000, 0x10000, 64, 4, {0, 65, 130, 195}},
        {0x1F8000, 0, -0x10000, 0, 0, 3, {31, 30, 29, 28}},
        {0, 0, 0x10000, 0, 0, 0, {}},
        {0, 0, 0x10000, 0, 0, -3, {}},
    };
    for (const auto &c : cases) {
        // -7 marks entries not written; the check after the loop reads the first one past the
        // expected run.
        std::vector<int32_t> table(16, -7);
        SPAN_buildoffsets(table.data(), c.u, c.v, c.du, c.dv, c.pitch, c.count);
        for (size_t i = 0; i < c.offsets.size(); i++)
            EXPECT_EQ(table[i], (int32_t)c.offsets[i]) << c.count << " entry " << i;
        EXPECT_EQ(table[c.offsets.size()], -7) << c.count;
    }
}

class SpanWriters : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        uint8_t remap[256], shade[256];
        // 5 and 254 both remap to 255, the 8-bit key, so a writer that tests the byte before the
        // remap gives a different pixel from one that tests it after.
        for (int i = 0; i < 256; i++) {
            remap[i] = (uint8_t)(i == 5 ? 255 : i + 1);
            shade[i] = (uint8_t)(i / 2);
        }
        CONV_setremap(remap);
        POLY_setshadetable(shade);
        for (int i = 0; i < 256; i++)
            CONV_state().table16[i] = (uint16_t)(0x1000 + i);
        // XOR makes a result depend on both inputs: 3 over 5 gives 6, and 0 over 5 leaves 5.
        for (int s = 0; s < 256; s++) {
            for (int d = 0; d < 256; d++)
                blend_[s][d] = (uint8_t)(s ^ d);
            rows_[s] = blend_[s];
        }
        SPAN_setblendtables(rows_);
    }
    void TearDown() override
    {
        uint8_t identity[256];
        for (int i = 0; i < 256; i++)
            identity[i] = (uint8_t)i;
        CONV_setremap(identity);
        // The current window is unset before the loop frees the windows, so it never refers to a
        // freed one.
        WINDOW_setnone();
        for (Window *w : made_)
            WINDOW_free(w);
        HeapZeroTest::TearDown();
    }
    // The writer's pixels of a window of the depth, from destination values,
    // through an offset table that reads the source backwards.
    V32 write(SpanWriter writer, int32_t depth, const std::vector<uint8_t> &source, const V32 &under)
    {
        int32_t n = (int32_t)under.size();
        // The run starts at pixel 3, behind three marked pixels, so a write before the start shows
        // up.
        Window *w = WINDOW_createin(n + 3, 1, depth, 0);
        made_.push_back(w);
        WINDOW_set(w);
        for (int32_t x = 0; x < n + 3; x++)
            setwindowpixel(w, x, 0, x < 3 ? 0xABCD : under[(size_t)x - 3]);
        std::vector<int32_t> offsets(SPAN_OFFSETS);
        // u starts on the last element and steps back by one: 3 pixels read elements 2, 1 and 0. A
        // fourth entry, -1, only completes the pair and lies outside the run.
        SPAN_buildoffsets(offsets.data(), (n - 1) << 16, 0, -0x10000, 0, 0, n);
        SPAN_setsource(source.data(), offsets.data());
        writer(WINDOW_pixeloffset(3, 0), 0, n);
        V32 out;
        for (int32_t x = 0; x < n + 3; x++)
            out.push_back(windowpixel(w, x, 0));
        for (int32_t x = 0; x < 3; x++)
            EXPECT_EQ(out[(size_t)x], w->storagebits == 8 ? 0xCDu : w->storagebits == 16 ? 0xABCDu : 0xABCDu)
                << "before the run";
        return V32(out.begin() + 3, out.end());
    }
    std::vector<Window *> made_;
    uint8_t blend_[256][256];
    const uint8_t *rows_[256];
};

// Source bytes are read backwards: the last element goes first.
std::vector<uint8_t> backwards(std::vector<uint8_t> bytes, int32_t size)
{
    std::vector<uint8_t> out;
    // Whole elements change places while the bytes inside each keep their order: {0x34, 0x12, 1,
    // 0} with size 2 becomes {1, 0, 0x34, 0x12}.
    for (size_t i = bytes.size(); i >= (size_t)size; i -= size)
        out.insert(out.end(), bytes.begin() + (i - size), bytes.begin() + i);
    return out;
}

TEST_F(SpanWriters, EachWriterKeysAndCodes)
{
    // 8-bit sources are keyed by 255, deeper ones by 0. In the 8-bit shade writers 254 halves the
    // pixel below, 100 to 50, and the remapped forms test the byte after the remap: 253 becomes
    // 254 and shades, 5 becomes 255 and is left out.
    const struct {
        const char *name;
        SpanWriter writer;
        int32_t depth;
        std::vector<uint8_t> source; // in drawing order, one element per pixel
        int32_t size;                // bytes of a source element
        // In the 16-bit shade writers 254 halves each lane, 0xFFFF to 0x7BEF, and 253 takes a
        // quarter away: 31, 63 and 31 lose 7, 15 and 7, which pack to 0x39E7. At depth 15 the
        // three lanes lose 7 each, 0x1CE7.
        V32 under, expect;
    } cases[] = {
        {"keyed 8", SPAN_keyed, 8, {1, 255, 3}, 1, {9, 9, 9}, {1, 9, 3}},
        {"keyed 16", SPAN_keyed, 16, {0x34, 0x12, 0, 0, 1, 0}, 2, {7, 7, 7}, {0x1234, 7, 1}},
        {"keyed 24", SPAN_keyed, 24, {1, 2, 3, 0, 0, 0}, 3, {7, 7}, {0x030201, 7}},
        {"keyed 32", SPAN_keyed, 32, {0, 0, 0, 0, 5, 0, 0, 0}, 4, {7, 7}, {7, 5}},
        {"copy 24", SPAN_copy, 24, {1, 2, 3, 0, 0, 0}, 3, {7, 7}, {0x030201, 0}},
        {"copy4 32", SPAN_copy4, 32, {0, 0, 0, 0, 5, 0, 0, 0}, 4, {7, 7}, {0, 5}},
        {"remap", SPAN_remap8, 8, {1, 5, 254}, 1, {9, 9, 9}, {2, 255, 255}},
        {"remapkeyed", SPAN_remapkeyed8, 8, {1, 5, 254}, 1, {9, 9, 9}, {2, 9, 9}},
        {"shade", SPAN_shade8, 8, {253, 254, 255}, 1, {9, 100, 9}, {253, 50, 9}},
        {"remapshade", SPAN_remapshade8, 8, {252, 253, 5, 4}, 1, {9, 100, 9, 9}, {253, 50, 9, 5}},
        {"blendtable", SPAN_blendtable8, 8, {3, 0}, 1, {5, 5}, {6, 5}},
        {"pal16", SPAN_pal16, 16, {0, 255}, 1, {7, 7}, {0x1000, 0x10FF}},
        {"pal16keyed", SPAN_pal16keyed, 16, {0, 255}, 1, {7, 7}, {0x1000, 7}},
        {"pal16shade", SPAN_pal16shade, 16, {254, 253, 255, 2}, 1, {0xFFFF, 0xFFFF, 7, 7},
         {0x7BEF, 0xFFFF - 0x39E7, 7, 0x1002}},
        {"pal16shade555", SPAN_pal16shade555, 15, {254, 253}, 1, {0x7FFF, 0x7FFF}, {0x3DEF, 0x7FFF - 0x1CE7}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(write(c.writer, c.depth, backwards(c.source, c.size), c.under), c.expect) << c.name;
}

// The word-at-a-time 8-bit copies from every start alignment and length.
TEST_F(SpanWriters, EightBitCopiesOfAnyAlignment)
{
    for (SpanWriter writer : {SPAN_copy, SPAN_copy4, SPAN_copy8}) {
        // write() starts each run at pixel 3, so lengths 1, 5 and on to 21 end just before pixel
        // 4, 8 and on to 24: one leading pixel, then whole groups of four.
        for (int32_t n = 1; n <= 21; n += 4) {
            std::vector<uint8_t> source;
            V32 under, expect;
            for (int32_t i = 0; i < n; i++) {
                source.push_back((uint8_t)(40 + i));
                under.push_back(1);
                expect.push_back((uint32_t)(40 + i));
            }
            EXPECT_EQ(write(writer, 8, backwards(source, 1), under), expect) << n;
        }
    }
}

TEST_F(SpanWriters, ACountOfZeroWritesNothing)
{
    const SpanWriter writers[] = {SPAN_keyed,      SPAN_copy,      SPAN_copy4,         SPAN_copy8,     SPAN_remap8,
                                  SPAN_remapkeyed8, SPAN_shade8,    SPAN_remapshade8,   SPAN_blendtable8, SPAN_pal16,
                                  SPAN_pal16keyed,  SPAN_pal16shade, SPAN_pal16shade555};
    Window *w = WINDOW_createin(4, 1, 16, 0);
    made_.push_back(w);
    WINDOW_set(w);
    fillwindow(w, 0x5555);
    const uint8_t source[4] = {1, 2, 3, 4};
    const int32_t offsets[4] = {0, 1, 2, 3};
    SPAN_setsource(source, offsets);
    for (SpanWriter writer : writers) {
        // A loop that tests its count only after the first pixel, or takes -1 as unsigned, would
        // overwrite the fill.
        writer(0, 0, 0);
        writer(0, 0, -1);
    }
    for (int32_t x = 0; x < 4; x++)
        EXPECT_EQ(windowpixel(w, x, 0), 0x5555u);
}

} // namespace
