// 2-D polygon clipping against the current window's clip, winding and the
// fillers' tables, and the pixel operations: the alpha plot, one pixel read
// and written in each depth (and through the driver), the 4-bit blend-table
// blit, the shade table and driver lines.
#include "engine/gfx/poly.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "tests/support/heap_zero.h"
#include "tests/support/refz_driver.h"
#include "tests/support/window_fixture.h"
#include "tests/support/window_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Found by argument lookup, so beside PolyPoint in the global namespace.
static bool operator==(const PolyPoint &a, const PolyPoint &b)
{
    return a.x == b.x && a.y == b.y;
}

static std::ostream &operator<<(std::ostream &out, const PolyPoint &p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

using Points = std::vector<PolyPoint>;

using PolyWindow = MemoryWindowTest;

// All four clippers in turn against the clip (10, 10, 20, 20).
Points clipped(Points in)
{
    // Each clipper takes the address of p and may point it at another list, so the result is read
    // through p with the latest n.
    PolyPoint *p = in.data();
    int32_t n = (int32_t)in.size();
    n = POLY_clipleft(n, &p);
    n = POLY_clipright(n, &p);
    n = POLY_cliptop(n, &p);
    n = POLY_clipbottom(n, &p);
    return Points(p, p + n);
}

// Order counts in the comparison as well as value. In the third case the edge from (16, 18) to (4,
// 14) meets x = 10 at y = 18 - 4 x 6 / 12 = 16, while the edge from (4, 14) back to (10, 15) ends
// on the clip edge and must not add that point twice.
TEST_F(PolyWindow, ClippersCutAtEachEdgeWithoutDuplicates)
{
    make(40, 40, 8);
    WINDOW_setclip(10, 10, 20, 20);
    const struct {
        const char *what;
        Points in, out;
    } cases[] = {
        {"inside: unchanged", {{12, 12}, {18, 12}, {15, 18}}, {{12, 12}, {18, 12}, {15, 18}}},
        {"wholly left: nothing", {{0, 12}, {5, 12}, {3, 18}}, {}},
        {"a vertex on the left edge, its neighbour outside", {{10, 15}, {16, 12}, {16, 18}, {4, 14}},
         {{10, 15}, {16, 12}, {16, 18}, {10, 16}}},
        {"across the left edge", {{4, 12}, {16, 12}, {16, 18}}, {{10, 12}, {16, 12}, {16, 18}, {10, 15}}},
        {"a square over every edge", {{5, 5}, {25, 5}, {25, 25}, {5, 25}}, {{20, 10}, {20, 20}, {10, 20}, {10, 10}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clipped(c.in), c.out) << c.what;
}

TEST_F(PolyWindow, CrossingsAndTheirTextureCoordinates)
{
    make(40, 40, 8);
    // x = 20 is half way along, giving y = 15; y = 12 is a fifth of the way, giving x = 14. A
    // return of 0 means that the crossing adds no new point.
    PolyPoint in = {10, 10}, out = {30, 20}, at;
    EXPECT_EQ(POLY_clipx(&in, &out, &at, 20), 1);
    EXPECT_EQ(at, (PolyPoint{20, 15}));
    EXPECT_EQ(POLY_clipx(&in, &out, &at, 10), 0) << "the inside point itself";
    EXPECT_EQ(POLY_clipy(&in, &out, &at, 12), 1);
    EXPECT_EQ(at, (PolyPoint{14, 12}));
    PolyUV inuv = {0, 0x10000}, outuv = {0x40000, 0x10000}, atuv;
    EXPECT_EQ(POLY_clipxuv(&in, &inuv, &out, &outuv, &at, &atuv, 15), 1);
    EXPECT_EQ(atuv.u, 0x10000);
    EXPECT_EQ(atuv.v, 0x10000) << "equal ends are taken as they are";
    // The texture clippers carry u and v to the crossing.
    WINDOW_setclip(10, 0, 40, 40);
    Points points = {{0, 0}, {20, 0}, {20, 10}};
    std::vector<PolyUV> uvs = {{0, 0}, {0x200000, 0}, {0x200000, 0xA0000}};
    PolyPoint *p = points.data();
    PolyUV *uv = uvs.data();
    // Only (0, 0) lies left of x = 10. It gives way to (10, 0) and (10, 5), both half way along
    // their edges, so 3 points become 4 with u = 0x200000 / 2 and, at (10, 5), v = 0xA0000 / 2.
    int32_t n = POLY_clipleftuv(3, &p, &uv);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(p[0], (PolyPoint{10, 0}));
    EXPECT_EQ(uv[0].u, 0x100000);
    EXPECT_EQ(p[3], (PolyPoint{10, 5}));
    EXPECT_EQ(uv[3].u, 0x100000);
    EXPECT_EQ(uv[3].v, 0x50000);
}

// A star whose every point pokes out of the clip gains a point per edge
// crossing; one that would pass 64 points comes out empty, with nothing
// written past the buffers (the sanitizer build sees any overrun).
TEST_F(PolyWindow, AClippedPolygonNeverOutgrowsTheBuffers)
{
    make(400, 400, 8);
    WINDOW_setclip(100, 0, 400, 400);
    for (int32_t spikes : {20, 40}) {
        Points star;
        for (int32_t i = 0; i < spikes; i++) {
            star.push_back({50, 20 + 10 * i});
            star.push_back({150, 25 + 10 * i});
        }
        PolyPoint *p = star.data();
        // 20 spikes have 20 points inside and 20 outside, and each outside point gives way to two
        // crossings: 20 + 40 = 60. 40 spikes would need 120, so the count must be 0 and not a list
        // cut short at 64.
        int32_t n = POLY_clipleft((int32_t)star.size(), &p);
        EXPECT_EQ(n, spikes == 20 ? 60 : 0) << spikes << " spikes";
    }
}

TEST(PolyMaths, WindingDeltasAndTables)
{
    PolyPoint a = {0, 0}, b = {10, 0}, c = {10, 10}, d = {20, 0};
    EXPECT_LT(POLY_winding(&a, &b, &c), 0) << "clockwise on the screen";
    EXPECT_GT(POLY_winding(&c, &b, &a), 0);
    EXPECT_EQ(POLY_winding(&a, &b, &d), 0) << "collinear";
    // The results are the difference of the whole parts, each rounded down: 3 - 1 = 2, 1 - 1 = 0
    // and -1 - 0 = -1. Subtracting first would give 1 for the first pair.
    EXPECT_EQ(POLY_fixdelta(0x38000, 0x1C000), 2);
    EXPECT_EQ(POLY_fixdelta(0x10000, 0x18000), 0);
    EXPECT_EQ(POLY_fixdelta(-0x8000, 0x8000), -1);
    POLY_init();
    EXPECT_EQ(POLY_recip()[0], 1.0f);
    EXPECT_EQ(POLY_recip()[4], 0.25f);
    EXPECT_FLOAT_EQ(POLY_recip()[1024], 1.0f / 1024);
    const int32_t *rows = POLY_rowtable(16);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[-1], 0) << "each table behind a zero word";
    EXPECT_EQ(rows[3], 48);
    EXPECT_EQ(rows[65], 65 * 16) << "4 x stride + 2 rows";
    EXPECT_EQ(POLY_rowtable(128)[513], 513 * 128);
    EXPECT_EQ(POLY_rowtable(256), nullptr);
    EXPECT_EQ(POLY_rowtable(3), nullptr);
    EXPECT_NE(POLY_edges(), nullptr);
    EXPECT_EQ(POLY_rint(2.5f), 2) << "to even, as the processor rounds";
    EXPECT_EQ(POLY_rint(-1.6f), -2);
    uint8_t table[256], back[256];
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(255 - i);
    POLY_setshadetable(table);
    const uint8_t two[2] = {7, 8};
    POLY_setshadeentries(254, 2, two);
    POLY_setshadeentries(300, 2, two);
    POLY_getshadetable(back);
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[254], 7);
    EXPECT_EQ(back[255], 8);
}

TEST_F(PolyWindow, OnePixelOfEachDepth)
{
    // stored is value cut to the pixel's width, as 0x1FE keeps 0xFE in 8 bits. The 4-bit cases use
    // x = 3 and x = 2 because these share a byte.
    const struct {
        int32_t depth;
        int32_t x;
        uint32_t value, stored;
    } cases[] = {
        {4, 3, 0xA, 0xA}, {4, 2, 0x5, 0x5}, {8, 1, 0x1FE, 0xFE}, {16, 1, 0x1234, 0x1234},
        {24, 1, 0xAABBCCDD, 0xBBCCDD}, {32, 1, 0x80FF0102, 0x80FF0102},
    };
    for (const auto &c : cases) {
        // A new window for each case also brings back the full clip: x = 2 in the second case
        // would read 0 under the 2 x 2 clip set further down.
        Window *w = make(6, 2, c.depth, 0);
        WINDOW_writepixel(c.x, 1, c.value);
        EXPECT_EQ(WINDOW_readpixel(c.x, 1), c.stored) << c.depth;
        EXPECT_EQ(WINDOW_readpixel2(c.x ^ 1, 1), 0u) << c.depth << ": the neighbour kept";
        EXPECT_EQ(WINDOW_readpixel(c.x, 0), 0u);
        WINDOW_setclip(0, 0, 2, 2);
        WINDOW_writepixel2(4, 0, c.value);
        EXPECT_EQ(windowpixel(w, 4 & ~(c.depth == 4 ? 1 : 0), 0), 0u) << "outside the clip: nothing";
        // Stored directly, so that a 0 from the read comes from the clip test and not from an
        // empty pixel.
        setwindowpixel(w, 5, 1, 1);
        EXPECT_EQ(WINDOW_readpixel(5, 1), 0u) << "outside the clip reads 0";
    }
    Window *w = make(2, 1, 24, 0);
    WINDOW_writepixel(0, 0, 0x123456);
    EXPECT_EQ(w->pixels[0], 0x56);
    EXPECT_EQ(w->pixels[2], 0x12) << "lowest byte first";
}

TEST_F(PolyWindow, PlotsBlendByAlpha)
{
    // A 5:6:5 window with pixels takes the 5:6:5 blend.
    make(2, 1, 16, 0);
    // 0x80 in each lane becomes 16, 32 and 16 in 5:6:5, which packs to 0x8000 + 0x400 + 0x10 =
    // 0x8410. The colour goes in at full value and is not scaled by its alpha again.
    POLY_plotalpha(0, 0, 0x80808080u);
    EXPECT_EQ(WINDOW_readpixel(0, 0), 0x8410u);
    POLY_plotalpha(5, 0, 0xFFFFFFFFu);
    // ARGB: opaque writes, clear leaves, the rest over the pixel.
    make(4, 1, 32, 0x80000040u);
    POLY_plotalpha(0, 0, 0xFF102030u);
    POLY_plotalpha(1, 0, 0x00FFFFFFu);
    POLY_plotalpha2(2, 0, 0x80400000u);
    EXPECT_EQ(WINDOW_readpixel(0, 0), 0xFF102030u);
    EXPECT_EQ(WINDOW_readpixel(1, 0), 0x80000040u);
    // alpha 255 - 127 x 127 / 255 = 192; blue 64 x (65536 - 32768) / 65536 = 32.
    EXPECT_EQ(WINDOW_readpixel(2, 0), 0xC0400020u);
    // The setter returns the mode it replaces, and the old mode is put back below because later
    // plots share it. Mode 1 divides the mixed colour by the resulting alpha.
    EXPECT_EQ(POLY_setalphamode(1), 0u);
    POLY_plotalpha(3, 0, 0x80400000u);
    // red (0 + 64 x 128) / 192 = 42, blue (64 x (127 x 128 / 256)) / 192 = 21.
    EXPECT_EQ(WINDOW_readpixel(3, 0), 0xC02A0015u);
    EXPECT_EQ(POLY_setalphamode(0), 1u);
    // The pixel is white but its alpha is 0, so none of the white may show in the result.
    make(1, 1, 32, 0x00FFFFFFu);
    POLY_plotalpha(0, 0, 0x40102030u);
    EXPECT_EQ(WINDOW_readpixel(0, 0), 0x40102030u) << "over a clear pixel: the source";
}

TEST(PolyBlit4, EachNibbleIndexesItsRowOfTheTable)
{
    std::vector<uint8_t> table(16 * 256);
    // The high digit of an entry names the source nibble and the low digit keeps that of the pixel
    // below, so nibble 1 over 0x03 gives 0x13.
    for (int n = 0; n < 16; n++)
        for (int d = 0; d < 256; d++)
            table[(size_t)n * 256 + d] = (uint8_t)(n * 16 + (d & 15));
    const uint8_t source[8] = {0x12, 0x34, 0x56, 0xEE, 0x9A, 0xBC, 0xDE, 0xEE};
    std::vector<uint8_t> dest(2 * 8, 0x03);
    // 3 source bytes make 6 pixels a row; then 1 source byte, the 0xEE, and 2 destination bytes
    // are skipped, which is why each row ends in two untouched 0x03.
    POLY_blit4table(table.data(), source, dest.data(), 3, 2, 1, 2);
    const uint8_t row0[8] = {0x13, 0x23, 0x33, 0x43, 0x53, 0x63, 0x03, 0x03};
    const uint8_t row1[8] = {0x93, 0xA3, 0xB3, 0xC3, 0xD3, 0xE3, 0x03, 0x03};
    EXPECT_EQ(std::memcmp(dest.data(), row0, 8), 0) << "the left pixel from the high nibble";
    EXPECT_EQ(std::memcmp(dest.data() + 8, row1, 8), 0);
    POLY_blit4table(table.data(), source, dest.data(), 0, 2, 0, 0);
    POLY_blit4table(table.data(), source, dest.data(), 3, 0, 0, 0);
    EXPECT_EQ(dest[0], 0x13) << "nothing for no width or height";
}

// Pages without pixels: a pixel is read through a lock and written as a
// one-pixel rectangle without texture or blending, both put back.
TEST(PolyDriverPixels, ReadThroughALockAndWrittenAsARectangle)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    ASSERT_EQ(BLINTH_setvideomode(1, 2, 1), 1);
    BLINTH_window(2);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    ASSERT_NE(lock, nullptr);
    static_cast<uint16_t *>(lock->pixels)[640 * 3 + 2] = 0xBEEF;
    setunlockedpage();
    // Values other than 0, so that the log shows them cleared for the rectangle and then set
    // again.
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BLINTH_setstate(BLINTH_STATE_TEXTURE, 7);
    stub.clearlog();
    EXPECT_EQ(WINDOW_readpixel(2, 3), 0xBEEFu);
    EXPECT_EQ(stub.log(), "lockwindow\nunlockwindow\n");
    stub.clearlog();
    WINDOW_writepixel(4, 5, 0xF800);
    // The quad spans one pixel, (4, 5) to (5, 6). 0xF800 is 31 in the red lane, widened to 31 x 8
    // = 0xF8, with the alpha filled to 0xFF.
    EXPECT_EQ(stub.log(), "getstate 10\ngetstate 1\nsetstate 10 0\nsettexture 0\n"
                          "drawquad 4,5 0,0 5,5 1,0 5,6 1,1 4,6 0,1 fff80000\nsetstate 10 2\nsettexture 7\n");
    stub.clearlog();
    POLY_drawline(-10, 10, 10, 10, 0xFF00FF00u);
    POLY_drawline(3, 3, 3, 3, 1);
    POLY_drawline(700, 0, 800, 0, 1);
    EXPECT_EQ(stub.log(), "drawline\n") << "cut at the clip; nothing for no length or wholly outside";
    *WINDOW_current() = {};
    // The stub is a local, so the driver is detached before it goes out of scope.
    BLINTH_setdriver(nullptr);
}

} // namespace
