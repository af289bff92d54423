// The triangle, quad and filtered mappers: what they draw and where they
// draw nothing, the edge tables' rows and limits, the 8-bit blend, and the
// surfaces' quad mappers' inset.
#include "engine/gfx/texmap.h"

#include "engine/gfx/palette.h"
#include "engine/gfx/windowmap.h"
#include "tests/support/abortcapture.h"
#include "tests/support/shape_builder.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

constexpr int32_t fx(int32_t v)
{
    return v << 16;
}

class TexMap : public MemoryWindowTest {
protected:
    // 64 x 64 indexes, none of them 0 or 255.
    static V32 pattern(int32_t w, int32_t h)
    {
        V32 t;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                t.push_back(1 + (uint32_t)(x * 3 + y * 5) % 250);
        return t;
    }
    static int32_t drawn(const Window *w, uint32_t background)
    {
        int32_t n = 0;
        for (int32_t y = 0; y < w->height; y++)
            for (int32_t x = 0; x < w->width; x++)
                n += windowpixel(w, x, y) != background;
        return n;
    }
};

TEST_F(TexMap, RightTriangleCopiesItsTexels)
{
    V32 tex = pattern(64, 64);
    BuiltShape shape = makeshape(123, 64, 64, tex);
    Window *w = make(64, 64, 8, 0);
    const PolyPoint p[3] = {{0, 0}, {fx(64), fx(64)}, {0, fx(64)}};
    const PolyUV t[3] = {{0, 0}, {fx(64), fx(64)}, {0, fx(64)}};
    SHAPE_maptri(shape.get(), t, p);
    // Row y has y pixels, each the texel under it.
    EXPECT_EQ(drawn(w, 0), 63 * 64 / 2);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < y; x++)
            ASSERT_EQ(windowpixel(w, x, y), tex[(size_t)y * 64 + x]) << x << "," << y;
}

TEST_F(TexMap, TrianglesAlongTheTexturesEdgeReadOnlyItsTexels)
{
    // Steps that leave the texture's edge on rows that run along it: every
    // pixel drawn is still one of the texture's texels.
    BuiltShape shape = makeshape(123, 64, 64, V32(64 * 64, 9));
    const PolyUV t[3] = {{0, 0}, {fx(63), 0}, {0, fx(63)}};
    const struct {
        PolyPoint p[3];
    } cases[] = {
        {{{fx(20), fx(20)}, {fx(200), fx(40)}, {fx(40), fx(200)}}},
        {{{fx(220), fx(10)}, {fx(30), fx(60)}, {fx(180), fx(230)}}},
    };
    for (const auto &c : cases) {
        Window *w = make(240, 240, 8, 0);
        SHAPE_maptri(shape.get(), t, c.p);
        int32_t nines = 0;
        for (int32_t y = 0; y < 240; y++) {
            for (int32_t x = 0; x < 240; x++) {
                uint32_t v = windowpixel(w, x, y);
                ASSERT_TRUE(v == 0 || v == 9) << x << "," << y << ": " << v;
                nines += v == 9;
            }
        }
        EXPECT_GT(nines, 10000);
    }
}

TEST_F(TexMap, DegenerateAndTooWideTrianglesDrawNothing)
{
    BuiltShape shape = makeshape(123, 64, 64, pattern(64, 64));
    const PolyUV t[3] = {{0, 0}, {fx(10), 0}, {fx(5), fx(10)}};
    const struct {
        PolyPoint p[3];
    } cases[] = {
        {{{0, fx(5)}, {fx(30), fx(5)}, {fx(60), fx(5)}}},           // one row
        {{{0, 0}, {fx(20), fx(20)}, {fx(40), fx(40)}}},             // middle on the long edge
        {{{0, 0}, {fx(10), fx(1) / 2}, {fx(20), fx(1) / 2 + 1}}},   // under a pixel tall
        {{{0, 0}, {fx(1600), fx(30)}, {0, fx(60)}}},                // wider than 0x600 pixels
    };
    for (const auto &c : cases) {
        Window *w = make(64, 64, 8, 0);
        SHAPE_maptri(shape.get(), t, c.p);
        EXPECT_EQ(drawn(w, 0), 0) << c.p[1].x;
    }
}

TEST_F(TexMap, TransparentTrianglesLeaveTheKeyOut)
{
    // 255 on an 8-bit window, 0 on a 16-bit one.
    const struct {
        int32_t type, depth;
        uint32_t key, other;
    } cases[] = {{123, 8, 255, 9}, {120, 16, 0, 0x1234}};
    for (const auto &c : cases) {
        V32 tex(64 * 64, c.other);
        for (size_t i = 0; i < tex.size(); i += 2)
            tex[i] = c.key;
        BuiltShape shape = makeshape(c.type, 64, 64, tex);
        Window *w = make(64, 64, c.depth, 7);
        const PolyPoint p[3] = {{0, 0}, {fx(64), fx(64)}, {0, fx(64)}};
        const PolyUV t[3] = {{0, 0}, {fx(64), fx(64)}, {0, fx(64)}};
        SHAPE_maptritrans(shape.get(), t, p);
        uint32_t other = windowpixel(w, 1, 63);
        EXPECT_EQ(windowpixel(w, 0, 63), 7u) << c.depth;
        EXPECT_NE(other, 7u) << c.depth;
        EXPECT_EQ(drawn(w, 7), 992) << c.depth; // the odd columns of rows of y pixels
    }
}

TEST_F(TexMap, QuadOnTheShapesOwnRectangleReproducesIt)
{
    // Texel centres fall on the pixels, so every fraction is 0. A 32-bit
    // shape on a 32-bit window, and an 8-bit one through its colour table
    // on a 5:6:5 window.
    V32 argb;
    for (uint32_t i = 0; i < 48; i++)
        argb.push_back(0xFF000000u | i * 0x050301u);
    BuiltShape wide = makeshape(125, 8, 6, argb);
    V32 idx;
    for (uint32_t i = 0; i < 48; i++)
        idx.push_back(i % 3);
    BuiltShape eight = makeshape(123, 8, 6, idx, {FSHW_clut(42, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF})});
    const PolyUV t[4] = {{0, 0}, {fx(8), 0}, {fx(8), fx(6)}, {0, fx(6)}};
    const PolyPoint p[4] = {{0, 0}, {7, 0}, {7, 5}, {0, 5}};
    Window *w = make(8, 6, 32, 0);
    SHAPE_mapquad(wide.get(), t, p);
    for (int32_t i = 0; i < 48; i++)
        ASSERT_EQ(windowpixel(w, i % 8, i / 8), argb[(size_t)i]) << i;
    const uint32_t c565[3] = {0xF800, 0x07E0, 0x001F};
    w = make(8, 6, 16, 0);
    SHAPE_mapquad(eight.get(), t, p);
    for (int32_t i = 0; i < 48; i++)
        ASSERT_EQ(windowpixel(w, i % 8, i / 8), c565[i % 3]) << i;
}

TEST_F(TexMap, EdgeTablesStepAndClip)
{
    make(8, 1300, 8);
    WINDOW_setclip(0, 3, 8, 1300);
    const struct {
        void (*build)(int32_t *, int32_t, int32_t, int32_t, int32_t);
        int32_t row, rows, x0, x1;
        std::vector<int32_t> want; // rows 0..7
    } cases[] = {
        {buildtablemin, 2, 4, 0, 8, {-7, -7, -7, 2, 4, 6, -7, -7}},  // row 2 above the clip
        {buildtablemax, 2, 4, 0, 8, {-7, -7, -7, 4, 6, 8, -7, -7}},  // a step in
        {buildtablemin, 3, 4, 8, 0, {-7, -7, -7, 6, 4, 2, 0, -7}},   // falling: a step in
        {buildtablemax, 3, 4, 8, 0, {-7, -7, -7, 8, 6, 4, 2, -7}},
        {buildtablemin, 3, 0, 0, 8, {-7, -7, -7, -7, -7, -7, -7, -7}},
    };
    for (const auto &c : cases) {
        std::vector<int32_t> table(8, -7);
        c.build(table.data(), c.row, c.rows, c.x0, c.x1);
        EXPECT_EQ(table, c.want) << c.row << " " << c.x0;
    }
    std::vector<int32_t> fixed(8, -7);
    buildfixedtablemin(fixed.data(), 4, 2, fx(1), fx(3), -1);
    EXPECT_EQ(fixed, (std::vector<int32_t>{-7, -7, -7, -7, fx(2), fx(3), -7, -7}));
    // Runs of more than 1200 rows are reported and write nothing.
    DbgAbortHandler old = DBG_setabort(captureabort);
    capturedaborts().clear();
    std::vector<int32_t> tall(1300, -7);
    buildtablemin(tall.data(), 3, 1201, 0, 8);
    buildfixedtablemin(tall.data(), 3, 1201, 0, 8, 0);
    buildtablemin(tall.data(), 3, 1200, 0, 0);
    DBG_setabort(old);
    ASSERT_EQ(capturedaborts().size(), 2u);
    EXPECT_EQ(capturedaborts()[0], "buildtablemin (linearmapf) - exceeded 1200 max height (1201)\n");
    EXPECT_EQ(capturedaborts()[1], "buildfixedtablemin (linearmapf) - exceeded 1200 max height (1201)\n");
    EXPECT_EQ(tall[1199], 0);
    EXPECT_EQ(tall[1200], -7); // the tables stop at 1200 rows
}

TEST_F(TexMap, QuadRowsPastTheTablesAreNotDrawn)
{
    BuiltShape shape = makeshape(125, 2, 2, V32(4, 0xFFFFFFFF));
    Window *w = make(4, 1300, 32, 0);
    const PolyUV t[4] = {{0, 0}, {fx(1), 0}, {fx(1), fx(1)}, {0, fx(1)}};
    const PolyPoint p[4] = {{0, 0}, {3, 0}, {3, 1299}, {0, 1299}};
    SHAPE_mapquad(shape.get(), t, p);
    EXPECT_NE(windowpixel(w, 2, 1199), 0u);
    EXPECT_EQ(windowpixel(w, 2, 1200), 0u);
}

TEST_F(TexMap, FilteredScalerStretchesAndMirrors)
{
    const V32 four = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040};
    BuiltShape shape = makeshape(125, 4, 1, four);
    const struct {
        int32_t width;
        V32 want;
    } cases[] = {{4, four}, {-4, {four[3], four[2], four[1], four[0]}}};
    for (const auto &c : cases) {
        Window *w = make(4, 1, 32, 0);
        SHAPE_drawfiltered(shape.get(), 0, 0, c.width, 1);
        V32 row = {windowpixel(w, 0, 0), windowpixel(w, 1, 0), windowpixel(w, 2, 0), windowpixel(w, 3, 0)};
        EXPECT_EQ(row, c.want) << c.width;
    }
    // 200 texels to 3 pixels is a scale of 983 and draws; to 2 it is 655.
    BuiltShape wide = makeshape(125, 200, 1, V32(200, 0xFFFFFFFF));
    for (int32_t width : {3, 2}) {
        Window *w = make(4, 1, 32, 0);
        SHAPE_drawfiltered(wide.get(), 0, 0, width, 1);
        EXPECT_EQ(drawn(w, 0), width == 3 ? 3 : 0) << width;
    }
}

TEST_F(TexMap, BlendIntoAnEightBitPixel)
{
    const uint32_t entries[4] = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF800000};
    PAL_setentries32(0, 4, entries);
    for (int32_t i = 4; i < 256; i++) {
        uint32_t e = 0xFF0000FF;
        PAL_setentries32(i, 1, &e);
    }
    PAL_freeinversetable();
    const struct {
        uint8_t under;
        uint32_t argb;
        uint8_t want;
    } cases[] = {
        {1, 0, 1},          // alpha 0 leaves it
        {0, 0x80808080, 2}, // half white over black: grey
        {1, 0xFF800000, 3}, // opaque: the colour itself
        {1, 0x80000000, 2}, // half black over white: grey
    };
    for (const auto &c : cases) {
        uint8_t pixel = c.under;
        SPAN_blend8(&pixel, c.argb);
        EXPECT_EQ(pixel, c.want) << std::hex << c.argb;
    }
}

TEST_F(TexMap, SurfaceQuadsLeaveTheShapesBorderOut)
{
    // The border's texels (99) never reach the window, stretched or not;
    // the transparent form leaves 255 out.
    V32 tex(16 * 16, 99);
    for (int32_t y = 1; y < 15; y++)
        for (int32_t x = 1; x < 15; x++)
            tex[(size_t)y * 16 + x] = (x + y) % 2 ? 255 : 5;
    BuiltShape shape = makeshape(123, 16, 16, tex);
    for (int32_t size : {14, 40}) {
        for (bool transparent : {false, true}) {
            Window *w = make(48, 48, 8, 0);
            const PolyPoint corners[4] = {{2, 2}, {2 + size, 2}, {2 + size, 2 + size}, {2, 2 + size}};
            if (transparent)
                WINDOW_mapquad2(shape.get(), corners);
            else
                WINDOW_mapquad(shape.get(), corners);
            int32_t fives = 0, keys = 0;
            for (int32_t y = 0; y < 48; y++) {
                for (int32_t x = 0; x < 48; x++) {
                    uint32_t v = windowpixel(w, x, y);
                    ASSERT_NE(v, 99u) << size << " at " << x << "," << y;
                    fives += v == 5;
                    keys += v == 255;
                }
            }
            EXPECT_GT(fives, size * size / 3) << size;
            EXPECT_EQ(keys > 0, !transparent) << size;
        }
    }
}

} // namespace
