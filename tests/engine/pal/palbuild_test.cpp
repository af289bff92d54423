// The 8-bit palette: Wu's quantizer on small histograms, the build's fixed
// entries and tint, nearest-colour answers, texture remaps, fade tables and
// kit shapes' palette-modification blocks, in the 8-bit software mode.
#include "engine/pal/pal.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/palette.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"
#include "tests/support/heap_named.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t BLACK = 0xFF000000u;

// The channels are not masked, so each must be 0 to 255 or it spills into the one above.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return BLACK | r << 16 | g << 8 | b;
}

// Shape bytes laid out by hand: blocks chained one after the other.
struct Chain {
    std::vector<uint8_t> bytes;
    // Offsets and not pointers, because bytes may move whenever a block is added.
    std::vector<size_t> starts;

    // Links the block before to the new one first, while the end of bytes is still where the new
    // block will start. The last block in a chain therefore keeps the next offset it was created
    // with. Returns where the new block begins.
    size_t add(int32_t type, int32_t width, int32_t height, const std::vector<uint8_t> &data)
    {
        if (!starts.empty()) {
            ShapeHeader *last = (ShapeHeader *)&bytes[starts.back()];
            SHAPE_setnextoffset(last, (uint32_t)(bytes.size() - starts.back()));
        }
        size_t at = bytes.size();
        starts.push_back(at);
        bytes.resize(at + SHAPE_HEADERSIZE);
        ShapeFields f{type, 0, width, height, 0, 0, 0};
        SHAPE_setfields((ShapeHeader *)&bytes[at], f);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return at;
    }
    // The pointer holds only until the next add, which may move the bytes.
    ShapeHeader *at(size_t i) { return (ShapeHeader *)&bytes[starts[i]]; }
};

// Lowest byte first, so 0xFFFF8200 becomes 00, 82, FF, FF.
std::vector<uint8_t> clut32(const std::vector<uint32_t> &argb)
{
    std::vector<uint8_t> out;
    for (uint32_t c : argb)
        for (int32_t k = 0; k < 4; k++)
            out.push_back((uint8_t)(c >> (8 * k)));
    return out;
}

class PalTest : public NamedHeapTest {
protected:
    // The mode has to be set before PAL_reset, which takes the quantizer's memory for the 8-bit
    // software mode.
    void SetUp() override
    {
        NamedHeapTest::SetUp();
        DISPLAY_setsoftware(1);
        DISPLAY_setsize(640, 480, 8);
        ASSERT_EQ(PAL_reset(), 1);
    }
    // Palette memory goes back before the heap fixture ends. The reset after the mode change keeps
    // this test's palette from reaching the next one.
    void TearDown() override
    {
        PAL_freeinverse();
        PAL_freequantizer();
        DISPLAY_setsoftware(0);
        DISPLAY_setsize(640, 480, 16);
        PAL_reset();
        NamedHeapTest::TearDown();
    }
    // A palette of greys 0..252 and white in 253, nothing quantized.
    void buildgreys()
    {
        std::vector<uint32_t> colours;
        for (uint32_t i = 0; i < 253; i++)
            colours.push_back(rgb(i, i, i));
        colours.push_back(rgb(255, 255, 255));
        // The result is the number of colours held before the call, so 0 shows that the list was
        // empty and that grey i will land in entry i. With white they make 254, which leaves the
        // quantizer no entry to fill.
        ASSERT_EQ(PAL_addcolours((int32_t)colours.size(), colours.data()), 0);
        PAL_build();
        PAL_freeinverse(); // answers by search, exactly
    }
};

TEST_F(PalTest, QuantizerGivesBackAFewColoursExactly)
{
    struct Case {
        std::vector<uint32_t> colours;
        int32_t boxes;
    } cases[] = {
        {{rgb(16, 32, 200), rgb(240, 200, 8)}, 2},
        {{rgb(16, 32, 200), rgb(240, 200, 8)}, 20}, // stops when nothing is left to cut
        {{rgb(0, 0, 0), rgb(128, 64, 8), rgb(248, 248, 248)}, 3},
        {{rgb(0, 0, 0), rgb(128, 64, 8), rgb(248, 248, 248)}, 254},
    };
    for (const Case &c : cases) {
        // PAL_quantize gives the quantizer's memory back when it succeeds, so each case needs its
        // own.
        ASSERT_EQ(PAL_allocquantizer(), 1);
        for (uint32_t colour : c.colours)
            PAL_addhistogram((uint8_t)(colour >> 16), (uint8_t)(colour >> 8), (uint8_t)colour, 5);
        // The filler stands out if the quantizer reports more colours than it wrote.
        std::vector<uint32_t> out(c.boxes, 0xDEADBEEFu);
        int32_t made = PAL_quantize(c.boxes, out.data());
        EXPECT_EQ(made, (int32_t)c.colours.size()) << c.boxes;
        std::vector<uint32_t> got(out.begin(), out.begin() + made);
        // The order in which the boxes come out is not part of the check, so both sides are
        // sorted.
        std::sort(got.begin(), got.end());
        std::vector<uint32_t> want = c.colours;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.boxes;
        EXPECT_EQ(PAL_hasquantizer(), 0);
    }
}

TEST_F(PalTest, QuantizerFillsEveryBoxFromManyColours)
{
    // The casts wrap each channel at 256, which spreads 300 colours over the cube, more than the
    // 254 boxes asked for.
    for (uint32_t i = 0; i < 300; i++)
        PAL_addhistogram((uint8_t)(i * 37), (uint8_t)(i * 11), (uint8_t)(i * 3), 1);
    std::vector<uint32_t> out(254);
    EXPECT_EQ(PAL_quantize(254, out.data()), 254);
    for (uint32_t c : out)
        EXPECT_EQ(c >> 24, 0xFFu);
}

TEST_F(PalTest, QuantizerWeightsColoursByTheirCounts)
{
    PAL_addhistogram(240, 0, 0, 3);
    PAL_addhistogram(0, 0, 240, 1);
    uint32_t out = 0;
    EXPECT_EQ(PAL_quantize(1, &out), 1);
    // One box gives the weighted mean: red 240 x 3 / 4 = 180 and blue 240 x 1 / 4 = 60.
    EXPECT_EQ(out, rgb(180, 0, 60));
}

TEST_F(PalTest, QuantizerRefusesNoBoxesAndAnEmptyRecord)
{
    uint32_t out = 7;
    EXPECT_EQ(PAL_quantize(0, &out), 0);
    EXPECT_EQ(PAL_quantize(-3, &out), 0);
    // Refused requests must not write to the output.
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(PAL_hasquantizer(), 1) << "a refused request keeps the histogram";
    PAL_freequantizer();
    EXPECT_EQ(PAL_quantize(4, &out), 0);
}

TEST_F(PalTest, QuantizerMemoryIsHeldUntilTheBuild)
{
    // Reset in SetUp took the moment arrays; a second reset does not take
    // them twice, and the build gives every byte back.
    int32_t held = MEM_totalfree();
    ASSERT_EQ(PAL_reset(), 1);
    EXPECT_EQ(MEM_totalfree(), held);
    PAL_freequantizer();
    int32_t none = MEM_totalfree();
    // Freeing the quantizer must return at least its five arrays of PAL_GRIDSIZE four-byte cells.
    EXPECT_GE(none - held, 5 * PAL_GRIDSIZE * 4);
    ASSERT_EQ(PAL_reset(), 1);
    PAL_addhistogram(1, 2, 3, 1);
    PAL_build();
    PAL_freeinverse();
    // The build releases the quantizer but leaves an inverse table, so the free total matches only
    // after PAL_freeinverse.
    EXPECT_EQ(MEM_totalfree(), none);
}

TEST_F(PalTest, AddColoursKeepsAtMost256)
{
    std::vector<uint32_t> many(300, rgb(1, 2, 3));
    // The result is the count before the call, so the cut from 300 to 256 shows only in the next
    // one. The full list then stays at 256, also for a negative count.
    EXPECT_EQ(PAL_addcolours(300, many.data()), 0);
    EXPECT_EQ(PAL_addcolours(1, many.data()), 256);
    EXPECT_EQ(PAL_addcolours(-5, many.data()), 256);
}

TEST_F(PalTest, BuildKeepsFixedColoursAndPutsBlackInZero)
{
    const uint32_t fixed[] = {rgb(200, 10, 10), rgb(10, 200, 10)};
    ASSERT_EQ(PAL_addcolours(2, fixed), 0);
    PAL_addhistogram(40, 80, 160, 10);
    PAL_build();
    EXPECT_EQ(PAL_getentry(0), BLACK);
    EXPECT_EQ(PAL_getentry(254), BLACK);
    EXPECT_EQ(PAL_getentry(255), BLACK);
    uint32_t palette[256];
    PAL_getpalette(palette);
    // Only the places of the black entries are fixed, so the other colours are searched for. The
    // search ends at 254 because the last two entries are always black.
    EXPECT_NE(std::find(palette, palette + 254, rgb(200, 10, 10)), palette + 254);
    EXPECT_NE(std::find(palette, palette + 254, rgb(10, 200, 10)), palette + 254);
    EXPECT_NE(std::find(palette, palette + 254, rgb(40, 80, 160)), palette + 254);
    EXPECT_EQ(PAL_nearest(BLACK), 0u);
    uint32_t global[256];
    PAL_getentries32(0, 256, global);
    EXPECT_EQ(std::memcmp(global, palette, sizeof global), 0) << "uploaded to the global palette";
    EXPECT_NE(PAL_inversetable(), nullptr);
    EXPECT_EQ(PAL_hasquantizer(), 0);
}

TEST_F(PalTest, BuildTintsEveryColourEntry)
{
    const uint32_t fixed[] = {rgb(100, 0, 0), rgb(0, 0, 100)};
    PAL_addcolours(2, fixed);
    // The callback also drops the alpha: (0, 0, 100) comes back as 0x00400064. The palette still
    // holds it as an opaque colour, so the build sets the alpha itself.
    PAL_build([](uint32_t c) { return (c & 0xFFFFu) | 0x00400000u; }); // red channel to 0x40
    uint32_t palette[256];
    PAL_getpalette(palette);
    EXPECT_NE(std::find(palette, palette + 254, rgb(0x40, 0, 100)), palette + 254);
    EXPECT_EQ(std::find(palette, palette + 254, rgb(100, 0, 0)), palette + 254);
    // Black in entry 0 is not tinted; otherwise its red would be 0x40.
    EXPECT_EQ(PAL_getentry(0), BLACK);
}

TEST_F(PalTest, BuildWithNoRoomToQuantizeLeavesTheRestBlack)
{
    std::vector<uint32_t> fixed(254);
    for (uint32_t i = 0; i < 254; i++)
        fixed[i] = rgb(255, i, 0);
    // A heavily counted blue that would surely win a box if one were left. The 254 fixed colours
    // take them all, so it must not appear.
    PAL_addhistogram(0, 0, 255, 100);
    PAL_addcolours(254, fixed.data());
    PAL_build();
    EXPECT_EQ(PAL_hasquantizer(), 0);
    uint32_t palette[256];
    PAL_getpalette(palette);
    EXPECT_EQ(std::find(palette, palette + 256, rgb(0, 0, 255)), palette + 256);
    EXPECT_EQ(palette[0], BLACK);
}

TEST_F(PalTest, NearestAnswersForAlphaAndSelection)
{
    buildgreys();
    EXPECT_EQ(PAL_nearest(0x3FFFFFFFu), 255u);
    EXPECT_EQ(PAL_nearest(0x80FFFFFFu), 253u) << "no remap table selected: the nearest opaque colour";
    // Selecting a null table still counts as a selection, and half alpha now answers 254. Alpha
    // 0xC0 is still treated as opaque, and 0x3F gave 255 even with nothing selected.
    // PAL_clearremap is what undoes the selection.
    PAL_setremap(nullptr);
    EXPECT_EQ(PAL_nearest(0x80FFFFFFu), 254u);
    EXPECT_EQ(PAL_nearest(0xC0FFFFFFu), 253u);
    PAL_clearremap();
    EXPECT_EQ(PAL_nearest(0x80FFFFFFu), 253u);
    // Squared distance to grey 100 is 1 + 0 + 1 = 2, against 5 for grey 99 and for grey 101.
    EXPECT_EQ(PAL_nearest(rgb(101, 100, 99)), 100u);
    EXPECT_EQ(PAL_nearest(BLACK), 0u);
}

TEST_F(PalTest, ShapeColoursCountByTheirPixels)
{
    // Only indexes 3 and 7 are used: 3 pixels of one, 1 of the other.
    std::vector<uint32_t> table(256, rgb(0, 255, 0));
    table[3] = rgb(240, 0, 0);
    table[7] = rgb(0, 0, 240);
    Chain c;
    c.add(SHAPE_TYPE_8, 2, 2, {3, 3, 7, 3});
    c.add(SHAPE_CLUT_8888, 256, 1, clut32(table));
    PAL_addshapecolours(c.at(0), 2);
    uint32_t out[2] = {};
    EXPECT_EQ(PAL_quantize(2, out), 2);
    std::sort(out, out + 2);
    EXPECT_EQ(out[0], rgb(0, 0, 240));
    EXPECT_EQ(out[1], rgb(240, 0, 0));
    // The quantize above released the histogram. Counted again into one box, three red pixels and
    // one blue give the mean (180, 0, 60).
    ASSERT_EQ(PAL_allocquantizer(), 1);
    PAL_addshapecolours(c.at(0), 1);
    EXPECT_EQ(PAL_quantize(1, out), 1);
    EXPECT_EQ(out[0], rgb(180, 0, 60));
}

TEST_F(PalTest, ShapesRemapOntoThePaletteOnce)
{
    buildgreys();
    std::vector<uint8_t> table888(256 * 3, 0);
    // Against the greys these become 0, 50, 253 (white) and 100. The last, (99, 101, 100), is at
    // squared distance 2 from grey 100 and 5 from its neighbours.
    const uint8_t colours[][3] = {{0, 0, 0}, {50, 50, 50}, {255, 255, 255}, {99, 101, 100}};
    for (int32_t i = 0; i < 4; i++)
        std::memcpy(&table888[i * 3], colours[i], 3);
    Chain c;
    c.add(SHAPE_TYPE_8, 3, 2, {0, 1, 2, 3, 254, 255});
    c.add(SHAPE_CLUT_888, 256, 1, table888);
    const uint8_t *table = PAL_shaperemaptable(c.at(0));
    ASSERT_NE(table, nullptr);
    // Pixels 254 and 255 keep their values whatever colours the shape's table has there.
    EXPECT_EQ(table[254], 254);
    EXPECT_EQ(table[255], 255);
    PAL_remapshape(c.at(0));
    const std::vector<uint8_t> once = {0, 50, 253, 100, 254, 255};
    EXPECT_EQ(std::vector<uint8_t>(SHAPE_pixels(c.at(0)), SHAPE_pixels(c.at(0)) + 6), once);
    EXPECT_TRUE(SHAPE_position(c.at(0)) & SHAPE_REMAPPEDFLAG);
    // The flag set by the first pass must stop this one. Without it pixel 50 would be looked up
    // again, find the black in the shape's entry 50 and turn into 0.
    PAL_remapshape(c.at(0));
    EXPECT_EQ(std::vector<uint8_t>(SHAPE_pixels(c.at(0)), SHAPE_pixels(c.at(0)) + 6), once);
    Chain flat;
    flat.add(SHAPE_TYPE_565, 1, 1, {0, 0});
    // A 16-bit shape with no colour table has nothing to remap.
    EXPECT_EQ(PAL_shaperemaptable(flat.at(0)), nullptr);
}

// Two entries of each colour-table type: the first, counted into the
// histogram alone, comes back as one box of exactly its colour (layout and
// channel order); the second is remapped onto the greys (alpha rules).
TEST_F(PalTest, EveryColourTableTypeIsReadInItsOwnLayout)
{
    // Two 16-bit entries, each with its low byte first.
    auto bytes16 = [](uint16_t a, uint16_t b) {
        return std::vector<uint8_t>{(uint8_t)a, (uint8_t)(a >> 8), (uint8_t)b, (uint8_t)(b >> 8)};
    };
    const struct {
        int32_t type;
        std::vector<uint8_t> entries;
        // Narrow channels are widened to the full range: 31 of 31 and 63 of 63 become 255, 16 of
        // 31 becomes 132 and 32 of 63 becomes 130. That is why the middle channel is 132 or 130
        // depending on its width.
        uint32_t first; // RGB of entry 0
        // For the 565A row, (132, 134, 132) is at squared distance 3 from grey 133, 4 from grey
        // 132 and 8 from grey 134, so 133 wins.
        uint8_t second; // entry 1 on the greys
    } cases[] = {
        {SHAPE_CLUT_666, {63, 32, 0, 32, 32, 32}, rgb(255, 130, 0), 130},
        // Red and blue exchanged; the exchange clears bit 15, so it is transparent.
        {SHAPE_CLUT_BGR555, bytes16(31 | 16 << 5, 0x4210), rgb(255, 132, 0), PAL_TRANSPARENT},
        {SHAPE_CLUT_888, {255, 130, 0, 130, 130, 130}, rgb(255, 130, 0), 130},
        // A 16-bit value of 0 is transparent black.
        {SHAPE_CLUT_565, bytes16(31 << 11 | 32 << 5, 0), rgb(255, 130, 0), PAL_TRANSPARENT},
        {SHAPE_CLUT_8888, clut32({0xFFFF8200u, 0xFF828282u}), rgb(255, 130, 0), 130},
        // (132, 134, 132): six bits of green.
        {SHAPE_CLUT_565A, clut32({0xFF00FC00u, 0xFF008430u}), rgb(255, 130, 0), 133},
        {SHAPE_CLUT_1555, bytes16(0x8000 | 31 << 10 | 16 << 5, 0x4210), rgb(255, 132, 0), PAL_TRANSPARENT},
        // The top byte is the alpha, bit 15 is not.
        {SHAPE_CLUT_1555A, clut32({0xFF007E00u, 0xFF004210u}), rgb(255, 132, 0), 132},
    };
    std::vector<Chain> shapes;
    for (const auto &c : cases) {
        Chain chain;
        chain.add(SHAPE_TYPE_8, 1, 1, {0});
        chain.add(c.type, 2, 1, c.entries);
        shapes.push_back(chain);
    }
    // The single pixel has index 0, so only the first entry is counted. This pass runs before the
    // greys are built, because it needs a histogram that holds one shape's colour and nothing
    // else.
    for (size_t i = 0; i < shapes.size(); i++) {
        ASSERT_EQ(PAL_allocquantizer(), 1);
        PAL_addshapecolours(shapes[i].at(0), 1);
        uint32_t out[1] = {};
        EXPECT_EQ(PAL_quantize(1, out), 1);
        EXPECT_EQ(out[0], cases[i].first) << "type " << cases[i].type;
    }
    // The last quantize gave the quantizer back, so it is taken again before the build.
    ASSERT_EQ(PAL_allocquantizer(), 1);
    buildgreys();
    for (size_t i = 0; i < shapes.size(); i++) {
        const uint8_t *table = PAL_shaperemaptable(shapes[i].at(0));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table[1], cases[i].second) << "type " << cases[i].type;
        EXPECT_EQ(table[2], PAL_TRANSPARENT) << "past the table's two entries, type " << cases[i].type;
    }
}

TEST_F(PalTest, FadeTablesScaleBrightness)
{
    buildgreys();
    struct Case {
        // A cap of 0 sets no limit. With scale 0.5 and cap 0.25, about 64 in bytes, entry 50 is
        // already below the cap and stays 50 instead of becoming 25, entry 100 is halved to 50,
        // and entry 200 would become 100 but is held at 64.
        float scale, cap;
        int32_t entry;
        uint8_t want;
    } cases[] = {
        {0.5f, 0.0f, 253, 127}, // white to the grey nearest (127, 127, 127)
        {0.5f, 0.0f, 200, 100},
        {0.5f, 0.0f, 0, 0},
        {1.3f, 0.0f, 100, 130},
        {1.3f, 0.0f, 252, 253}, // past 255: white
        {0.5f, 0.25f, 50, 50},  // at or below the cap: kept
        {0.5f, 0.25f, 100, 50},
        {0.5f, 0.25f, 200, 64}, // kept at or below the cap
    };
    for (const Case &c : cases) {
        uint8_t out[256];
        PAL_buildfadetable(c.scale, c.cap, out);
        EXPECT_EQ(out[c.entry], c.want) << c.scale << " " << c.cap << " entry " << c.entry;
    }
    // The build's own half-brightness table went through the inverse table.
    EXPECT_NEAR(PAL_defaultremap()[200], 100, 4);
}

TEST(PalOutside, NothingIsBuiltOutsideTheEightBitSoftwareMode)
{
    // Software drawing is on and only the depth is wrong, so this covers the depth half of the
    // condition.
    DISPLAY_setsoftware(1);
    DISPLAY_setsize(640, 480, 16);
    PAL_reset();
    const uint32_t fixed[] = {rgb(1, 2, 3)};
    PAL_addcolours(1, fixed);
    PAL_build();
    EXPECT_EQ(PAL_getentry(0), 0u);
    EXPECT_EQ(PAL_nearest(BLACK | 0xFFFFFF), 0u);
    // The 9 must survive, which shows that the fade builder leaves its output alone in this mode.
    uint8_t out[256] = {9};
    PAL_buildfadetable(0.5f, 0.0f, out);
    EXPECT_EQ(out[0], 9);
    DISPLAY_setsoftware(0);
}

// --- palette-modification blocks ---------------------------------------------

struct Kit {
    // Three blocks in a chain: one pixel, the palette-modification block, and the shape's own
    // colour table, which is read as weights.
    Chain shape;
    // The colour table that PAL_applychunk changes.
    Chain destination;
};

// A shape whose block has base, rows, columns and sources; its own table's
// entries give the weights; the destination holds eight entries.
Kit kit(uint8_t tag, uint8_t base, uint8_t rows, uint8_t columns, const std::vector<uint8_t> &sources,
        const std::vector<uint32_t> &weights, int32_t shortby = 0)
{
    Kit k;
    k.shape.add(SHAPE_TYPE_8, 1, 1, {0});
    std::vector<uint8_t> rest(sources.begin(), sources.end());
    // At least four source bytes after the first 12 keep a block with a single source at 16 bytes.
    rest.resize(std::max<size_t>(rest.size(), 4));
    // Bytes 8..11 of the block's header carry tag, base, rows and columns;
    // the sources start at byte 12, inside the header.
    size_t at = k.shape.add(SHAPE_BLOCK_111, 0, 0, {});
    k.shape.bytes.erase(k.shape.bytes.begin() + (long)at + 12, k.shape.bytes.end());
    // shortby leaves bytes off the end. The table added below sets this block's next offset from
    // the shortened size, so the block itself shows that it is too small for its rows and columns.
    k.shape.bytes.insert(k.shape.bytes.end(), rest.begin(), rest.end() - shortby);
    k.shape.bytes[at + 8] = tag;
    k.shape.bytes[at + 9] = base;
    k.shape.bytes[at + 10] = rows;
    k.shape.bytes[at + 11] = columns;
    std::vector<uint32_t> own(8, 0);
    std::copy(weights.begin(), weights.end(), own.begin());
    k.shape.add(SHAPE_CLUT_8888, 8, 1, clut32(own));
    // Each entry has its own alpha, 0x11 to 0x88, so a result shows both which entry was written
    // and that its alpha was kept.
    k.destination.add(SHAPE_CLUT_8888, 8, 1,
                      clut32({0x11000000, 0x22010203, 0x33102030, 0x44000000, 0x55406080, 0x66040608, 0x77000000,
                              0x88000000}));
    return k;
}

// Puts an entry together from its four bytes, lowest first, the reverse of clut32. The index must
// be below the eight entries that kit lays down.
uint32_t entry(Kit &k, int32_t i)
{
    const uint8_t *p = SHAPE_pixels(k.destination.at(0)) + i * 4;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

TEST(PalChunk, RowsMixEntriesAndReadEarlierRows)
{
    // Base 255 counts as 0. Row 0: entry 0 = entry 4 + entry 5 (weights 255).
    // Row 1: entry 1 = half of entry 0 as row 0 left it (source 0, weight 127).
    Kit k = kit(0xAA, 255, 2, 2, {4, 5, 0, 0}, {0x0000FFFF, 0x00000007F});
    // The weights for a row lie in the shape's own table, in the entry with the same index as the
    // row's target, one byte per column from the lowest up. Row 0 adds 0x406080 and 0x040608 to
    // get 0x446688. Row 1 takes half of that, 0x223344.
    EXPECT_EQ(PAL_applychunk(k.shape.at(0), k.destination.at(0)), 1);
    EXPECT_EQ(entry(k, 0), 0x11446688u) << "alpha kept, colours summed";
    EXPECT_EQ(entry(k, 1), 0x22223344u);
    EXPECT_EQ(entry(k, 2), 0x33102030u) << "untouched";
}

TEST(PalChunk, SourceEqualToBaseAndWrapAround)
{
    // Base 2: a source of 2 reads entry 0 (black); 0x80 + 0x80 wraps to 0.
    Kit k = kit(0xAA, 2, 1, 3, {2, 4, 4}, {0, 0, 0x00FFFFFF});
    EXPECT_EQ(PAL_applychunk(k.shape.at(0), k.destination.at(0)), 1);
    // 0x40 and 0x60 are doubled to 0x80 and 0xC0. Had source 2 read entry 2 itself, 0x102030 would
    // have been added and the result would be 0x90E030.
    EXPECT_EQ(entry(k, 2), 0x3380C000u);
}

TEST(PalChunk, BadBlocksAreRefusedOrClipped)
{
    // What entry 3 holds at the start, and so what a refused block must leave there.
    const uint32_t before3 = 0x44000000u;
    struct Case {
        const char *what;
        uint8_t tag, base, rows, columns;
        std::vector<uint8_t> sources;
        int32_t shortby;
        int32_t result;
        int32_t checked;
        uint32_t want;
    } cases[] = {
        {"wrong tag", 0xAB, 3, 1, 1, {4}, 0, 0, 3, before3},
        {"shorter than its rows and columns", 0xAA, 3, 2, 2, {4, 4, 4, 4}, 2, 0, 3, before3},
        {"rows past the table skipped", 0xAA, 7, 3, 1, {4, 4, 4}, 0, 1, 7, 0x88406080u},
        {"sources past the table read as 0", 0xAA, 3, 1, 2, {200, 4}, 0, 1, 3, 0x44406080u},
    };
    for (const Case &c : cases) {
        // One set of weights serves all rows of the table: two full weights for target 3 and one
        // for target 7. The short block still has both sources of its first row, yet entry 3 must
        // not change, so the size is checked before anything is written. With base 7 only the
        // first of three rows has an entry to go to.
        Kit k = kit(c.tag, c.base, c.rows, c.columns, c.sources, {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFF}, c.shortby);
        EXPECT_EQ(PAL_applychunk(k.shape.at(0), k.destination.at(0)), c.result) << c.what;
        EXPECT_EQ(entry(k, c.checked), c.want) << c.what;
    }
    Chain plain;
    plain.add(SHAPE_TYPE_8, 1, 1, {0});
    Kit k = kit(0xAA, 3, 1, 1, {4}, {});
    EXPECT_EQ(PAL_applychunk(plain.at(0), k.destination.at(0)), 0) << "no block";
}

} // namespace
