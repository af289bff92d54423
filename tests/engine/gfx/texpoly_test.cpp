// Textured polygons and the span mappers: each mapper's pixel rules on one
// row, the long-span walk against the plain one, the 8-on-16 count check,
// and the filler's copy, clip, refusals and the non-monotone answer.
#include "engine/gfx/texpoly.h"

#include "engine/gfx/linmap.h"
#include "engine/gfx/spanout.h"
#include "engine/shape/convert.h"
#include "tests/support/abortcapture.h"
#include "tests/support/shape_builder.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

class TexPoly : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        POLY_init();
        uint8_t remap[256], shade[256];
        for (int i = 0; i < 256; i++) {
            remap[i] = (uint8_t)(i + 1);
            shade[i] = (uint8_t)(i / 2);
        }
        remap[4] = 255;
        remap[253] = 254;
        CONV_setremap(remap);
        POLY_setshadetable(shade);
        for (int d = 0; d < 256; d++) {
            xor15_[d] = (uint8_t)(d ^ 15);
            seven_[d] = 7;
        }
        lists_[10] = xor15_;
        lists_[30] = seven_;
        SPAN_setblendtables(lists_);
    }
    void TearDown() override
    {
        uint8_t identity[256];
        for (int i = 0; i < 256; i++)
            identity[i] = (uint8_t)i;
        CONV_setremap(identity);
        SPAN_setblendtables(nullptr);
        MemoryWindowTest::TearDown();
    }
    // Row 0 of the window after the mapper draws the texels (a one-row
    // texture, one texel per pixel) over it.
    V32 maprow(int32_t index, int32_t depth, int32_t type, const V32 &texels, const V32 &under)
    {
        int32_t n = (int32_t)texels.size();
        Window *w = make(n, 1, depth);
        for (int32_t x = 0; x < n; x++)
            setwindowpixel(w, x, 0, under[(size_t)x]);
        BuiltShape shape = makeshape(type, n, 1, texels);
        EXPECT_EQ(POLY_settexture(shape.get()), 1);
        LinmapState *s = LINMAP_state();
        s->du = 0x10000;
        s->dv = 0;
        LINMAP_mapper(index)(0, 0, w->pixels, n);
        V32 row;
        for (int32_t x = 0; x < n; x++)
            row.push_back(windowpixel(w, x, 0));
        return row;
    }
    uint8_t xor15_[256], seven_[256];
    const uint8_t *lists_[256] = {};
};

TEST_F(TexPoly, EightBitModesOnOneRow)
{
    const V32 texels = {10, 255, 254, 4, 253, 30}, under = {100, 101, 102, 103, 104, 105};
    const V32 want[8] = {
        {10, 255, 254, 4, 253, 30},  // copy
        {10, 101, 254, 4, 253, 30},  // 255 left out
        {10, 101, 51, 4, 253, 30},   // 254 shades the pixel
        {10, 101, 254, 4, 253, 30},  // as mode 1
        {11, 0, 255, 255, 254, 31},  // remapped, every pixel
        {11, 0, 102, 103, 254, 31},  // remapped, 255 left out
        {11, 0, 102, 103, 52, 31},   // remapped, 254 shades
        {107, 255, 254, 4, 253, 7},  // the texel's table of the pixel, else the texel
    };
    for (int32_t mode = 0; mode < 8; mode++)
        EXPECT_EQ(maprow(mode, 8, 123, texels, under), want[mode]) << "mode " << mode;
}

TEST_F(TexPoly, SixteenBitModesOnOneRow)
{
    // 5:6:5 texels as the builder writes them from ARGB.
    const V32 argb = {0xFF102040, 0, 0xFFFFFFFF};
    const V32 under = {7, 7, 7};
    const uint32_t c0 = 0x1108, c2 = 0xFFFF;
    const V32 copy = {c0, 0, c2}, keyed = {c0, 7, c2};
    const V32 want[8] = {copy, keyed, keyed, keyed, copy, keyed, keyed, keyed};
    for (int32_t mode = 0; mode < 8; mode++)
        EXPECT_EQ(maprow(8 + mode, 16, 120, argb, under), want[mode]) << "mode " << mode;
}

TEST_F(TexPoly, SixteenBitBilinearBlendsNeighbours)
{
    // Red then blue: halfway each gives half (truncated per lane, alpha 0xFE
    // replacing the pixel); the last texel blends with itself.
    Window *w = make(2, 1, 16);
    BuiltShape shape = makeshape(120, 2, 1, {0xFFFF0000, 0xFF0000FF});
    ASSERT_EQ(POLY_settexture(shape.get()), 1);
    LinmapState *s = LINMAP_state();
    s->du = 0x10000;
    s->dv = 0;
    LINMAP_mapper(11)(0x8000, 0, w->pixels, 2);
    EXPECT_EQ(windowpixel(w, 0, 0), 0x780Fu);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x001Fu);
}

TEST_F(TexPoly, EightOnSixteenModesUseTheColourTable)
{
    uint32_t clut[256] = {};
    clut[1] = 0x80001111;
    clut[2] = 0x7F002222; // top bit of the alpha clear
    clut[3] = 0xFF003333;
    const V32 all = {0x1111, 0x2222, 0x3333}, topbit = {0x1111, 7, 0x3333};
    for (int32_t mode = 0; mode < 8; mode++) {
        Window *w = make(3, 1, 16, 7);
        BuiltShape shape = makeshape(123, 3, 1, {1, 2, 3});
        ASSERT_EQ(POLY_settexture(shape.get()), 1);
        LinmapState *s = LINMAP_state();
        s->clut16 = clut;
        s->du = 0x10000;
        s->dv = 0;
        LINMAP_mapper(16 + mode)(0, 0, w->pixels, 3);
        V32 row = {windowpixel(w, 0, 0), windowpixel(w, 1, 0), windowpixel(w, 2, 0)};
        EXPECT_EQ(row, mode == 0 || mode == 4 ? all : topbit) << "mode " << mode;
    }
}

TEST_F(TexPoly, LongSpansWalkLikeShortOnes)
{
    // A 64 x 64 texture read along slanted lines from each alignment: every
    // pixel is the texel under its own (u, v), short span or long; past the
    // texture's edge, the edge's texel.
    V32 texels;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            texels.push_back((uint32_t)(x * 7 + y * 13) & 255);
    BuiltShape shape = makeshape(123, 64, 64, texels);
    const struct {
        int32_t u, v, du, dv;
    } walks[] = {{0x8000, 0x4000, 0x14000, 0x3000}, {0x3F0000, 0x100000, -0x1C000, 0x9000},
                 {0x20000, 0x3E0000, 0x10000, -0x10000}, {0x123456, 0x034567, 0x2FFF, 0x1FFFF}, {0x3E0000, 0, 0x10000, 0x10000}};
    for (int32_t count : {11, 12, 29}) {
        for (int32_t start = 0; start < 4; start++) {
            for (const auto &wk : walks) {
                Window *w = make(40, 1, 8);
                ASSERT_EQ(POLY_settexture(shape.get()), 1);
                LINMAP_state()->du = wk.du;
                LINMAP_state()->dv = wk.dv;
                LINMAP_mapper(0)(wk.u, wk.v, w->pixels + start, count);
                for (int32_t i = 0; i < count; i++) {
                    int32_t u = std::clamp((wk.u + i * wk.du) >> 16, 0, 63);
                    int32_t v = std::clamp((wk.v + i * wk.dv) >> 16, 0, 63);
                    ASSERT_EQ(windowpixel(w, start + i, 0), texels[(size_t)v * 64 + u])
                        << count << " pixels from " << start << ", pixel " << i;
                }
            }
        }
    }
}

TEST_F(TexPoly, EightOnSixteenRefusesBadCounts)
{
    Window *w = make(4, 1, 16, 7);
    BuiltShape shape = makeshape(123, 4, 1, {1, 2, 3, 4});
    ASSERT_EQ(POLY_settexture(shape.get()), 1);
    uint32_t clut[256] = {};
    LINMAP_state()->clut16 = clut;
    DbgAbortHandler old = DBG_setabort(captureabort);
    capturedaborts().clear();
    linmapuv8_16(0, 0, w->pixels, 8193);
    linmapuv8_16t(0, 0, w->pixels, 0);
    DBG_setabort(old);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0].rfind("linmapuv8_16 - BAD PARMS (0 0 ", 0), 0u) << capturedaborts()[0];
    EXPECT_NE(capturedaborts()[0].find(" 8193)\n"), std::string::npos);
    EXPECT_EQ(windowpixel(w, 0, 0), 7u);
}

class TexPolyFill : public TexPoly {
protected:
    void SetUp() override
    {
        TexPoly::SetUp();
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                texels_.push_back(1 + (uint32_t)(x * 3 + y * 5) % 250);
        shape_ = makeshape(123, 64, 64, texels_);
    }
    uint32_t texel(int32_t x, int32_t y) const { return texels_[(size_t)y * 64 + x]; }
    int32_t square(int32_t mode = 0)
    {
        const PolyUV uvs[4] = {{0, 0}, {64 << 16, 0}, {64 << 16, 64 << 16}, {0, 64 << 16}};
        const PolyPoint points[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        PolyTextured p = {uvs, points, 0, mode};
        return POLY_drawtextured(shape_.get(), 4, &p);
    }
    V32 texels_;
    BuiltShape shape_;
};

TEST_F(TexPolyFill, SquareCopiesTheTextureOneToOne)
{
    Window *w = make(64, 64, 8);
    ASSERT_EQ(square(), 1);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            ASSERT_EQ(windowpixel(w, x, y), texel(x, y)) << x << "," << y;
}

TEST_F(TexPolyFill, ClippedLeftStartsAtTheClipEdge)
{
    Window *w = make(64, 64, 8, 0);
    WINDOW_setclip(20, 8, 64, 64);
    ASSERT_EQ(square(), 1);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            ASSERT_EQ(windowpixel(w, x, y), x < 20 || y < 8 ? 0u : texel(x, y)) << x << "," << y;
}

TEST_F(TexPolyFill, SixteenBitWindowsConvertOrUseTheTable)
{
    // An 8-bit shape keeps its pixels and goes through its colour table; a
    // 32-bit shape is converted to the window's type.
    BuiltShape eight = makeshape(123, 2, 2, {1, 1, 1, 1}, {FSHW_clut(42, {0, 0xFFFF0000})});
    BuiltShape wide = makeshape(125, 2, 2, V32(4, 0xFF0000FF));
    for (const ShapeHeader *s : {eight.get(), wide.get()}) {
        Window *w = make(8, 8, 16);
        const PolyUV uvs[4] = {{0, 0}, {2 << 16, 0}, {2 << 16, 2 << 16}, {0, 2 << 16}};
        const PolyPoint points[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        PolyTextured p = {uvs, points, 0, 0};
        ASSERT_EQ(POLY_drawtextured(s, 4, &p), 1);
        EXPECT_EQ(windowpixel(w, 3, 5), s == eight.get() ? 0xF800u : 0x001Fu);
    }
}

TEST_F(TexPolyFill, RefusalsAndTheNonMonotoneAnswer)
{
    make(64, 64, 8, 0);
    const PolyUV uvs[66] = {};
    PolyPoint many[66];
    for (int i = 0; i < 66; i++)
        many[i] = {i % 2 ? 10 : 0, i};
    const PolyPoint outside[3] = {{70, 0}, {90, 0}, {80, 10}};
    const PolyPoint flatline[3] = {{0, 5}, {10, 5}, {20, 5}};
    // Down to (10, 10), then back up to (20, 0): two spans on row 5.
    const PolyPoint notch[5] = {{0, 0}, {10, 10}, {20, 0}, {20, 20}, {0, 20}};
    const struct {
        const PolyPoint *points;
        int32_t count, mode, want;
    } cases[] = {
        {outside, 3, 0, 0}, {many, 65, 0, 0}, {notch, 5, 8, 0}, {notch, 5, -1, 0},
        {notch, 5, 0, -1},  {flatline, 3, 0, 1}, {notch, 2, 0, 0},
    };
    for (const auto &c : cases) {
        PolyTextured p = {uvs, c.points, 0, c.mode};
        EXPECT_EQ(POLY_drawtextured(shape_.get(), c.count, &p), c.want) << c.count << " mode " << c.mode;
    }
    // No mapper for a 32-bit window.
    make(8, 8, 32);
    PolyTextured p = {uvs, notch, 0, 0};
    EXPECT_EQ(POLY_drawtextured(shape_.get(), 5, &p), 0);
}

TEST_F(TexPolyFill, RowTablesForAnyStrideUpToTheSharedArea)
{
    // A stride of 3 bytes has no fixed table: its rows are built, and a
    // taller texture than the shared area is refused.
    BuiltShape odd = makeshape(123, 3, 5, V32(15, 9));
    ASSERT_EQ(POLY_settexture(odd.get()), 1);
    EXPECT_EQ(LINMAP_state()->rows[4], 12);
    BuiltShape tall = makeshape(123, 3, POLY_SHAREDROWS + 1, V32(3 * (POLY_SHAREDROWS + 1), 9));
    EXPECT_EQ(POLY_settexture(tall.get()), 0);
    const int32_t *rows = POLY_buildrowtable(3, 7);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[6], 18);
    // The same area serves another stride from the start.
    rows = POLY_buildrowtable(5, 2);
    EXPECT_EQ(rows[1], 5);
}

} // namespace
