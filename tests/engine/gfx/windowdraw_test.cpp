// Drawing surfaces: creation limits and pitches, the clip, colours in each
// format, fills and outlines in memory windows and refz pages (locked, and
// unlocked through the driver with its states put back), the three blits,
// saving and restoring the current window, and the glue.
#include "engine/gfx/windowdraw.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowglue.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/refz_driver.h"
#include "tests/support/shape_builder.h"
#include "tests/support/window_fixture.h"
#include "tests/support/window_pixels.h"
#include "tools/blinthlab/labscenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

// Adds a captured abort handler to the memory-window fixture, so a routine that aborts leaves its
// message to be checked. kept_ has room for a copy of the 256 global palette entries, for tests
// that change or compare them.
class WindowTest : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        // The list of messages outlives a test, so it is emptied before the handler goes in;
        // otherwise a count taken later would include earlier messages.
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        DBG_setabort(old_);
        MemoryWindowTest::TearDown();
    }
    DbgAbortHandler old_ = nullptr;
    uint32_t kept_[256];
};

// A row is 16384 x 2 = 32768 bytes, and 8192 rows come to 256 MiB, so this test makes its own heap
// of 300 MiB instead of using the fixture.
TEST(WindowLimits, LargestWindowIsAccepted)
{
    MEM_resetheaps();
    ASSERT_GT(MEM_init(300 << 20), 0);
    Window *w = WINDOW_createin(16384, 8192, 16, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pitch, 32768);
    WINDOW_free(w);
    MEM_shutdown();
}

TEST_F(WindowTest, RefusedSizesAndPitchesOfEachDepth)
{
    // One past the widest, a negative width, one past the tallest, then a depth that has no
    // format. A refusal is a null return, not an abort.
    EXPECT_EQ(WINDOW_createin(16385, 1, 16, 0), nullptr);
    EXPECT_EQ(WINDOW_createin(-1, 1, 16, 0), nullptr);
    EXPECT_EQ(WINDOW_createin(1, 8193, 16, 0), nullptr);
    EXPECT_EQ(WINDOW_createin(4, 4, 12, 0), nullptr);
    // The pitch is the row's bits in whole bytes, without padding: 3 pixels of 4 bits need 12
    // bits, so 2 bytes, and 3 of 24 bits need 9. Depth 15 keeps bits at 15 but stores 16. The
    // shift is log2 of the storage size, rounded down, less 3, so 24 bits give 4 - 3 = 1 and it
    // cannot serve as a byte size there.
    const struct {
        int32_t width, depth, pitch, type, bits, storage, shift;
    } cases[] = {
        {3, 4, 2, 122, 4, 4, 255}, // log2(4) - 3 in a byte
        {3, 24, 9, 127, 24, 24, 1}, {3, 15, 6, 126, 15, 16, 1},
        {5, 8, 5, 123, 8, 8, 0},   {3, 32, 12, 125, 32, 32, 2}, {2, 4444, 4, 109, 16, 16, 1},
        {3, 0, 6, 120, 16, 16, 1}, // no display depth yet: 16
    };
    for (const auto &c : cases) {
        Window *w = WINDOW_createin(c.width, 1, c.depth, 0);
        ASSERT_NE(w, nullptr) << c.depth;
        EXPECT_EQ(w->pitch, c.pitch) << c.depth;
        EXPECT_EQ(w->type, c.type) << c.depth;
        EXPECT_EQ(w->bits, c.bits) << c.depth;
        EXPECT_EQ(w->storagebits, c.storage) << c.depth;
        EXPECT_EQ(w->shift, c.shift) << c.depth;
        EXPECT_EQ(SHAPE_type(w->shape), c.type);
        EXPECT_EQ(w->pixels, SHAPE_pixels(w->shape));
        WINDOW_free(w);
    }
}

TEST_F(WindowTest, ClipIsClampedToTheWindow)
{
    make(640, 480, 16);
    // Each edge is held to the window separately: -5 becomes 0, and 10000 becomes 640 across and
    // 480 down. w points at the current record itself, so later clip calls show through it.
    WINDOW_setclip(-5, -5, 10000, 10000);
    const Window *w = WINDOW_current();
    EXPECT_EQ(w->clipleft, 0);
    EXPECT_EQ(w->cliptop, 0);
    EXPECT_EQ(w->clipright, 640);
    EXPECT_EQ(w->clipbottom, 480);
    WINDOW_setclip(300, 10, 200, 20);
    EXPECT_EQ(w->clipleft, 300) << "left > right is kept";
    // The float copy of the clip follows the integer one. Entry 0 is the left edge and entry 3 the
    // bottom, so both ends of the array are checked.
    EXPECT_EQ(WINDOW_clipfloats()[0], 300.0f);
    EXPECT_EQ(WINDOW_clipfloats()[3], 20.0f);
    WINDOW_resetclip();
    EXPECT_EQ(w->clipright, 640);
    Window *other = WINDOW_createin(10, 10, 8, 0);
    // Clamps against the size of the window passed in, not of the current one: right 50 becomes 10
    // and top -1 becomes 0 in a 10 x 10 window.
    WINDOW_setcliprect(other, 2, -1, 50, 5);
    EXPECT_EQ(other->clipright, 10);
    EXPECT_EQ(other->cliptop, 0);
    EXPECT_EQ(w->clipright, 640) << "the current window is not touched";
    WINDOW_free(other);
}

TEST_F(WindowTest, ColoursAndPixelsOfEachFormat)
{
    // The palette is global, so the whole of it is saved before entry 3 is changed and copied back
    // at the end; later tests would otherwise match colours against the changed entry.
    std::memcpy(kept_, PAL_global(), sizeof kept_);
    PAL_global()[3] = 0xFF0000FFu;
    // The round trip loses what a format cannot hold. In 5:6:5 red 0xFF becomes 31 and comes back
    // as 0xF8, with the low bits left zero and alpha full, except that pixel 0 comes back as 0
    // with no alpha. 1555 sets its top bit even for alpha 0: 0x8000 + 0x7C00 = 0xFC00. 4444 keeps
    // the high nibbles, so 0x80FF0000 gives 0x8F00. At 8 bits 0xFF0000FE finds entry 3, whose
    // colour is one step away.
    const struct {
        int32_t depth;
        uint32_t argb, pixel, back;
    } cases[] = {
        {565, 0x80FF0000, 0xF800, 0xFFF80000}, {565, 0x00000000, 0x0000, 0x00000000},
        {1555, 0x00FF0000, 0xFC00, 0xFFF80000}, {4444, 0x80FF0000, 0x8F00, 0x80F00000},
        {32, 0x12345678, 0x12345678, 0x12345678}, {24, 0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF},
        {8, 0xFF0000FE, 3, 0xFF0000FF},
    };
    for (const auto &c : cases) {
        Window *w = make(2, 2, c.depth);
        EXPECT_EQ(WINDOW_rgbtopixel(c.argb), c.pixel) << c.depth;
        EXPECT_EQ(WINDOW_pixeltorgb(c.pixel), c.back) << c.depth;
        // Pixel (1, 1) lies one pitch plus one pixel past the start. The pixel size comes from
        // storagebits, since bits is 15 for a 1555 window and would divide to 1.
        EXPECT_EQ(WINDOW_pixeladdress(1, 1), w->pixels + w->pitch + w->storagebits / 8);
        EXPECT_EQ(WINDOW_pixeloffset(1, 0), w->storagebits / 8);
    }
    std::memcpy(PAL_global(), kept_, sizeof kept_);
}

TEST_F(WindowTest, FillsEveryDepthInsideTheClip)
{
    // Values wider than the pixel lose their high bits: 0x1234A5 is stored as 0xA5 at 8 bits, and
    // 0x12347C1F as 0x7C1F at 15.
    const struct {
        int32_t depth;
        uint32_t value, stored;
    } cases[] = {
        {8, 0x1234A5, 0xA5}, {15, 0x12347C1F, 0x7C1F}, {16, 0xF81F, 0xF81F},
        {24, 0x00ABCDEF, 0xABCDEF}, {32, 0x80ABCDEF, 0x80ABCDEF}, {4444, 0xF0F0, 0xF0F0},
    };
    for (const auto &c : cases) {
        Window *w = make(7, 5, c.depth, 0);
        WINDOW_setclip(0, 0, 6, 5);
        // The rectangle starts above the window, and its height counts from there: rows -1, 0 and
        // 1, of which 0 and 1 are seen. Its right side is cut at the clip's 6, so column 6 stays 0
        // although the window has it.
        WINDOW_fillrect(2, -1, 10, 3, c.value);
        for (int32_t y = 0; y < 5; y++) {
            for (int32_t x = 0; x < 7; x++) {
                bool inside = x >= 2 && x < 6 && y < 2;
                ASSERT_EQ(windowpixel(w, x, y), inside ? c.stored : 0u) << c.depth << " at " << x << "," << y;
            }
        }
        WINDOW_setclip(1, 1, 7, 5);
        // Clearing obeys the clip as well: (1, 1) is inside and takes the value, while column 0 is
        // outside and keeps its 0.
        WINDOW_clear(c.stored);
        EXPECT_EQ(windowpixel(w, 1, 1), c.stored);
        EXPECT_EQ(windowpixel(w, 0, 4), 0u);
    }
}

TEST_F(WindowTest, OutlineWithCornersInEitherOrder)
{
    Window *w = make(6, 5, 8, 0);
    // The corners come as bottom right, then top left, and both belong to the outline: columns 1
    // to 4 and rows 0 to 3 are drawn, and the inside stays 0.
    WINDOW_drawrect(4, 3, 1, 0, 9);
    const char *expect[5] = {".####.", ".#..#.", ".#..#.", ".####.", "......"};
    for (int32_t y = 0; y < 5; y++) {
        for (int32_t x = 0; x < 6; x++)
            EXPECT_EQ(windowpixel(w, x, y), expect[y][x] == '#' ? 9u : 0u) << x << "," << y;
    }
}

TEST_F(WindowTest, FreeingTheCurrentWindowLeavesNoneCurrent)
{
    Window *w = WINDOW_createin(4, 4, 16, 0);
    WINDOW_set(w);
    // Freeing must also empty the current record, or the next draw would go through pointers into
    // released memory.
    WINDOW_free(w);
    EXPECT_EQ(WINDOW_current()->shape, nullptr);
    EXPECT_EQ(WINDOW_current()->pixels, nullptr);
}

TEST_F(WindowTest, SaveAndRestoreTheCurrentAndDisplayRecords)
{
    Window *first = make(4, 4, 16);
    Window saved[2];
    // Two records are written: the current window at 0 and the display record at 1. The caller
    // must therefore give room for two.
    WINDOW_save(saved);
    WINDOW_displayrecord()->width = 999;
    make(8, 8, 32);
    WINDOW_restore(saved);
    EXPECT_EQ(WINDOW_current()->shape, first->shape);
    EXPECT_EQ(WINDOW_displayrecord()->width, saved[1].width);
}

TEST_F(WindowTest, BlitsCopyKeyAndBlend)
{
    // The shape is 3 x 1 with centre (1, 0) and position (1, 1). Its bytes are little-endian 5:6:5
    // pixels: 0x0000, 0x1234 and 0x5678. The background 0x1111 equals none of them, so a written 0
    // can be told from a skipped pixel.
    Window *w = make(4, 2, 16, 0x1111);
    BuiltShape shape = {fshfile({FshShape{"blit", 120, 3, 1, 1, 0, 1, 1, 0,
                                          {0x00, 0x00, 0x34, 0x12, 0x78, 0x56}, false, {}}})};
    WINDOW_blitshape(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w, 0, 0), 0u) << "opaque: 0 written";
    EXPECT_EQ(windowpixel(w, 2, 0), 0x5678u);
    fillwindow(w, 0x1111);
    WINDOW_blitkeyed(shape.get(), 1, 0);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x1111u) << "keyed: 0 skipped";
    EXPECT_EQ(windowpixel(w, 2, 0), 0x1234u);
    fillwindow(w, 0x1111);
    WINDOW_blitshapepos(shape.get()); // at its own (1, 1)
    EXPECT_EQ(windowpixel(w, 2, 1), 0x1234u);
    fillwindow(w, 0x1111);
    WINDOW_blitshapecentred(shape.get(), 1, 1); // centre (1, 0) on (1, 1)
    EXPECT_EQ(windowpixel(w, 1, 1), 0x1234u);
    fillwindow(w, 0x1111);
    // The centre (1, 0) goes on (2, 0), so the shape starts at column 1: its 0 there is skipped,
    // and 0x5678 lands on column 3.
    WINDOW_blitkeyedcentred(shape.get(), 2, 0);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x1111u);
    EXPECT_EQ(windowpixel(w, 3, 0), 0x5678u);
}

TEST_F(WindowTest, KeyedIndexesIntoSixteenBitsSkip255)
{
    // Taken before the blits so that the comparison at the end finds a palette entry left changed.
    // This test does not copy it back.
    std::memcpy(kept_, PAL_global(), sizeof kept_);
    Window *w = make(3, 1, 16, 0x1111);
    // For indexed shapes the key is 255, not 0: index 0 is drawn in its table colour, red. The
    // table has two entries, and 255 lies beyond them.
    BuiltShape shape = makeshape(123, 3, 1, {0, 1, 255}, {FSHW_clut(41, {0xFFFF0000, 0xFF00FF00})});
    WINDOW_blitkeyed(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w, 0, 0), 0xF800u);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x07E0u);
    EXPECT_EQ(windowpixel(w, 2, 0), 0x1111u);
    // On an 8-bit window the indexes go in as they are, without the shape's colour table: index 1
    // is stored as 1, and the background 7 shows where 255 was skipped.
    Window *w8 = make(3, 1, 8, 7);
    WINDOW_blitkeyed(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w8, 1, 0), 1u);
    EXPECT_EQ(windowpixel(w8, 2, 0), 7u);
    EXPECT_EQ(std::memcmp(kept_, PAL_global(), sizeof kept_), 0) << "the key entry is put back";
}

TEST_F(WindowTest, BlendMixesPremultipliedColoursByAlpha)
{
    // Half-alpha white (premultiplied), opaque red and a transparent pixel.
    BuiltShape shape = makeshape(125, 3, 1, {0x80808080, 0xFFFF0000, 0x00000000});
    Window *w32 = make(3, 1, 32, 0xFF000000);
    WINDOW_blendshape(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w32, 0, 0), 0xFF808080u) << "0 x 127 / 256 + 128";
    EXPECT_EQ(windowpixel(w32, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(windowpixel(w32, 2, 0), 0xFF000000u);
    // The window is one pixel wide, so the clip drops the other two and only the half-alpha pixel
    // is drawn.
    Window *clear = make(1, 1, 32, 0x00000000);
    WINDOW_blendshape(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(clear, 0, 0), 0x80808080u) << "alpha 0 below takes the source's";
    Window *w16 = make(3, 1, 16, 0x0000);
    WINDOW_drawshape(shape.get(), 0, 0);
    // Each 0x80 keeps its top bits: 16 of 31 for red and blue, 32 of 63 for green, so 0x8000 +
    // 0x0400 + 0x0010 = 0x8410.
    EXPECT_EQ(windowpixel(w16, 0, 0), 0x8410u) << "half grey";
    EXPECT_EQ(windowpixel(w16, 1, 0), 0xF800u);
    Window *w24 = make(1, 1, 24, 0x00FFFFFF);
    WINDOW_blendshape(shape.get(), 0, 0);
    // 255 x 127 / 256 is 126 when rounded down, and 126 + 128 = 254, so white under half-alpha
    // white comes out one step darker.
    EXPECT_EQ(windowpixel(w24, 0, 0), 0x00FEFEFEu) << "255 x 127 / 256 + 128, held at 255";
    BuiltShape packed = makeshape(120, 1, 1, {0xFFFFFFFF});
    Window *w32b = make(1, 1, 32, 0xFF000000);
    WINDOW_blendshapepos(packed.get());
    EXPECT_EQ(windowpixel(w32b, 0, 0), 0xFFFFFFFFu) << "5:6:5 blends as opaque ARGB";
}

// --- flat polygons ---------------------------------------------------------

int64_t painted(const Window *w, uint32_t value)
{
    int64_t n = 0;
    for (int32_t y = 0; y < w->height; y++)
        for (int32_t x = 0; x < w->width; x++)
            n += windowpixel(w, x, y) == value;
    return n;
}

// Gives x, y pairs one after another, starting on the right side. With y growing downwards the
// points run clockwise on the screen, the same way round as the triangle that sense 0 fills below.
std::vector<int32_t> ring(int32_t count, int32_t cx, int32_t cy, double radius)
{
    std::vector<int32_t> p;
    for (int32_t i = 0; i < count; i++) {
        double a = 2 * 3.14159265358979323846 * i / count;
        p.push_back(cx + (int32_t)std::lround(radius * std::cos(a)));
        p.push_back(cy + (int32_t)std::lround(radius * std::sin(a)));
    }
    return p;
}

// Rows from the top point's row to before the bottom one, pixels from the
// left chain to before the right one.
TEST_F(WindowTest, FlatPolygonsFillBetweenTheirChains)
{
    Window *w = make(100, 100, 16, 0);
    const int32_t triangle[6] = {10, 10, 30, 10, 10, 30};
    EXPECT_EQ(WINDOW_drawpoly(0x1234, 3, triangle, 0, 0), 1);
    // Row 10 takes pixels 10 to 29, and each row below takes one fewer, down to a single pixel in
    // row 29. The right edge at x = 30 and the bottom point's row 30 are left out, so polygons
    // that share an edge do not paint it twice.
    EXPECT_EQ(painted(w, 0x1234), 210) << "20 + 19 + ... + 1";
    EXPECT_EQ(windowpixel(w, 29, 10), 0x1234u);
    EXPECT_EQ(windowpixel(w, 30, 10), 0u);
    EXPECT_EQ(windowpixel(w, 10, 30), 0u);
    // The given sense picks which chain is the left one: the other sense of
    // this outline has no row with the chains the right way round.
    fillwindow(w, 0);
    // The return is still 1 with nothing painted: it does not tell whether pixels were changed.
    EXPECT_EQ(WINDOW_drawpoly(0x1234, 3, triangle, 1, 0), 1);
    EXPECT_EQ(painted(w, 0x1234), 0);
    // Sense 0: points 0, 1, 2 lie on one line, so 3, 4, 5 say it.
    const int32_t square[12] = {10, 10, 20, 10, 30, 10, 30, 20, 30, 30, 10, 30};
    EXPECT_EQ(WINDOW_drawpoly(0x4321, 6, square, 0, 0), 1);
    EXPECT_EQ(painted(w, 0x4321), 400);
    // An outline that climbs again is not one span per row.
    const int32_t notch[10] = {10, 50, 30, 50, 30, 70, 20, 55, 10, 70};
    EXPECT_EQ(WINDOW_drawpoly(0x7777, 5, notch, 0, 0), -1);
    EXPECT_EQ(WINDOW_drawpoly(0x7777, 3, triangle, 0, 7), 1) << "an unknown mode fills";
    const int32_t away[6] = {200, 10, 230, 10, 200, 30};
    EXPECT_EQ(WINDOW_drawpoly(0x7777, 3, away, 0, 0), 0) << "wholly outside";
    EXPECT_EQ(WINDOW_drawpoly(0x7777, 2, triangle, 0, 0), 0);
}

// 60 points fit the clippers' buffers with the four they can add; 61 are
// refused.
TEST_F(WindowTest, SixtyPointsAtMost)
{
    Window *w = make(100, 100, 16, 0);
    // The second ring reaches from x = -35 to 45 and from y = 10 to 90, so with the clip set below
    // it is cut at the left, top and bottom.
    std::vector<int32_t> sixty = ring(60, 50, 50, 40), across = ring(60, 5, 50, 40), more = ring(61, 50, 50, 40);
    EXPECT_EQ(WINDOW_drawpoly(0xFFFF, 60, sixty.data(), 0, 0), 1);
    int64_t inside = painted(w, 0xFFFF);
    // The area of a circle of radius 40 is about 5027; the margin of 200 allows for corners
    // rounded to whole pixels and for straight sides.
    EXPECT_NEAR((double)inside, 3.14159 * 40 * 40, 200);
    EXPECT_EQ(windowpixel(w, 50, 50), 0xFFFFu);
    fillwindow(w, 0);
    WINDOW_setclip(0, 20, 100, 80);
    EXPECT_EQ(WINDOW_drawpoly(0xFFFF, 60, across.data(), 0, 0), 1);
    EXPECT_EQ(windowpixel(w, 0, 50), 0xFFFFu);
    EXPECT_EQ(windowpixel(w, 0, 19), 0u);
    fillwindow(w, 0);
    EXPECT_EQ(WINDOW_drawpoly(0xFFFF, 61, more.data(), 0, 0), 0);
    EXPECT_EQ(painted(w, 0xFFFF), 0);
    std::vector<const int32_t *> pointers;
    // Here each point is given by its own pointer to an x, y pair, so entry i points at element 2
    // x i of the flat array.
    for (int32_t i = 0; i < 60; i++)
        pointers.push_back(&sixty[2 * (size_t)i]);
    // The clip was narrowed to rows 20 to 79 above. Without widening it again the ring would lose
    // its top and bottom, and the count could not equal the first one.
    WINDOW_setclip(0, 0, 100, 100);
    EXPECT_EQ(WINDOW_drawpolyptr(0xFFFF, 60, pointers.data(), 0, 0), 1);
    EXPECT_EQ(painted(w, 0xFFFF), inside);
}

TEST_F(WindowTest, PolygonModesOfEachDepth)
{
    const int32_t square[8] = {0, 0, 2, 0, 2, 1, 0, 1};
    // Mode 1 halves each field by itself: 0xFFFF holds 31, 63 and 31, which become 15, 31 and 15,
    // packed as 0x7BEF. At 32 bits the alpha is halved too. Mode 2 at 15 bits stores 16 in each
    // field and sets the top bit: 0x8000 + 0x4000 + 0x0200 + 0x0010 = 0xC210.
    const struct {
        int32_t depth, mode;
        uint32_t colour, under, expect;
    } cases[] = {
        {8, 0, 0x1FE, 0, 0xFE},
        {16, 0, 0x1234, 0, 0x1234},
        {32, 0, 0x80FF0000u, 0, 0x80FF0000u},
        {16, 1, 0, 0xFFFF, 0x7BEF},
        {15, 1, 0, 0x7FFF, 0x3DEF},
        {32, 1, 0, 0xFFFFFFFFu, 0x7F7F7F7Fu},
        {8, 1, 0, 9, 9},         // the darkening table: each index to itself until filled
        {16, 2, 0x80808080u, 0, 0x8410},
        {15, 2, 0x80808080u, 0, 0xC210},
        {32, 2, 0x80808080u, 0xFFFFFFFFu, 0x7F7F7F7Fu},
        {24, 0, 0x123456, 0x777777, 0x777777}, // not a depth the filler draws
    };
    for (const auto &c : cases) {
        Window *w = make(2, 1, c.depth, c.under);
        WINDOW_drawpoly(c.colour, 4, square, 0, c.mode);
        EXPECT_EQ(windowpixel(w, 1, 0), c.expect) << c.depth << " mode " << c.mode;
    }
}

// On a page without pixels: a fan with 32-bit indexes under state 70 = 4,
// every state put back; mode 1 blends black at half alpha.
class UnlockedPolygons : public HeapZeroTest {};

TEST_F(UnlockedPolygons, AreDriverFans)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    const int32_t codes[4] = {2, 10, 1, 70};
    // Each starting value differs from what the polygon sets in modes 0 and 1, so a state that is
    // not put back shows. In code order they are 2, 1, 5 and 2, against 0, 0 or 2, 0 and 4.
    const intptr_t before[4] = {2, 1, 5, 2};
    for (int i = 0; i < 4; i++)
        BLINTH_setstate(codes[i], before[i]);
    setunlockedpage();
    const int32_t quad[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    for (int32_t mode : {0, 1, 2}) {
        stub.clearlog();
        EXPECT_EQ(WINDOW_drawpoly(0xFF00FF00u, 4, quad, 0, mode), 1);
        // Mode 2 sets no state 10 and draws with the value already there, yet that state is still
        // read before and written back after, as in the other modes.
        std::string blend = mode == 0 ? "setstate 10 0\n" : mode == 1 ? "setstate 10 2\n" : "";
        // The order is part of the check: read, set, draw, put back. State 70 wraps just the fan
        // and returns to 2 before the other three. Four points make two triangles, hence the 2
        // after drawtrifan.
        EXPECT_EQ(stub.log(), "getstate 2\ngetstate 10\ngetstate 1\nsetstate 2 0\n" + blend +
                                  "setstate 1 0\ngetstate 70\nsetstate 70 4\ndrawtrifan 2\nsetstate 70 2\n"
                                  "setstate 2 2\nsetstate 10 1\nsetstate 1 5\n")
            << mode;
    }
    const int32_t many[2 * 64] = {};
    EXPECT_EQ(WINDOW_drawpoly(0, 2, quad, 0, 0), 0);
    // Every one of the 65 pointers leads to a valid pair, so the refusal comes from the count
    // alone.
    const int32_t *pointers[65] = {};
    for (int32_t i = 0; i < 65; i++)
        pointers[i] = many;
    EXPECT_EQ(WINDOW_drawpolyptr(0, 65, pointers, 0, 0), 0) << "more than the 64 it copies";
    *WINDOW_current() = {};
    // The current record and the driver are global, while the stub is local to the test, so both
    // are reset before it goes out of scope.
    BLINTH_setdriver(nullptr);
}

TEST_F(WindowTest, ByteRoutinesAndGlue)
{
    uint8_t b[4] = {};
    EXPECT_EQ(WINDOW_putbe(b, 0x123456, 3), b + 3);
    EXPECT_EQ(WINDOW_getbe(b, 3), 0x123456u);
    // The bytes are now 0x12, 0x34, 0x56; reading two of them from the low end gives 0x3412.
    EXPECT_EQ(WINDOW_getle(b, 2), 0x3412u);
    WINDOW_putle(b, 0xABCD, 2);
    EXPECT_EQ(b[0], 0xCD);
    movevideowindow();
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "movevideowindow - STUBBED.  REQUIRES LIBRARY WORK.\n");
    uint8_t table[256];
    // Flipping the lowest bit swaps neighbouring indexes, so entry 4 becomes 5 and a table that
    // was not taken over would show 4.
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(i ^ 1);
    PAL_setvgacopy(table);
    EXPECT_EQ(CONV_remaptable()[4], 5);
    // The copy outlives the test, so the table that maps each index to itself is put in at the
    // end.
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)i;
    PAL_setvgacopy(table);
}

// --- driver pages ----------------------------------------------------------

class RefzPageTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        ASSERT_GT(MEM_init(8 << 20), 0);
        std::string error;
        ASSERT_TRUE(LAB_open(GetParam(), &error)) << error;
        BLINTH_window(2);
        BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFF000000u);
        BLINTH_clearwindow();
    }
    void TearDown() override
    {
        WINDOW_setnone();
        LAB_close();
        MEM_shutdown();
    }
};

TEST_P(RefzPageTest, FillOfALockedPage)
{
    ASSERT_EQ(WINDOW_hidden(), 1);
    const Window *w = WINDOW_current();
    ASSERT_NE(w->pixels, nullptr);
    EXPECT_EQ(w->bits, GetParam());
    // Covers columns 10 to 39 and rows 20 to 24. The checks below take the two opposite corners,
    // then the pixel just below and the one just right of the last corner.
    WINDOW_fillrect(10, 20, 30, 5, WINDOW_rgbtopixel(0xFFFF0000u));
    WINDOW_pageflip();
    EXPECT_EQ(WINDOW_current()->pixels, nullptr) << "the flip lets the page go";
    ImagePicture shown = LAB_capture(1);
    EXPECT_EQ(shown.argb[20 * 640 + 10], 0xFFFF0000u);
    EXPECT_EQ(shown.argb[24 * 640 + 39], 0xFFFF0000u);
    EXPECT_EQ(shown.argb[25 * 640 + 39], 0xFF000000u);
    EXPECT_EQ(shown.argb[24 * 640 + 40], 0xFF000000u);
}

// Not locked: the fill is a driver quad, read back with the driver's readrect.
TEST_P(RefzPageTest, FillOfAnUnlockedPageIsReadBack)
{
    ASSERT_EQ(WINDOW_display(), 1);
    // The record is copied before the window is let go, then put back with null pixels, so the
    // page's size and format stay but there is no memory to write to, and the fill must go through
    // the driver.
    Window page = *WINDOW_current();
    WINDOW_setnone();
    page.driverwindow = 2;
    page.pixels = nullptr;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, 640, 480);
    BLINTH_window(2);
    // The fill takes a pixel of the page's own format, not ARGB: both values are full green.
    uint32_t value = GetParam() == 16 ? 0x07E0u : 0xFF00FF00u;
    WINDOW_fillrect(5, 6, 4, 3, value);
    int32_t bytes = GetParam() / 8;
    std::vector<uint8_t> out((size_t)6 * 5 * bytes);
    // Reads the 4 x 3 fill with a border of one pixel, starting at (4, 5). The fill therefore lies
    // at columns 1 to 4 and rows 1 to 3 of the copy, and the border shows any spill.
    ASSERT_EQ(BLINTH_readrect(4, 5, 6, 5, out.data()), 1);
    for (int32_t y = 0; y < 5; y++) {
        for (int32_t x = 0; x < 6; x++) {
            // Starts at zero because just two bytes are copied in at 16 bits.
            uint32_t v = 0;
            std::memcpy(&v, out.data() + (size_t)(y * 6 + x) * bytes, (size_t)bytes);
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            uint32_t black = GetParam() == 16 ? 0 : 0xFF000000u;
            EXPECT_EQ(v, inside ? value : black) << x << "," << y;
        }
    }
}

// A page without pixels as the current window (refz's hidden page).
void unlockedhidden()
{
    ASSERT_EQ(WINDOW_hidden(), 1);
    Window page = *WINDOW_current();
    WINDOW_setnone();
    // Null pixels are what send the drawing routines to the driver; the rest of the record stays
    // as the hidden page gave it.
    page.pixels = nullptr;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, 640, 480);
    BLINTH_window(2);
}

// Mode 1 on a page without pixels: black at half alpha over white.
TEST_P(RefzPageTest, DarkenedPolygonOfAnUnlockedPage)
{
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFFFFFFFFu);
    BLINTH_clearwindow();
    unlockedhidden();
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    const int32_t quad[8] = {10, 10, 50, 10, 50, 30, 10, 30};
    // The darkened polygon is covered by an opaque one of the same outline. A blend state left
    // over from mode 1 would let the page show through the green.
    ASSERT_EQ(WINDOW_drawpoly(0xFFFF0000u, 4, quad, 0, 1), 1);
    ASSERT_EQ(WINDOW_drawpoly(0xFF00FF00u, 4, quad, 0, 0), 1);
    WINDOW_setnone();
    ImagePicture page = LAB_capture();
    EXPECT_EQ(page.argb[20 * 640 + 20], 0xFF00FF00u) << "mode 0: the colour, opaque";
    // A second place, still white, since the first was painted over. The page has to be made
    // current again after the capture.
    const int32_t half[8] = {100, 10, 150, 10, 150, 30, 100, 30};
    unlockedhidden();
    WINDOW_drawpoly(0xFFFF0000u, 4, half, 0, 1);
    WINDOW_setnone();
    uint32_t grey = LAB_capture().argb[20 * 640 + 120];
    // The margin is for the 16-bit page: 15 of 31 widens to 123, four below 127.
    EXPECT_NEAR((double)(grey & 255), 127, 4) << std::hex << grey;
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_BLEND), 0) << "put back";
}

INSTANTIATE_TEST_SUITE_P(Depths, RefzPageTest, ::testing::Values(16, 32));

// A 5:6:5 shape drawn through the tiles onto a page without pixels reads
// back as the same shape blitted into a memory window.
TEST(UnlockedRefzPage, TiledShapesEqualMemoryBlits)
{
    MEM_resetheaps();
    ASSERT_GT(MEM_init(8 << 20), 0);
    std::string error;
    ASSERT_TRUE(LAB_open(16, &error)) << error;
    LAB_clear(0xFF000000u);
    V32 argb;
    // Spreads the colours so that neighbouring pixels differ; a tile that is shifted, swapped or
    // missing then changes the picture.
    for (uint32_t i = 0; i < 100 * 70; i++)
        argb.push_back(0xFF000000u | (i * 2654435761u >> 8));
    BuiltShape shape = makeshape(SHAPE_TYPE_565, 100, 70, argb);
    unlockedhidden();
    WINDOW_blitshape(shape.get(), 13, 17);
    WINDOW_setnone();
    ImagePicture page = LAB_capture();
    Window *memory = WINDOW_createin(640, 480, 16, 0);
    WINDOW_set(memory);
    fillwindow(memory, 0);
    WINDOW_blitshape(shape.get(), 13, 17);
    int64_t different = 0;
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++) {
            uint32_t p = windowpixel(memory, x, y), r = p >> 11, g = p >> 5 & 63, b = p & 31;
            // Widens each field to 8 bits by repeating its top bits at the bottom, so 31 becomes
            // 248 + 7 = 255. The background is 0 in memory and black on the page, so the pixels
            // around the shape must agree too.
            uint32_t expect = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
            different += page.argb[(size_t)y * 640 + x] != expect;
        }
    EXPECT_EQ(different, 0);
    WINDOW_setnone();
    WINDOW_free(memory);
    LAB_close();
    MEM_shutdown();
}

TEST(UnlockedPage, FillsAndBlitsPutTheSevenStatesBack)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    const int32_t codes[7] = {40, 2, 1, 56, 10, 12, 6};
    // Apart from state 10 in the blend case, these differ from the values that the drawing sets,
    // so a missing write at the end is seen.
    const intptr_t before[7] = {3, 2, 5, 9, 2, 1, 4};
    for (int i = 0; i < 7; i++)
        BLINTH_setstate(codes[i], before[i]);
    setunlockedpage();
    stub.clearlog();
    WINDOW_fillrect(1, 2, 3, 4, 0xF800);
    std::string expect;
    for (int c : codes)
        expect += "getstate " + std::to_string(c) + "\n";
    // Just state 10 varies: 1 for the fill, and 0, 1 and 2 for the plain, keyed and blended blits
    // below.
    const char *set = "setstate 40 7\nsetstate 2 0\nsetstate 1 0\nsetstate 56 0\nsetstate 10 %d\nsetstate 12 0\n"
                      "setstate 6 0\n";
    char line[256];
    std::snprintf(line, sizeof line, set, 1);
    expect += line;
    // The corners run round the rectangle: 1 + 3 = 4 across and 2 + 4 = 6 down, each followed by
    // its 0 or 1 texture pair. The 5:6:5 value 0xF800 is given to the driver as ARGB fff80000.
    expect += "drawquad 1,2 0,0 4,2 1,0 4,6 1,1 1,6 0,1 fff80000\n";
    for (int i = 0; i < 7; i++)
        expect += "setstate " + std::to_string(codes[i]) + " " + std::to_string(before[i]) + "\n";
    EXPECT_EQ(stub.log(), expect);
    for (int32_t blend = 0; blend < 3; blend++) {
        BuiltShape shape = makeshape(120, 2, 2, V32(4, 0xFFFFFFFF));
        stub.clearlog();
        if (blend == 0)
            WINDOW_blitshape(shape.get(), 0, 0);
        else if (blend == 1)
            WINDOW_blitkeyed(shape.get(), 0, 0);
        else
            WINDOW_blendshape(shape.get(), 0, 0);
        std::snprintf(line, sizeof line, set, blend);
        // Looks just for the block of settings, as a blit's log may hold other driver calls around
        // it.
        EXPECT_NE(stub.log().find(line), std::string::npos) << blend;
    }
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(BLINTH_getstate(codes[i]), before[i]) << codes[i];
    *WINDOW_current() = {};
    BLINTH_setdriver(nullptr);
}

} // namespace
