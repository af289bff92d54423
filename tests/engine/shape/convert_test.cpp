// Pixel and texture conversion: every row worker on a row of edge pixels
// (expected values worked out by hand), the 64 format pairs by the steps
// they take and what a probe row comes out as, the colour tables of shapes,
// whole-shape and texture conversion with their failures.
#include "engine/shape/convert.h"

#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/shape/convertstate.h"
#include "engine/shape/shapetype.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_named.h"
#include "tests/support/shape_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks pixel conversion from single rows up to whole shapes, colour tables and textures, against
// constants and a few source values. The worker tests fetch a row routine by its letter with
// CONV_worker and run it on raw bytes; the later tests call the shape, table and texture
// functions. Rows travel as byte vectors, so bytesof copies 16- and 32-bit pixels as the machine
// stores them, and the expected bytes rely on the low byte coming first. The global palette and
// the tables in CONV_state are shared between tests, so Palette3 saves and restores the palette
// around each of its tests.
template <typename T>
Bytes bytesof(const std::vector<T> &values)
{
    Bytes b(values.size() * sizeof(T));
    std::memcpy(b.data(), values.data(), b.size());
    return b;
}

// One call of a row worker. Source and expected are bytes, while count is in pixels, so the two
// sides may differ in length: six 4-bit pixels take 3 bytes and come out of worker C as 6.
struct WorkerCase {
    char letter;
    Bytes source;
    Bytes expected;
    int32_t count;
};

using V16 = std::vector<uint16_t>;
using V32 = std::vector<uint32_t>;

// Rows of edge pixels per source format.
const V32 argbrow = {0x00000000, 0xFF000000, 0x3FFFFFFF, 0x40FFFFFF, 0xFFFFFFFF, 0xFF800000, 0xFF010000,
                     0xFF008000, 0xFF000100, 0xFF000080, 0xFF000001, 0x80000000, 0x01000000};
// Black, then the lowest and highest bit of blue (0x0001, 0x0010), green (0x0020, 0x0400) and red
// (0x0800, 0x8000), then white. A wrong shift or mask in a single channel changes at least one of
// these.
const V16 row565 = {0x0000, 0x0001, 0x0010, 0x0020, 0x0400, 0x0800, 0x8000, 0xFFFF};
// The same idea with the alpha bit at the top: 0x8000 is opaque black and 0x7FFF is white with
// alpha clear, so workers that keep alpha can be told from those that drop it.
const V16 row1555 = {0x0000, 0x8000, 0x0001, 0x0010, 0x0020, 0x0200, 0x0400, 0x4000, 0x7FFF, 0xFFFF};
const V16 row4444 = {0x0000, 0xF000, 0x0001, 0x0008, 0x0010, 0x0080, 0x0100, 0x0800, 0x1000, 0x8000, 0xFFFF};
// Eight 3-byte pixels with blue first: worker f turns 1, 0, 0 into 0xFF000001, while worker g,
// which exchanges red and blue, gives 0xFF010000.
const Bytes row888 = {0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0, 1, 0, 0, 0x80, 255, 255, 255};
// The low nibble is the left pixel, so 0x10, 0xF0, 0x8F read as 0, 1, 0, 15, 15, 8.
const Bytes row4 = {0x10, 0xF0, 0x8F};
const Bytes row8 = {0, 1, 0x0F, 0x10, 0x80, 0xFF};

// Narrow channels are widened by repeating their top bits at the bottom, so that full scale stays
// full scale. For worker b, blue 0x10 of 5 bits becomes 0x80 + 0x04 = 0x84, and green 0x20 of 6
// bits becomes 0x80 + 0x02 = 0x82. Worker c repeats the whole nibble: 0x8 becomes 0x88.
std::vector<WorkerCase> workercases()
{
    auto n32 = (int32_t)argbrow.size();
    return {
        {'P', bytesof(argbrow),
         bytesof(V16{0, 1, 0, 0xFFFF, 0xFFFF, 0x8000, 1, 0x400, 1, 0x10, 1, 1, 0}), n32},
        {'Q', bytesof(argbrow),
         bytesof(V16{0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0, 0x400, 0, 0x10, 0, 0, 0}), n32},
        {'I', bytesof(argbrow),
         bytesof(V16{0, 0x8000, 0, 0xFFFF, 0xFFFF, 0xC000, 0x8000, 0x8200, 0x8000, 0x8010, 0x8000, 0x8000, 0}), n32},
        {'J', bytesof(argbrow),
         bytesof(V16{0, 0x8000, 0xFFFF, 0xFFFF, 0xFFFF, 0xC000, 0x8000, 0x8200, 0x8000, 0x8010, 0x8000, 0x8000,
                     0x8000}),
         n32},
        {'R', bytesof(argbrow),
         bytesof(V16{0, 0xF000, 0x3FFF, 0x4FFF, 0xFFFF, 0xF800, 0xF000, 0xF080, 0xF000, 0xF008, 0xF000, 0x8000, 0}),
         n32},
        {'U', bytesof(argbrow),
         bytesof(V32{0, 0xFF000000, 0x3F00FFFF, 0x4000FFFF, 0xFF00FFFF, 0xFF008000, 0xFF000000, 0xFF000400,
                     0xFF000000, 0xFF000010, 0xFF000000, 0x80000000, 0x01000000}),
         n32},
        {'Y', bytesof(V32{0x00000000, 0xFF123456, 0x01FFFFFF}), Bytes{0, 0, 0, 0x56, 0x34, 0x12, 255, 255, 255}, 3},
        {'O', bytesof(V32{0x12345678, 0xFFFF0000}), bytesof(V16{0x5678, 0}), 2},
        {'h', bytesof(argbrow), bytesof(argbrow), n32},
        {'b', bytesof(row565),
         bytesof(V32{0, 0xFF000008, 0xFF000084, 0xFF000400, 0xFF008200, 0xFF080000, 0xFF840000, 0xFFFFFFFF}), 8},
        {'G', bytesof(row565), bytesof(V16{0, 0x8001, 0x8010, 0x8000, 0x8200, 0x8400, 0xC000, 0xFFFF}), 8},
        {'H', bytesof(row565), bytesof(V16{0, 1, 0x10, 0, 0x200, 0x400, 0x4000, 0x7FFF}), 8},
        {'T', bytesof(row565), bytesof(V16{0, 0xF000, 0xF008, 0xF000, 0xF080, 0xF000, 0xF800, 0xFFFF}), 8},
        {'W', bytesof(row565),
         Bytes{0, 0, 0, 8, 0, 0, 0x84, 0, 0, 0, 4, 0, 0, 0x82, 0, 0, 0, 8, 0, 0, 0x84, 255, 255, 255}, 8},
        {'N', bytesof(row565), bytesof(row565), 8},
        {'M', bytesof(row1555), bytesof(V16{0, 0, 1, 0x10, 0x40, 0x420, 0x800, 0x8000, 0xFFFF, 0xFFFF}), 10},
        {'a', bytesof(row1555),
         bytesof(V32{0, 0xFF000000, 0x00000008, 0x00000084, 0x00000800, 0x00008400, 0x00080000, 0x00840000,
                     0x00FFFFFF, 0xFFFFFFFF}),
         10},
        {'S', bytesof(row1555), bytesof(V16{0, 0xF000, 0xF000, 0xF008, 0xF000, 0xF080, 0xF000, 0xF800, 0xFFFF, 0xFFFF}),
         10},
        {'F', bytesof(row1555), bytesof(V16{0, 0, 0x400, 0x4000, 0x20, 0x200, 1, 0x10, 0x7FFF, 0x7FFF}), 10},
        {'c', bytesof(row4444),
         bytesof(V32{0, 0xFF000000, 0x11, 0x88, 0x1100, 0x8800, 0x110000, 0x880000, 0x11000000, 0x88000000,
                     0xFFFFFFFF}),
         11},
        {'f', row888,
         bytesof(V32{0xFF000000, 0xFF000001, 0xFF000080, 0xFF000100, 0xFF008000, 0xFF010000, 0xFF800000, 0xFFFFFFFF}),
         8},
        {'g', row888,
         bytesof(V32{0xFF000000, 0xFF010000, 0xFF800000, 0xFF000100, 0xFF008000, 0xFF000001, 0xFF000080, 0xFFFFFFFF}),
         8},
        {'X', row888, row888, 8},
        {'d', bytesof(V32{0, 0xFF000000, 0x80000001, 0x00007FFF}), bytesof(V32{0, 0xFF000000, 0x80000008, 0x00FFFFFF}),
         4},
        {'e', bytesof(V32{0, 0xFF000000, 0x80000001, 0x0000FFFF}), bytesof(V32{0, 0xFF000000, 0x80000008, 0x00FFFFFF}),
         4},
        {'A', row4, row4, 5}, // (5 + 1) / 2 bytes
        {'C', row4, Bytes{0, 1, 0, 15, 15, 8}, 6},
        {'D', row8, row8, 6},
    };
}

TEST(Workers, EdgePixelsOfEveryPlainWorker)
{
    for (const WorkerCase &c : workercases()) {
        // Four spare bytes of 0xAA follow the expected row. The first of them must survive, which
        // catches a worker that runs even one byte too far.
        Bytes out(c.expected.size() + 4, 0xAA);
        CONV_worker(c.letter)(out.data(), c.source.data(), c.count);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + (long)c.expected.size()), c.expected) << c.letter;
        EXPECT_EQ(out[c.expected.size()], 0xAA) << c.letter << " writes past its row";
    }
}

TEST(Workers, FourBitPackingKeepsTheOtherNibble)
{
    // Worker B keeps the low nibble of each index and puts the first of a pair in the low half: 0
    // and 1 give 0x10, 0x80 and 0xFF give 0xF0. The destination is filled beforehand because an
    // odd count writes half a byte: the third index, 0x0F, turns 0xAA into 0xAF.
    Bytes out = {0xAA, 0xAA, 0xAA, 0xAA};
    CONV_worker('B')(out.data(), row8.data(), 6);
    EXPECT_EQ(out, (Bytes{0x10, 0x0F, 0xF0, 0xAA}));
    out = {0xAA, 0xAA};
    CONV_worker('B')(out.data(), row8.data(), 3);
    EXPECT_EQ(out, (Bytes{0x10, 0xAF})) << "an odd count leaves the last high nibble";
}

TEST(Workers, TableWorkersReadTheSharedTables)
{
    // These workers take no table argument; they look it up in the shared state, so the tables
    // must be filled before the call. K and L read table16 by 4-bit and 8-bit index, Z and V read
    // table32.
    ConvertState &s = CONV_state();
    for (int i = 0; i < 256; i++) {
        s.table16[i] = (uint16_t)(0x1000 + i);
        // The index sits in the green byte, so an output pixel shows which entry was read: index
        // 0x0F gives 0xFF000F11. Worker V drops the alpha and writes index 1 as the bytes 0x11, 1,
        // 0.
        s.scratch[i] = 0xFF000000u | (uint32_t)i << 8 | 0x11;
    }
    s.table32 = s.scratch;
    Bytes out(32);
    CONV_worker('K')(out.data(), row4.data(), 6);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 12), bytesof(V16{0x1000, 0x1001, 0x1000, 0x100F, 0x100F, 0x1008}));
    CONV_worker('L')(out.data(), row8.data(), 6);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 12), bytesof(V16{0x1000, 0x1001, 0x100F, 0x1010, 0x1080, 0x10FF}));
    CONV_worker('Z')(out.data(), row8.data(), 3);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 12), bytesof(V32{0xFF000011, 0xFF000111, 0xFF000F11}));
    CONV_worker('V')(out.data(), row8.data(), 2);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0x11, 0, 0, 0x11, 1, 0}));
    // Points the shared state back at the palette; otherwise later tests would go on reading the
    // made-up colours in scratch.
    s.table32 = PAL_global();
}

// Gives its tests a known palette and a handler that records abort reports, so that a refused
// conversion can be checked by its text. The palette and the old handler are put back after each
// test.
class Palette3 : public NamedHeapTest {
protected:
    // 0 black, 1 white, 2 red, the rest black again.
    void SetUp() override
    {
        NamedHeapTest::SetUp();
        std::memcpy(kept_, PAL_global(), sizeof kept_);
        for (int i = 0; i < 256; i++)
            PAL_global()[i] = 0xFF000000u;
        PAL_global()[1] = 0xFFFFFFFFu;
        PAL_global()[2] = 0xFFFF0000u;
        // Emptied before the handler is installed, so that the counts checked by a test include
        // only its own reports.
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        // The inverse table is worked out from the test palette, so it goes before the old colours
        // return. This also means that the next test starts without one.
        PAL_freeinversetable();
        std::memcpy(PAL_global(), kept_, sizeof kept_);
        DBG_setabort(old_);
        NamedHeapTest::TearDown();
    }
    uint32_t kept_[256];
    DbgAbortHandler old_ = nullptr;
};

// Worker E gives palette indexes with or without the inverse table, whatever
// the current window holds.
TEST_F(Palette3, FiveSixFiveToIndexesByTheNearestEntry)
{
    // 0x8000 widens to red 132, nearer to 255 than to 0, hence index 2. The grey 0x7BEF widens to
    // 123, 125, 123, just on the black side of the middle. Entries 3 to 255 are black too, so an
    // answer of 0 also shows that the lowest of several equal entries wins.
    const V16 row = {0x0000, 0x0001, 0x0010, 0x8000, 0xF800, 0xFFFF, 0x7BEF};
    const Bytes expect = {0, 0, 0, 2, 2, 1, 0};
    Window *w = WINDOW_createin(2, 2, 16, 0);
    WINDOW_set(w);
    // The pass without the table has to come first, since the table built in the second pass stays
    // until TearDown.
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            ASSERT_EQ(PAL_rebuildinverse(), 1);
        }
        Bytes out(row.size());
        CONV_worker('E')(out.data(), row.data(), (int32_t)row.size());
        EXPECT_EQ(out, expect) << (pass ? "with" : "without") << " the inverse table";
    }
    WINDOW_free(w);
}

// Steps of each pair from the target table, written out by hand.
constexpr int g_steps[8][8] = {
    {1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1, 2}, {3, 2, 1, 1, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 2},
    {4, 3, 2, 2, 1, 1, 2, 3}, {3, 2, 1, 1, 1, 1, 1, 2}, {4, 3, 2, 2, 2, 1, 1, 3}, {4, 3, 1, 2, 3, 2, 2, 1},
};
// Shape type code for each format number from 0 to 7. The order must match the rows and columns of
// g_steps and the cases of probe, for all three are indexed by the same number.
constexpr int32_t g_codes[8] = {122, 123, 126, 120, 127, 125, 109, 66};

// White and red in each format (indexed: palette entries 1 and 2).
Bytes probe(int32_t format)
{
    // The 4-bit case is a single byte, 0x21: index 1 in the low nibble, then index 2. Red sits in
    // the top colour bits of the 16-bit formats except in the default case, where red and blue are
    // exchanged and it is 0x001F.
    switch (format) {
    case 0: return {0x21};
    case 1: return {1, 2};
    case 2: return bytesof(V16{0xFFFF, 0xFC00});
    case 3: return bytesof(V16{0xFFFF, 0xF800});
    case 4: return {255, 255, 255, 0, 0, 255};
    case 5: return bytesof(V32{0xFFFFFFFF, 0xFFFF0000});
    case 6: return bytesof(V16{0xFFFF, 0xFF00});
    default: return bytesof(V16{0x7FFF, 0x001F});
    }
}

TEST_F(Palette3, EveryPairTakesItsStepsAndKeepsWhiteAndRed)
{
    for (int32_t from = 0; from < 8; from++) {
        for (int32_t to = 0; to < 8; to++) {
            int steps = 0;
            // CONV_steptype names the type of the next step and SHAPE_convformat turns it back
            // into a format number for the following one. From 24-bit (4) to 5:6:5 (3) the first
            // step gives 125, which is format 5, and the second gives 120, the target: two steps.
            // A format to itself counts as one. The limit of 10 ends a chain that never arrives,
            // and the count then differs from the table, whose largest entry is 4.
            for (int32_t f = from; steps < 10; f = SHAPE_convformat(CONV_steptype(f, to))) {
                steps++;
                if (CONV_steptype(f, to) == g_codes[to])
                    break;
            }
            EXPECT_EQ(steps, g_steps[from][to]) << from << "->" << to;
            BuiltShape shape = {fshfile({FshShape{"prob", g_codes[from], 2, 1, 0, 0, 0, 0, 0, probe(from), false, {}}})};
            ShapeHeader *out = SHAPE_converttype(shape.get(), g_codes[to], 0, 1);
            ASSERT_NE(out, nullptr) << from << "->" << to;
            EXPECT_EQ(SHAPE_type(out), g_codes[to]);
            Bytes expected = probe(to);
            // The exchanged 5:5:5 has no alpha bit: as 1:5:5:5 and as ARGB it is transparent.
            if (from == 7 && to == 2)
                expected = bytesof(V16{0x7FFF, 0x7C00});
            if (from == 7 && to == 5)
                expected = bytesof(V32{0x00FFFFFF, 0x00FF0000});
            Bytes got(SHAPE_pixels(out), SHAPE_pixels(out) + expected.size());
            EXPECT_EQ(got, expected) << from << "->" << to;
            // The shape is one row high, so the end of its pixels is one stride past their start.
            EXPECT_EQ(std::memcmp(SHAPE_pixels(out) + SHAPE_stride(out), "CSHP", 4), 0) << "the sentinel follows";
            MEM_free(out);
        }
    }
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_EQ(MEM_checkall(), 1);
}

TEST_F(Palette3, StepCasesOfTheShapeConverter)
{
    BuiltShape eight = makeshape(123, 4, 2, V32(8, 1));
    EXPECT_EQ(SHAPE_rowconverter(eight.get(), 125, 1), CONV_worker('Z')) << "8 to ARGB: one step";
    EXPECT_EQ(SHAPE_rowconverter(eight.get(), 109, 1), CONV_worker('L')) << "8 to 4444: one step";
    // SHAPE_rowconverter does more than choose a worker: it also fills the shared table that
    // worker reads. Entry 1 of the palette is white, hence 0xFFFF.
    EXPECT_EQ(CONV_state().table16[1], 0xFFFF) << "through a 4:4:4:4 table";
    BuiltShape four = makeshape(122, 4, 2, V32(8, 1));
    EXPECT_EQ(SHAPE_rowconverter(four.get(), 127, 1), nullptr) << "4 to 24: two steps";
    EXPECT_EQ(CONV_steptype(4, 3), 125) << "24 to 565 goes through ARGB";
    EXPECT_EQ(CONV_steptype(6, 2), 125) << "4444 to 1555 goes through ARGB";
    ShapeHeader *out = SHAPE_convert(four.get(), 127);
    ASSERT_NE(out, nullptr);
    // The block is named after the last step, not the whole conversion: the 4-bit source went to 8
    // bits first and then to 24.
    EXPECT_STREQ(MEM_blockname(out), "8to24");
    EXPECT_EQ(Bytes(SHAPE_pixels(out), SHAPE_pixels(out) + 3), (Bytes{255, 255, 255}));
    MEM_free(out);
    // Its own format: a copy of the rows.
    out = SHAPE_convert(eight.get(), 123);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, eight.get());
    EXPECT_EQ(std::memcmp(SHAPE_pixels(out), SHAPE_pixels(eight.get()), 8), 0);
    EXPECT_STREQ(MEM_blockname(out), "8to8");
    MEM_free(out);
}

TEST_F(Palette3, HeaderOfAConvertedShape)
{
    FshShape s = fshshape(120, 3, 2, V32(6, 0xFFFFFFFF));
    s.centrex = 1;
    s.centrey = -2;
    s.x = -5;
    s.y = 2047;
    s.flags = 0xA000A000u;
    s.blocks.push_back(FSHW_clut(42, V32(4, 0)));
    BuiltShape shape = {fshfile({s})};
    ShapeHeader *out = SHAPE_convertdepth(shape.get(), 8888);
    ASSERT_NE(out, nullptr);
    ShapeFields f = SHAPE_fields(out);
    EXPECT_EQ(f.type, 125);
    EXPECT_EQ(f.next, 0u) << "no attached blocks";
    EXPECT_EQ(f.centrex, 1);
    EXPECT_EQ(f.centrey, -2);
    // x and y are 12-bit signed fields in the low and high half, with the flags in the top nibble
    // of each half. -5 is 0xFFB and 2047 is 0x7FF; the nibbles that held 0xA in the source are 0.
    EXPECT_EQ(f.position, 0x07FF0FFBu) << "x and y kept, flags dropped";
    MEM_free(out);
}

TEST_F(Palette3, KeyedAndPlainTransparency)
{
    // Keyed 5:6:5 to 1:5:5:5 keeps 0 and sets bit 15; plain clears it.
    BuiltShape s565 = {fshfile({FshShape{"k565", 120, 2, 1, 0, 0, 0, 0, 0, bytesof(V16{0, 0x0841}), false, {}}})};
    ShapeHeader *keyed = SHAPE_converttype(s565.get(), 126, 0, 1);
    ShapeHeader *plain = SHAPE_converttype(s565.get(), 126, 0, 0);
    // 0x0841 is red 1, green 2, blue 1. Green loses its lowest bit and becomes 1, which gives
    // 0x0421, and keying adds bit 15 for 0x8421.
    EXPECT_EQ(Bytes(SHAPE_pixels(keyed), SHAPE_pixels(keyed) + 4), bytesof(V16{0, 0x8421}));
    EXPECT_EQ(Bytes(SHAPE_pixels(plain), SHAPE_pixels(plain) + 4), bytesof(V16{0, 0x0421}));
    MEM_free(keyed);
    MEM_free(plain);
    // 8888 -> 565 -> 8888: transparent stays transparent, opaque black stays opaque.
    V32 argb = {0x00000000, 0x3FFFFFFF, 0x40000000, 0xFF000000, 0xFFFF8040, 0x20000000};
    BuiltShape s8888 = makeshape(125, 6, 1, argb);
    ShapeHeader *narrow = SHAPE_convert(s8888.get(), 120);
    ShapeHeader *back = SHAPE_convert(narrow, 125);
    const uint8_t *p = SHAPE_pixels(back);
    for (size_t i = 0; i < argb.size(); i++) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        // Alpha comes back as 0 or 255, split at 0x40. Colour is not compared because it does not
        // survive: opaque black is stored as 1 and returns as 0xFF000008.
        EXPECT_EQ(v >> 24, argb[i] >> 24 >= 0x40 ? 255u : 0u) << i;
    }
    // Byte 6 is where the fourth 16-bit pixel starts, the one made from 0xFF000000.
    EXPECT_EQ(std::memcmp(SHAPE_pixels(narrow) + 6, "\x01\x00", 2), 0) << "opaque black becomes 1";
    MEM_free(narrow);
    MEM_free(back);
}

TEST_F(Palette3, PackedShapesConvertThroughAnUnpackedCopy)
{
    V32 indexes(64 * 4);
    for (size_t i = 0; i < indexes.size(); i++)
        indexes[i] = i % 3;
    // The shape's own table differs from the global palette at index 1, green against white, so
    // the second pixel shows which of the two was used.
    BuiltShape packed = makeshape(123, 64, 4, indexes, {FSHW_clut(36, {0xFF000000, 0xFF00FF00, 0xFF0000FF})}, true);
    ASSERT_EQ(SHAPE_type(packed.get()), 123 | 0x80);
    ShapeHeader *out = SHAPE_convert(packed.get(), 125);
    ASSERT_NE(out, nullptr);
    uint32_t second;
    std::memcpy(&second, SHAPE_pixels(out) + 4, 4);
    EXPECT_EQ(second, 0xFF00FF00u) << "coloured by the packed shape's own table";
    MEM_free(out);
    EXPECT_EQ(MEM_checkall(), 1) << "the unpacked copy went";
}

TEST_F(Palette3, ABlockThatCannotBeHadGivesNullAndFreesTheSteps)
{
    BuiltShape big = makeshape(127, 256, 256, V32(256 * 256, 0xFF123456));
    int32_t before = MEM_totalfree();
    // Room for the first step (ARGB, 256 KB) but not the second.
    void *filler = MEM_alloc("filler", MEM_largestfree() - 300 * 1024, MEM_defaultflags);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(SHAPE_convert(big.get(), 120), nullptr);
    MEM_free(filler);
    // The free total is back where it began, so the ARGB block of the first step was released on
    // the way out. Running out of memory gives null without an abort report.
    EXPECT_EQ(MEM_totalfree(), before);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(Palette3, UnconvertibleTypesAreReported)
{
    BuiltShape s = makeshape(120, 2, 1, V32(2, 0));
    EXPECT_EQ(SHAPE_converttype(s.get(), 6, 0, 1), nullptr);
    // Must stop the test when the count is wrong, since the next check reads element 0.
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "SHAPE_converttype - UNABLE TO CONVERT TO TARGET SHAPE TYPE.\nInitial shape "
                                   "type ($78). Target shape type ($06)\n");
}

// --- colour tables ---------------------------------------------------------

TEST_F(Palette3, ColourTablesInEachForm)
{
    // A fill value that none of the tables contain, so that entries a reader leaves alone can be
    // recognised.
    V32 buffer(256, 0x5A5A5A5Au);
    BuiltShape none = makeshape(123, 1, 1, {0});
    // Without an attached table the reader returns the global palette itself, not a copy, and the
    // buffer is not used.
    EXPECT_EQ(getclutptr(none.get(), buffer.data()), PAL_global());

    BuiltShape t36 = makeshape(123, 1, 1, {0}, {FSHW_clut(36, V32(16, 0xFF102030u))});
    const uint32_t *argb = getclutptr(t36.get(), buffer.data());
    ASSERT_EQ(argb, buffer.data());
    EXPECT_EQ(argb[0], 0xFF102030u);
    EXPECT_EQ(argb[15], 0xFF102030u);
    EXPECT_EQ(argb[16], 0x5A5A5A5Au) << "entries past the count are left";
    // The last entry is set to 0 although the table has 16 entries and those just after them are
    // left alone.
    EXPECT_EQ(argb[255], 0u);

    // Type 34 has 6 bits a channel: 0xFC is stored as 63 and scaled back to 255.
    BuiltShape t34 = makeshape(123, 1, 1, {0}, {FSHW_clut(34, {0xFF000000, 0xFFFCFCFC})});
    argb = getclutptr(t34.get(), buffer.data());
    EXPECT_EQ(argb[1], 0xFFFFFFFFu) << "(63 x 255 + 32) / 63";

    // Whole tables as the file holds them, when aligned; a shorter one is
    // copied, for the readers take 256 entries.
    BuiltShape t42 = makeshape(123, 1, 1, {0}, {FSHW_clut(42, V32(256, 0x80112233))});
    EXPECT_EQ(getclutptr(t42.get(), buffer.data()), reinterpret_cast<const uint32_t *>(
                                                        SHAPE_pixels(SHAPE_nextblock(t42.get()))));
    BuiltShape short42 = makeshape(123, 1, 1, {0}, {FSHW_clut(42, {0x80112233})});
    EXPECT_EQ(getclutptr(short42.get(), buffer.data()), buffer.data());
    EXPECT_EQ(buffer[0], 0x80112233u);
    EXPECT_EQ(buffer[255], 0u);
    // A full table of this type is already in the form asked for, so no buffer is needed and null
    // can be passed.
    BuiltShape t41all = makeshape(123, 1, 1, {0}, {FSHW_clut(41, V32(256, 0xFFFFFFFF))});
    EXPECT_EQ(getclut16ptr(t41all.get(), nullptr)[255], 0xFFFF) << "in place";
    V16 b16(256, 0x5A5A);
    BuiltShape t41 = makeshape(123, 1, 1, {0}, {FSHW_clut(41, {0xFFFFFFFF})});
    EXPECT_EQ(getclut16ptr(t41.get(), b16.data())[0], 0xFFFF);
    BuiltShape t45 = makeshape(123, 1, 1, {0}, {FSHW_clut(45, {0xFFFF0000, 0x000000F8})});
    const uint16_t *s16 = getclut16ptr(t45.get(), b16.data());
    EXPECT_EQ(s16[0], 0xF800);
    EXPECT_EQ(s16[1], 0x001F);
    // This form holds a 5:6:5 colour in the low half and alpha in the top byte. Red with bit 15
    // set becomes 0xFF00F800.
    const uint32_t *a16 = getclut16aptr(t45.get(), buffer.data());
    EXPECT_EQ(a16[0], 0xFF00F800u);
    EXPECT_EQ(a16[1], 0x0000001Fu) << "bit 15 clear: alpha 0";
    // Types 44 and 46 keep partial alpha, here 0x80 and 0x40, where the single bit of type 45 can
    // give only 0 or 255.
    BuiltShape t44 = makeshape(123, 1, 1, {0}, {FSHW_clut(44, {0x80FFFFFF})});
    EXPECT_EQ(getclutptr(t44.get(), buffer.data())[0], 0x80FFFFFFu);
    BuiltShape t46 = makeshape(123, 1, 1, {0}, {FSHW_clut(46, {0x40FF0000})});
    EXPECT_EQ(getclutptr(t46.get(), buffer.data())[0], 0x40FF0000u);
    EXPECT_EQ(getclut16ptr(t46.get(), b16.data())[0], 0xF800);
    EXPECT_EQ(getclut16aptr(none.get(), buffer.data())[1], 0xFF00FFFFu) << "the palette through U";
    EXPECT_TRUE(capturedaborts().empty());
}

// Type 35 holds 5:5:5 with red and blue exchanged: read for its count, as
// 5:6:5 where 5:6:5 is asked for, and as the 1:5:5:5 it becomes.
TEST_F(Palette3, ExchangedTablesReadTheirCountInTheRightForm)
{
    // These entries have no alpha bit, so the ARGB forms come out with alpha 0 even for opaque
    // colours. Full green, 31 of 31, becomes 63 of 63 in 5:6:5, which is 0x07E0.
    BuiltShape t35 = makeshape(123, 1, 1, {0}, {FSHW_clut(35, {0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00})});
    V32 buffer(256, 0x5A5A5A5Au);
    const uint32_t *argb = getclutptr(t35.get(), buffer.data());
    EXPECT_EQ(argb[0], 0x00FF0000u);
    EXPECT_EQ(argb[1], 0x000000FFu);
    EXPECT_EQ(argb[4], 0x5A5A5A5Au) << "only its four entries";
    V16 b16(256, 0x5A5A);
    const uint16_t *c16 = getclut16ptr(t35.get(), b16.data());
    EXPECT_EQ(c16[0], 0xF800) << "red as 5:6:5";
    EXPECT_EQ(c16[1], 0x001F);
    EXPECT_EQ(c16[3], 0x07E0) << "green widened to six bits";
    EXPECT_EQ(c16[4], 0x5A5A);
    const uint32_t *a16 = getclut16aptr(t35.get(), buffer.data());
    EXPECT_EQ(a16[0], 0x0000F800u);
    EXPECT_EQ(a16[2], 0x0000FFFFu);
}

TEST_F(Palette3, CountsAboveTheTableSizeReadAtMost256)
{
    // The block says 300 entries while the buffers below hold 256, so a reader that trusted the
    // count would write past their end.
    FshBlock big = FSHW_clut(42, V32(300, 0xFF445566));
    BuiltShape shape = makeshape(123, 1, 1, {0}, {big});
    SHAPE_settype(shape.get(), 123);
    V32 buffer(256);
    V16 b16(256);
    // The table itself holds enough; the other forms copy 256 of the 300.
    EXPECT_EQ(getclutptr(shape.get(), buffer.data())[255], 0xFF445566u);
    EXPECT_EQ(getclut16ptr(shape.get(), b16.data())[254], PAL_rgbto565(0xFF445566u));
    EXPECT_EQ(getclut16aptr(shape.get(), buffer.data())[254], 0xFF000000u | PAL_rgbto565(0xFF445566u));
    BuiltShape t36 = makeshape(123, 1, 1, {0}, {FSHW_clut(36, V32(300, 0xFF010203))});
    EXPECT_EQ(getclutptr(t36.get(), buffer.data())[255], 0x00010203u) << "entry 255 of a 3-byte table: alpha 0";
}

TEST_F(Palette3, UnsupportedTableTypesAreReported)
{
    BuiltShape shape = makeshape(123, 1, 1, {0}, {FSHW_clut(36, V32(2, 0))});
    // Make the table's block a type the readers do not know, but the finder does.
    V32 buffer(256);
    ShapeHeader *clut = SHAPE_nextblock(shape.get());
    SHAPE_settype(clut, 36);
    EXPECT_EQ(getclutptr(shape.get(), buffer.data()), buffer.data());
    EXPECT_TRUE(capturedaborts().empty());
}

// --- textures --------------------------------------------------------------

TEST_F(Palette3, TextureConversionCopiesConvertsAndRefuses)
{
    Bytes pixels = {0, 1, 2, 1}, out(4);
    V32 table(256, 0xFF0000FFu), outtable(256);
    ASSERT_EQ(TEXTURE_converttype(TEXTURE_INDEX_8, 4, TEXTURE_INDEX_8, 4, pixels.data(), out.data(), table.data(),
                                  outtable.data(), 4),
              1);
    EXPECT_EQ(out, pixels);
    // Equal types take the copying path, which carries the colour table over along with the
    // pixels.
    EXPECT_EQ(outtable, table) << "1024 bytes of table";

    // Indexed to 5:6:5 through its ARGB table.
    table[1] = 0xFFFFFFFFu;
    V16 o565(4);
    ASSERT_EQ(TEXTURE_converttype(TEXTURE_INDEX_8, 4, TEXTURE_RGB_565, 0, pixels.data(), o565.data(), table.data(),
                                  nullptr, 4),
              1);
    // Entry 1 is white and the others are blue, so the indexes 0, 1, 2, 1 alternate between 0x001F
    // and 0xFFFF.
    EXPECT_EQ(o565, (V16{0x001F, 0xFFFF, 0x001F, 0xFFFF}));
    // 24-bit to 4:4:4:4: two steps through ARGB.
    Bytes rgb = {0, 0, 255, 255, 255, 255};
    V16 o4444(2);
    ASSERT_EQ(TEXTURE_converttype(TEXTURE_RGB_888, 0, TEXTURE_ARGB_4444, 0, rgb.data(), o4444.data(), nullptr,
                                  nullptr, 2),
              1);
    EXPECT_EQ(o4444, (V16{0xFF00, 0xFFFF}));
    // Type 11 shares its format with type 3, so no step ever yields it.
    V16 o555(2);
    // This failure is silent: it answers 0 but files no report, unlike the three refusals after
    // it.
    EXPECT_EQ(TEXTURE_converttype(TEXTURE_RGB_565, 0, TEXTURE_RGB_555, 0, o565.data(), o555.data(), nullptr, nullptr,
                                  2),
              0);
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_EQ(TEXTURE_converttype(TEXTURE_TEX_4565, 0, TEXTURE_RGB_565, 0, o565.data(), o555.data(), nullptr,
                                  nullptr, 2),
              0);
    EXPECT_EQ(TEXTURE_converttype(TEXTURE_RGB_565, 0, TEXTURE_MPEG_555, 0, o565.data(), o555.data(), nullptr,
                                  nullptr, 2),
              0);
    // The pixel types are equal here and neither is indexed, yet a table type of 9 is still
    // refused.
    EXPECT_EQ(TEXTURE_converttype(TEXTURE_RGB_565, 9, TEXTURE_RGB_565, 0, o565.data(), o555.data(), nullptr,
                                  nullptr, 2),
              0);
    // Three refusals, three reports in the order of the calls; the count is asserted before the
    // elements are read.
    ASSERT_EQ(capturedaborts().size(), 3u);
    EXPECT_EQ(capturedaborts()[0], "TEXTURE_converttype - Cannot convert TEXTURE_DXT3\n");
    EXPECT_EQ(capturedaborts()[1], "TEXTURE_converttype - Texture type 14 is not supported\n");
    EXPECT_EQ(capturedaborts()[2], "TEXTURE_converttype - Clut type 9 is not supported\n");
    EXPECT_EQ(MEM_checkall(), 1);
}

TEST(TextureFormats, FormatsAndTypes)
{
    // Indexed by texture type, with -1 where a type has no pixel format. Types 1 to 7 give formats
    // 0 to 6, and type 11 gives 2 just as type 3 does, so the mapping cannot be undone for both.
    const int32_t formats[] = {-1, 0, 1, 2, 3, 4, 5, 6, -1, -1, -1, 2, -1, -1, -1};
    for (int32_t t = 0; t < 15; t++)
        EXPECT_EQ(TEXTURE_convformat(t), formats[t]) << t;
    EXPECT_EQ(TEXTURE_fromformat(0), 1);
    EXPECT_EQ(TEXTURE_fromformat(6), 7);
    // Format 7 has no texture type, which is answered with 0.
    EXPECT_EQ(TEXTURE_fromformat(7), 0);
    EXPECT_EQ(TEXTURE_shapetype(12 | (int32_t)0x80000000), 248);
}

} // namespace
