// The polygon filler and the rounded shapes: clip results, span modes at
// each depth, the winding found from the points, a non-convex outline, and
// the centre, radii and point counts of every mask.
#include "game/fe/draw/flatpoly.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/rounded.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

namespace {

class FlatPoly : public MemoryWindowTest {};

int32_t filled(const Window *w, uint32_t value)
{
    int32_t n = 0;
    for (int32_t y = 0; y < w->height; y++)
        for (int32_t x = 0; x < w->width; x++)
            n += windowpixel(w, x, y) == value ? 1 : 0;
    return n;
}

TEST_F(FlatPoly, ResultsOfClippingAndConvexity)
{
    const struct {
        const char *what;
        std::vector<int32_t> points;
        int32_t result;
        int32_t pixels;
    } cases[] = {
        {"a square", {2, 2, 12, 2, 12, 12, 2, 12}, 1, 100},
        {"the same square wound the other way", {2, 2, 2, 12, 12, 12, 12, 2}, 1, 100},
        {"wholly left of the clip", {-20, 2, -10, 2, -10, 12, -20, 12}, 0, 0},
        {"wholly below", {2, 40, 12, 40, 12, 50}, 0, 0},
        {"a sliver clipped to nothing", {-5, 1, 0, 1, -5, 8}, 0, 0},
        {"crossing the left edge", {-4, 0, 4, 0, 4, 4, -4, 4}, 1, 16},
        {"not convex: a side climbs back up", {0, 0, 8, 8, 16, 0, 16, 16, 0, 16}, -1, -1},
    };
    for (const auto &c : cases) {
        Window *w = make(32, 32, 16, 0);
        const int32_t result = flatpoly(0xFFFFFFFF, (int32_t)c.points.size() / 2, c.points.data(), 0, FLATPOLY_FILL);
        EXPECT_EQ(result, c.result) << c.what;
        if (c.pixels >= 0) {
            EXPECT_EQ(filled(w, 0xFFFF), c.pixels) << c.what;
        }
    }
}

TEST_F(FlatPoly, TheOrientationIsTheFirstNonZeroCrossProduct)
{
    // Points 0..2 are collinear; 3..5 give the winding. A walker of the wrong
    // sense would find the chains crossed and fill nothing.
    const int32_t points[] = {0, 0, 4, 0, 8, 0, 8, 8, 0, 8, 0, 4};
    Window *w = make(16, 16, 16, 0);
    EXPECT_EQ(flatpoly(0xFFFFFFFF, 6, points, 0, FLATPOLY_FILL), 1);
    EXPECT_EQ(filled(w, 0xFFFF), 64);
}

TEST_F(FlatPoly, SpanModesOnOnePixelOfEachDepth)
{
    const struct {
        int32_t bits, mode;
        uint32_t pixel, value, expected;
    } cases[] = {
        {16, FLATPOLY_FILL, 0x0000, 0xF800F800u, 0xF800},
        {16, FLATPOLY_HALVE, 0xFFFF, 0, 0x7BEF},
        {15, FLATPOLY_HALVE, 0x7FFF, 0, 0x3DEF},
        {32, FLATPOLY_HALVE, 0xFFFFFFFFu, 0, 0x7F7F7F7Fu},
        {32, FLATPOLY_FILL, 0, 0xFF123456u, 0xFF123456u},
        {16, FLATPOLY_BLEND, 0x0000, 0x08FFFFFFu, 0x0000},    // alpha below 0x10 keeps the pixel
        {16, FLATPOLY_BLEND, 0x0000, 0xFCFF0000u, 0xF800},    // 0xFC and above writes the colour
        {32, FLATPOLY_BLEND, 0xFF000000u, 0xFCFFFFFFu, 0xFFFFFFFFu},
        {32, FLATPOLY_BLEND, 0xFF000000u, 0x80404040u, 0xFF404040u},
    };
    for (const auto &c : cases) {
        uint32_t pixel = c.pixel;
        flatpoly_span(c.mode, c.bits, (uint8_t *)&pixel, 1, c.value);
        const uint32_t mask = c.bits == 32 ? 0xFFFFFFFFu : 0xFFFFu;
        EXPECT_EQ(pixel & mask, c.expected) << c.bits << " bits, mode " << c.mode;
    }
    uint8_t byte = 9;
    flatpoly_span(FLATPOLY_FILL, 8, &byte, 1, 0x07070707u);
    EXPECT_EQ(byte, 7);
}

class Rounded : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        FEDRAW_initBoxTables();
    }
};

TEST_F(Rounded, CentreAndRadiiOfEachMask)
{
    const struct {
        int32_t mask;
        int32_t cx, cy;
        int32_t points;
        int32_t firstx, firsty; // the first arc point
    } cases[] = {
        {1, 0, 50, 9, 100, 50},    // upper right: from the right end
        {2, 100, 50, 9, 100, 1},   // upper left: from the top end (t(-49.5) = -49)
        {4, 100, 0, 9, 1, 0},      // lower left: from the left end
        {8, 0, 0, 9, 0, 50},       // lower right: from the bottom end
        {3, 50, 50, 17, 100, 50},  // upper half
        {6, 100, 25, 17, 100, 1},  // left half
        {9, 0, 25, 17, 100, 25},   // right half
        {12, 50, 0, 17, 1, 0},     // lower half
        {15, 50, 25, 33, 100, 25}, // whole ellipse
        {0, 0, 0, 1, 0, 0},        // no quarter
        {16, 0, 0, 1, 0, 0},
    };
    for (const auto &c : cases) {
        make(128, 64, 16, 0);
        const uint32_t colours[2] = {0xFFFFFFFFu, 0};
        FEDRAW_roundedBoxFill(c.mask, 0, 0, 100, 50, colours);
        int32_t n = 0;
        const int32_t *p = FEDRAW_shapePoints(&n);
        EXPECT_EQ(n, c.points) << "mask " << c.mask;
        EXPECT_EQ(p[0], c.cx) << "mask " << c.mask;
        EXPECT_EQ(p[1], c.cy) << "mask " << c.mask;
        if (n > 1) {
            EXPECT_EQ(p[2], c.firstx) << "mask " << c.mask;
            EXPECT_EQ(p[3], c.firsty) << "mask " << c.mask;
        }
    }
}

TEST_F(Rounded, QuartersRunCounterClockwiseEachFromThePreviousEnd)
{
    int32_t points[4][16];
    for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(FEDRAW_quarterArc(points[i], 1 << i, 50, 50, 40, 20), 8);
    for (int32_t i = 0; i < 4; i++) {
        const int32_t *end = &points[i][14], *next = points[(i + 1) % 4];
        EXPECT_EQ(end[0], next[0]) << "quarter bit " << (1 << i);
        EXPECT_EQ(end[1], next[1]) << "quarter bit " << (1 << i);
    }
    int32_t none[16];
    FEDRAW_quarterArc(none, 5, 7, 9, 40, 20);
    for (int32_t k = 0; k < 8; k++)
        EXPECT_TRUE(none[2 * k] == 7 && none[2 * k + 1] == 9) << "another bit gives copies of the centre";
}

TEST_F(Rounded, OffScreenShapesFillWhatTheFanCovers)
{
    // An opaque colour blends as a write: the area filled is the shape's.
    const struct {
        int32_t mask;
        int32_t low, high; // pixels filled of a 40 x 20 box
    } cases[] = {
        {8, 500, 700},     // a quarter of an ellipse of radii 40 and 20: about 628
        {3, 500, 700},     // a half, radii 20 and 20: about 628
        {15, 550, 700},    // the whole ellipse, radii 20 and 10: about 628
    };
    for (const auto &c : cases) {
        Window *w = make(96, 64, 16, 0);
        const uint32_t colours[2] = {0xFFFFFFFFu, 0};
        FEDRAW_roundedBoxFill(c.mask, 10, 10, 40, 20, colours);
        const int32_t n = filled(w, 0xFFFF);
        EXPECT_GE(n, c.low) << "mask " << c.mask;
        EXPECT_LE(n, c.high) << "mask " << c.mask;
    }
}

} // namespace
