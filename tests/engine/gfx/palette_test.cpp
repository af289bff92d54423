// The global palette: colour formats, the nearest-entry search and the
// inverse table against a brute-force search, entries handed to an 8-bit
// display, expanders, and the blocks chained behind a shape.
#include "engine/gfx/palette.h"

#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/win/graph.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_named.h"
#include "tests/support/shape_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

// Keeps the global palette and the abort handler across a test, since both are process-wide and
// the tests overwrite them freely.
class PaletteTest : public NamedHeapTest {
protected:
    void SetUp() override
    {
        NamedHeapTest::SetUp();
        std::memcpy(kept_, PAL_global(), sizeof kept_);
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        // An inverse table describes the palette it was built from, so one left over would give
        // wrong nearest entries once the saved palette is back.
        PAL_freeinversetable();
        std::memcpy(PAL_global(), kept_, sizeof kept_);
        DISPLAY_setcurrentmode(0);
        DBG_setabort(old_);
        NamedHeapTest::TearDown();
    }
    uint32_t kept_[256];
    DbgAbortHandler old_ = nullptr;
};

// Low bits are cut off, not rounded: 0x07 gives 0 in five bits and 0x08 gives 1. In 1:5:5:5 the
// top bit does not follow alpha: 0x00000008 has alpha 0 and still gets it, while the all-zero word
// stays 0.
TEST(PaletteColours, FormatsOfAColour)
{
    const struct {
        uint32_t argb, c565, c555;
    } cases[] = {
        {0x00000000, 0x0000, 0x0000}, {0x00000008, 0x0001, 0x8001}, {0xFFFFFFFF, 0xFFFF, 0xFFFF},
        {0xFF070307, 0x0000, 0x8000}, {0x80FF0000, 0xF800, 0xFC00}, {0x0000FC00, 0x07E0, 0x83E0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PAL_rgbto565(c.argb), c.c565) << std::hex << c.argb;
        EXPECT_EQ(PAL_rgbto555(c.argb), c.c555) << std::hex << c.argb;
    }
    EXPECT_EQ(PAL_swaprb(0x80112233u), 0x80332211u);
    EXPECT_EQ(PAL_nullcolour(), 0u);
}

// The nearest entry by squared RGB distance, the lower index on ties.
uint32_t bruteforce(const uint32_t *palette, int32_t r, int32_t g, int32_t b)
{
    // -1 means that nothing has been compared yet, so entry 0 is taken whatever its distance.
    int64_t best = -1;
    uint32_t index = 0;
    for (uint32_t i = 0; i < 256; i++) {
        int32_t dr = (int32_t)(palette[i] >> 16 & 255) - r, dg = (int32_t)(palette[i] >> 8 & 255) - g,
                db = (int32_t)(palette[i] & 255) - b;
        int64_t d = (int64_t)dr * dr + dg * dg + db * db;
        if (best < 0 || d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

// The same seed gives the same palette, so a failure can be repeated. The colour comes from the
// upper 24 bits because the low bits of such a generator repeat after very few steps.
V32 randompalette(uint32_t seed)
{
    V32 p(256);
    for (uint32_t &c : p) {
        seed = seed * 1664525u + 1013904223u;
        c = 0xFF000000u | seed >> 8;
    }
    return p;
}

// Few distinct colours, each many times over, and neighbours one step apart.
V32 duplicatepalette()
{
    V32 p(256);
    const uint32_t few[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF818080, 0xFF808180, 0xFF102030, 0xFF112131};
    // 5 and 7 share no factor, so a run of seven entries takes all seven colours, and i / 7 shifts
    // the order from run to run. Entry 1 takes few[5]; entry 7 takes few[(35 + 1) % 7] = few[1].
    for (size_t i = 0; i < p.size(); i++)
        p[i] = few[(i * 5 + i / 7) % 7];
    return p;
}

TEST_F(PaletteTest, InverseTableEqualsABruteForceSearchOfEveryCellCentre)
{
    for (const V32 &palette : {randompalette(1), randompalette(77), duplicatepalette()}) {
        uint8_t *table = PAL_buildinverse(palette.data());
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(MEM_blockname(table), "inversetbl");
        int wrong = 0;
        for (int32_t cell = 0; cell < 32768; cell++) {
            // A cell number packs five bits each of red, green and blue, and stands for a cube
            // eight steps wide whose centre is 4 in. Cell 1057 = 1 << 10 | 1 << 5 | 1 has its
            // centre at (12, 12, 12).
            int32_t r = (cell >> 10) * 8 + 4, g = (cell >> 5 & 31) * 8 + 4, b = (cell & 31) * 8 + 4;
            // Mismatches are counted so that a broken table gives one failure instead of
            // thousands.
            wrong += table[cell] != bruteforce(palette.data(), r, g, b);
        }
        EXPECT_EQ(wrong, 0);
        MEM_free(table);
    }
    EXPECT_EQ(MEM_checkall(), 1) << "the distance buffer went";
}

// The first pass searches the palette, the second goes through the inverse table, and both must
// agree. Entries 7 and 9 tie for the lighter queries and the lower index wins; black is nearest to
// 0x101010, first found at entry 0.
TEST_F(PaletteTest, NearestEntryWithAndWithoutTheTable)
{
    for (int i = 0; i < 256; i++)
        PAL_global()[i] = 0xFF101010u;
    PAL_global()[7] = 0xFF202020u;
    PAL_global()[9] = 0xFF202020u; // the same colour again
    const uint32_t queries[] = {0xFF222222u, 0xFFFFFFFFu, 0xFF000000u};
    const uint32_t expect[] = {7, 7, 0};
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            ASSERT_EQ(PAL_rebuildinverse(), 1);
        }
        for (size_t q = 0; q < 3; q++)
            EXPECT_EQ(PAL_rgbto8(queries[q]), expect[q]) << pass << " " << q;
    }
    PAL_freeinversetable();
    EXPECT_EQ(PAL_inversetable(), nullptr);
}

// Entries outside 0 to 255 are skipped but still use up their source value: with a start of -1,
// entry 0 receives the second word. Six-bit values repeat their top bits below, so 63 gives 255
// and 32 gives 128 | 2 = 130 = 0x82.
TEST_F(PaletteTest, EntriesInEveryForm)
{
    const uint8_t rgb[] = {1, 2, 3, 250, 251, 252};
    PAL_setentries(254, 3, rgb); // the third one falls outside
    EXPECT_EQ(PAL_global()[254], 0xFF010203u);
    EXPECT_EQ(PAL_global()[255], 0xFFFAFBFCu);
    const uint8_t six[] = {63, 0, 32};
    PAL_setentries666(3, 1, six);
    EXPECT_EQ(PAL_global()[3], 0xFFFF0082u) << "v << 2 | v >> 4";
    const uint32_t two[] = {0xDEADBEEFu, 0x12345678u};
    PAL_setentries32(-1, 2, two);
    EXPECT_EQ(PAL_global()[0], 0x12345678u) << "entry -1 is left out";
    uint8_t back[6];
    PAL_getentries(254, 2, back);
    EXPECT_EQ(std::memcmp(back, rgb, 6), 0);
    uint32_t words[1];
    PAL_getentries32(3, 1, words);
    EXPECT_EQ(words[0], 0xFFFF0082u);
}

TEST(PaletteExpanders, SixAndEightBitTriples)
{
    std::vector<uint8_t> six(256 * 3, 0);
    six[0] = 63;
    six[1] = 1;
    six[2] = 62;
    uint8_t eight[3];
    PAL_expand666(1, six.data(), eight);
    EXPECT_EQ(eight[0], 255);
    EXPECT_EQ(eight[1], 4);
    EXPECT_EQ(eight[2], 251);
    V32 argb(256);
    PAL_expand666argb(256, six.data(), argb.data());
    EXPECT_EQ(argb[0], 0xFFFF04FBu);
    // The expanders clear alpha in entry 255, unlike PAL_setentries, which stores that entry with
    // alpha 0xFF.
    EXPECT_EQ(argb[255] >> 24, 0u) << "entry 255: alpha 0";
    std::vector<uint8_t> rgb(256 * 3, 9);
    PAL_expand888argb(256, rgb.data(), argb.data());
    EXPECT_EQ(argb[254], 0xFF090909u);
    EXPECT_EQ(argb[255], 0x00090909u);
    const uint8_t full[] = {255, 128, 2};
    uint8_t reduced[3];
    // Reduction rounds to the nearest step: 128 gives (128 x 63 + 128) / 255 = 32.
    PAL_reduce888(1, full, reduced);
    EXPECT_EQ(reduced[0], 63);
    EXPECT_EQ(reduced[1], 32);
    EXPECT_EQ(reduced[2], 0) << "(2 x 63 + 128) / 255";
    const uint32_t word[] = {0x00FF8002u};
    PAL_reduceargb(1, word, reduced);
    EXPECT_EQ(reduced[1], 32);
    PAL_argbto888(1, word, reduced);
    EXPECT_EQ(reduced[0], 255);
    EXPECT_EQ(reduced[2], 2);
}

TEST_F(PaletteTest, ApplyHandsEntriesToAnEightBitDisplayOnly)
{
    WindowState *state = GRAPH_state();
    state->bitsperpixel = 8;
    // Low 256 and high -1 make an empty range of changed entries, so the first applied entry sets
    // both ends. Entries 5 to 7 give 5 and 7; entry 2 afterwards lowers just the low end.
    state->palettelow = 256;
    state->palettehigh = -1;
    PAL_global()[5] = 0xFF112233u;
    PAL_apply(nullptr, 5, 1);
    EXPECT_EQ(state->palette[5], 0u) << "no video mode set yet";
    EXPECT_EQ(state->palettehigh, -1);

    DISPLAY_setcurrentmode(1);
    Window *w = WINDOW_createin(4, 4, 8, 0);
    WINDOW_set(w);
    state->releasewindows = 1;
    PAL_apply(nullptr, 5, 3);
    EXPECT_EQ(state->palette[5], 0x00332211u) << "red in the low byte";
    EXPECT_EQ(state->palettelow, 5);
    EXPECT_EQ(state->palettehigh, 7);
    EXPECT_EQ(WINDOW_current()->shape, w->shape) << "the window is current again";
    PAL_apply(state, 2, 1);
    EXPECT_EQ(state->palettelow, 2);
    EXPECT_EQ(state->palettehigh, 7);

    state->bitsperpixel = 16;
    PAL_global()[9] = 0xFF445566u;
    PAL_apply(nullptr, 9, 1);
    EXPECT_EQ(state->palette[9], 0u) << "nothing in a 16-bit mode";
    // The window state is shared beyond this test, so the faked display depth and the release flag
    // are put back.
    state->bitsperpixel = 0;
    state->releasewindows = 0;
    WINDOW_free(w);
}

// The chain runs 111, colour table 42, 124, colour table 36, so a search has to step over blocks
// of other types and stop at the first match. SHAPE_findblock111 points 8 bytes into its block,
// whereas the result for 124 is indexed at 8 to reach its data.
TEST_F(PaletteTest, BlocksChainedBehindAShape)
{
    FshBlock b111 = {111, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    FshBlock b124 = {124, 0, 0, {9, 9, 9, 9}};
    BuiltShape shape = makeshape(123, 2, 1, {0, 0}, {b111, FSHW_clut(42, {1, 2}), b124, FSHW_clut(36, {3})});
    const ShapeHeader *clut = SHAPE_clut(shape.get());
    ASSERT_NE(clut, nullptr);
    EXPECT_EQ(SHAPE_type(clut), 42) << "the first table, past the 111 block";
    const ShapeHeader *first = SHAPE_nextblock(shape.get());
    EXPECT_EQ(SHAPE_findblock111(shape.get()), first->bytes + 8);
    EXPECT_EQ(SHAPE_findblock124(shape.get())[8], 9);
    BuiltShape bare = makeshape(123, 2, 1, {0, 0});
    EXPECT_EQ(SHAPE_clut(bare.get()), nullptr);
    EXPECT_EQ(SHAPE_findblock111(bare.get()), nullptr);
    EXPECT_EQ(SHAPE_clut(nullptr), nullptr);
    SHAPE_settype(bare.get(), 7);
    EXPECT_EQ(SHAPE_clut(bare.get()), nullptr);
    // One message in all: the null shape and the shape without a table gave nullptr without a
    // report.
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "SHAPE_clut - INVALID SHAPE TYPE ($07)\n");
    getvgapalette();
    EXPECT_EQ(capturedaborts().back(),
              "getvgapalette - STOP USING VGA PALETTES, THEY`VE BEEN OBSOLETE FOR 5 YEARS!\n");
    uint8_t pixels[] = {0, 1, 2, 255};
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(255 - i);
    // The table mirrors the index, so 0, 1, 2 become 255, 254, 253. With a count of 3 the fourth
    // pixel keeps 255; remapped, it would be 0.
    SHAPE_remappixels(pixels, table, 3);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 253);
    EXPECT_EQ(pixels[3], 255) << "past the count";
}

} // namespace
