// Scaled and mirrored shape drawing into memory windows (placements, keys,
// conversions, the clip), and the tile drawer through the recording stub
// driver: tiles, texture alternation, quads and freeing.
#include "engine/shape/shapescale.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/shape/chop.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"
#include "engine/sys/sysinfo.h"
#include "tests/support/heap_zero.h"
#include "tests/support/refz_driver.h"
#include "tests/support/shape_builder.h"
#include "tests/support/window_fixture.h"
#include "tests/support/window_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

// Supplies row reading; the windows come from the base. The draw calls take no window, so they go
// to the current one, which is the last made unless WINDOW_set changes it.
class ScaledTest : public MemoryWindowTest {
protected:
    // Returns all pixels of one row as the window stores them, so a whole row can be compared at
    // once.
    V32 row(const Window *w, int32_t y)
    {
        V32 out;
        for (int32_t x = 0; x < w->width; x++)
            out.push_back(windowpixel(w, x, y));
        return out;
    }
};

// Pixel (x, y) of the shape: red (y mod 31) + 1 and blue x mod 32 in 5:6:5,
// never 0.
uint32_t at(int32_t x, int32_t y)
{
    // The red part runs from 1 to 31 and so fits its five bits. For example at(31, 1) is 2 << 11 |
    // 31 = 0x101F.
    return (uint32_t)(y % 31 + 1) << 11 | (uint32_t)(x & 31);
}

// Builds a 5:6:5 shape in which every pixel tells its own column and row, so that a test can see
// which source pixel landed where.
BuiltShape columns(int32_t width, int32_t height, int32_t centrex = 0, int32_t centrey = 0)
{
    // The builder takes 8-bit channels. Each 5-bit part goes into the top five bits of its
    // channel, red from bit 19 and blue from bit 3, so reducing to 5:6:5 gives back exactly at(x,
    // y).
    V32 argb;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            argb.push_back(0xFF000000u | (at(x, y) >> 11) << 19 | (at(x, y) & 31) << 3);
    FshShape s = fshshape(SHAPE_TYPE_565, width, height, argb);
    s.centrex = centrex;
    s.centrey = centrey;
    return {fshfile({s})};
}

TEST_F(ScaledTest, NegativeSizesMirrorInTheSameColumns)
{
    BuiltShape shape = columns(32, 4);
    Window *w = make(40, 4, 16, 0x5555);
    // The shape still covers columns 4 to 35. A negative width turns the source walk round but
    // does not move the box to the left of x.
    SHAPE_drawscaled(shape.get(), 4, 0, -32, 4);
    V32 r = row(w, 1);
    EXPECT_EQ(r[3], 0x5555u);
    EXPECT_EQ(r[4], at(31, 1)) << "the last column first";
    EXPECT_EQ(r[35], at(0, 1));
    EXPECT_EQ(r[36], 0x5555u);
    // The wh form takes the sizes first and the place last. Height -4 puts source row 3 into
    // window row 0.
    SHAPE_drawscaledwh(32, -4, shape.get(), 4, 0);
    EXPECT_EQ(windowpixel(w, 4, 0), at(0, 3)) << "the last row on top";
    // Twice as wide: each column twice.
    fillwindow(w, 0);
    // The window ends at column 40 of the 64 drawn, so its last column shows source column 39 / 2
    // = 19.
    SHAPE_drawscaled(shape.get(), 0, 0, 64, 4);
    r = row(w, 0);
    EXPECT_EQ(r[0], at(0, 0));
    EXPECT_EQ(r[1], at(0, 0));
    EXPECT_EQ(r[2], at(1, 0));
    EXPECT_EQ(r[39], at(19, 0));
    // A zero size has no pixels to check; these calls only have to come back, without dividing by
    // zero.
    SHAPE_drawscaled(shape.get(), 0, 0, 0, 4);
    SHAPE_drawscaled(shape.get(), 0, 0, 4, 0);
}

// Where each placement puts the shape: the covered box.
TEST_F(ScaledTest, CentresAndPositions)
{
    // The centre is the middle of the shape, and the scaled draws must scale it along with the
    // pixels.
    BuiltShape shape = columns(64, 64, 32, 32);
    Window *w = make(200, 200, 16, 0);
    // Clears the window, draws and returns the smallest box around all pixels that are not 0. It
    // works because the shapes used here hold no 0 pixel.
    auto box = [&](auto draw) {
        fillwindow(w, 0);
        draw();
        // Starts as an inside-out box, so the first pixel found sets all four sides.
        int32_t l = 200, t = 200, r = -1, b = -1;
        for (int32_t y = 0; y < 200; y++)
            for (int32_t x = 0; x < 200; x++)
                if (windowpixel(w, x, y)) {
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
                }
        return V32{(uint32_t)l, (uint32_t)t, (uint32_t)r, (uint32_t)b};
    };
    // At twice the size the centre 32 becomes 64, so the box starts at 100 - 64 = 36 and ends at
    // 36 + 127 = 163.
    EXPECT_EQ(box([&] { SHAPE_drawscaledcentre(shape.get(), 100, 100, 128, 128); }), (V32{36, 36, 163, 163}));
    // Mirroring changes the order of the columns but not the box.
    EXPECT_EQ(box([&] { SHAPE_drawscaledcentrewh(-128, 128, shape.get(), 100, 100); }), (V32{36, 36, 163, 163}));
    // Width 32 is half, so the centre moves to 16 and the box starts at 84. Height 96 is one and a
    // half, so it moves to 48 and the box starts at 52.
    EXPECT_EQ(box([&] { SHAPE_drawscaledtranscentre(shape.get(), 100, 100, 32, 96); }), (V32{84, 52, 115, 147}));
    FshShape placed = fshshape(SHAPE_TYPE_565, 4, 4, V32(16, 0xFFFFFFFFu));
    // The position is not scaled: 8 x 8 at (-2, 10) covers columns -2 to 5 and rows 10 to 17, and
    // the clip removes the first two columns.
    placed.x = -2;
    placed.y = 10;
    BuiltShape at = {fshfile({placed})};
    EXPECT_EQ(box([&] { SHAPE_drawscaledpos(at.get(), 8, 8); }), (V32{0, 10, 5, 17})) << "cut at the clip left";
    EXPECT_EQ(box([&] { SHAPE_drawscaledtransposwh(8, 8, at.get()); }), (V32{0, 10, 5, 17}));
}

TEST_F(ScaledTest, TheClipCutsTheSourceWalk)
{
    BuiltShape shape = columns(32, 4);
    Window *w = make(20, 4, 16, 0);
    // The right and bottom sides are exclusive, so rows 1 and 2 can be drawn while rows 0 and 3
    // must stay 0.
    WINDOW_setclip(0, 1, 20, 3);
    // Five columns lie left of the window, so column 0 shows source column 5 and column 19 shows
    // 24. The row is skipped in the same way: window row 1 shows source row 1.
    SHAPE_drawscaled(shape.get(), -5, 0, 32, 4);
    EXPECT_EQ(windowpixel(w, 0, 1), at(5, 1)) << "from the sixth column";
    EXPECT_EQ(windowpixel(w, 19, 2), at(24, 2));
    EXPECT_EQ(windowpixel(w, 0, 0), 0u);
    EXPECT_EQ(windowpixel(w, 0, 3), 0u);
    fillwindow(w, 0);
    // Three draws that just miss the clip: one starts at its right side, one ends at column -1 and
    // one starts at its bottom.
    SHAPE_drawscaled(shape.get(), 20, 0, 32, 4);
    SHAPE_drawscaled(shape.get(), -32, 0, 32, 4);
    SHAPE_drawscaled(shape.get(), 0, 3, 32, 4);
    EXPECT_EQ(row(w, 1), V32(20, 0)) << "nothing visible";
}

TEST_F(ScaledTest, TransparentPixelsAreLeftOut)
{
    // The background is neither 0 nor a colour drawn here, so a skipped pixel can be told from a
    // written one.
    const uint32_t grey = 0x0842;
    // 5:6:5 onto 5:6:5: the value 0 left out.
    BuiltShape holes = makeshape(SHAPE_TYPE_565, 3, 1, {0xFFFF0000u, 0, 0xFF0000FFu});
    Window *w = make(3, 1, 16, grey);
    SHAPE_drawscaledtrans(holes.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(w, 0), (V32{0xF800, grey, 0x001F}));
    SHAPE_drawscaled(holes.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(w, 0), (V32{0xF800, 0, 0x001F})) << "opaque: every pixel";
    // 8-bit onto 16-bit through the shape's colours, 255 left out.
    FshBlock clut = FSHW_clut(SHAPE_CLUT_8888, V32{0xFF00FF00u, 0xFFFF0000u});
    BuiltShape indexed = makeshape(SHAPE_TYPE_8, 3, 1, {1, 255, 0}, {clut});
    fillwindow(w, grey);
    SHAPE_drawscaledtrans(indexed.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(w, 0), (V32{0xF800, grey, 0x07E0}));
    // 8-bit onto 8-bit through the remap table, remapped 255 left out.
    uint8_t remap[256];
    for (int i = 0; i < 256; i++)
        remap[i] = (uint8_t)(i == 1 ? 255 : i + 10);
    CONV_setremap(remap);
    Window *eight = make(3, 1, 8, 7);
    SHAPE_drawscaledtrans8(indexed.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(eight, 0), (V32{7, 9, 10}));
    SHAPE_drawscaled8(indexed.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(eight, 0), (V32{255, 9, 10}));
    // The remap table is shared by all 8-bit draws, so an identity table is set before going on.
    for (int i = 0; i < 256; i++)
        remap[i] = (uint8_t)i;
    CONV_setremap(remap);
    // The 8-bit workers take 8-bit shapes onto 8-bit windows only.
    fillwindow(eight, 7);
    SHAPE_drawscaled8(holes.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(eight, 0), (V32{7, 7, 7}));
    // Back to the 16-bit window. Its middle pixel is still the grey left by the transparent draw,
    // and an opaque draw that went through would overwrite it.
    WINDOW_set(w);
    SHAPE_drawscaled8(indexed.get(), 0, 0, 3, 1);
    EXPECT_EQ(windowpixel(w, 1, 0), grey);
}

// A shape of another format is converted once and the copy freed; 24-bit
// windows are written three bytes a pixel.
TEST_F(ScaledTest, OtherFormatsAreConvertedOnceAndFreed)
{
    BuiltShape bgr = makeshape(SHAPE_TYPE_888, 2, 1, {0xFFFF0000u, 0xFF00FF00u});
    Window *w = make(4, 1, 16, 0);
    // Measured before the draw; the same figure afterwards proves that the converted copy did not
    // stay on the heap.
    int32_t free = MEM_totalfree();
    SHAPE_drawscaled(bgr.get(), 0, 0, 4, 1);
    EXPECT_EQ(row(w, 0), (V32{0xF800, 0xF800, 0x07E0, 0x07E0}));
    EXPECT_EQ(MEM_totalfree(), free) << "the 5:6:5 copy is freed";
    Window *deep = make(4, 1, 24, 0x777777);
    // The pixels on both sides must keep 0x777777, which shows that the three-byte writes do not
    // spill over the ends of the row.
    SHAPE_drawscaled(bgr.get(), 1, 0, 2, 1);
    EXPECT_EQ(row(deep, 0), (V32{0x777777, 0xFF0000, 0x00FF00, 0x777777}));
    // The alpha of 0x80 has to arrive in the 32-bit window unchanged.
    BuiltShape wide = makeshape(SHAPE_TYPE_8888, 1, 1, {0x80112233u});
    Window *argb = make(3, 1, 32, 0);
    SHAPE_drawscaled(wide.get(), 0, 0, 3, 1);
    EXPECT_EQ(row(argb, 0), V32(3, 0x80112233u));
}

// With the processor detected the opaque draws take the wide copiers: 8-bit
// rows a word at a time, and still three bytes a pixel on 24-bit windows.
// Detection holds for the process, so it runs in one of its own.
TEST_F(ScaledTest, TheWideCopiersOfADetectedProcessor)
{
    // In this style the child process runs the test afresh instead of going on from a fork of the
    // running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child, where a failed EXPECT would not reach the parent. The results are
    // therefore gathered in one bool that becomes the exit code.
    auto drawn = [&] {
        setenv("ZANT_CPU_MHZ", "1000", 1);
        SYS_cpuinfo();
        // Without the flag the wide copiers would not be in use and the checks below would prove
        // nothing, so a missing flag counts as a failure.
        bool ok = SYS_cpudescription()->p6 != 0;
        BuiltShape bgr = makeshape(SHAPE_TYPE_888, 2, 1, {0xFFFF0000u, 0xFF00FF00u});
        Window *deep = make(4, 1, 24, 0x777777);
        SHAPE_drawscaled(bgr.get(), 1, 0, 2, 1);
        ok = ok && row(deep, 0) == V32{0x777777, 0xFF0000, 0x00FF00, 0x777777};
        V32 indexes;
        // 37 is no multiple of 4 and the row starts at column 3, so the copier has to deal with
        // odd bytes besides whole words. The values 1 to 37 show a shift by even one pixel.
        for (uint32_t i = 0; i < 37; i++)
            indexes.push_back(i + 1);
        BuiltShape bytes = makeshape(SHAPE_TYPE_8, 37, 1, indexes);
        Window *eight = make(40, 1, 8, 0);
        SHAPE_drawscaled(bytes.get(), 3, 0, 37, 1);
        V32 r = row(eight, 0);
        return ok && r[2] == 0 && r[3] == 1 && r[39] == 37;
    };
    EXPECT_EXIT(std::exit(drawn() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// --- the tile drawer -------------------------------------------------------

class ChopTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        // The heap has to be up before the driver is opened. Opening may log calls of its own, so
        // the log is emptied last.
        HeapZeroTest::SetUp();
        stub_.control()->texturelimit = 100;
        ASSERT_EQ(stub_.open(), 1);
        stub_.clearlog();
    }
    void TearDown() override
    {
        // The driver is detached while the heap still stands; the base takes the heap down
        // afterwards.
        BLINTH_setdriver(nullptr);
        HeapZeroTest::TearDown();
    }
    // Reading also empties the log, so each check sees just the calls made since the one before.
    std::string log()
    {
        std::string out = stub_.log();
        stub_.clearlog();
        return out;
    }
    HeldStub stub_;
};

// 100 x 70 through 64 x 64 tiles: 64 x 64, 36 x 64, 64 x 6 and 36 x 6 source
// pixels, through textures 0, 1, 0, 1.
TEST_F(ChopTest, TilesAlternateBetweenTheTwoTextures)
{
    ChopTextures *chop = CHOP_create(64, 64, 6, 0);
    ASSERT_NE(chop, nullptr);
    EXPECT_EQ(log(), "talloc 64 64 6 0 0\ntalloc 64 64 6 0 0\n");
    EXPECT_EQ(SHAPE_type(chop->tile), SHAPE_TYPE_8888);
    BuiltShape shape = makeshape(SHAPE_TYPE_565, 100, 70, V32(7000, 0xFFFF0000u));
    // The second column starts at 10 + 64 = 74 and ends at 110, the second row starts at 84 and
    // ends at 90. A part-filled tile is mapped only as far as it is used: 36 / 64 = 0.5625 and 6 /
    // 64 = 0.09375.
    EXPECT_EQ(CHOP_draw(chop, shape.get(), 10, 20, 100, 70), 1);
    EXPECT_EQ(log(), "tupdate 1\nsettexture 1\n"
                     "drawquad 10,20 0,0 74,20 1,0 74,84 1,1 10,84 0,1 ffffffff\n"
                     "tupdate 2\nsettexture 2\n"
                     "drawquad 74,20 0,0 110,20 0.5625,0 110,84 0.5625,1 74,84 0,1 ffffffff\n"
                     "tupdate 1\nsettexture 1\n"
                     "drawquad 10,84 0,0 74,84 1,0 74,90 1,0.09375 10,90 0,0.09375 ffffffff\n"
                     "tupdate 2\nsettexture 2\n"
                     "drawquad 74,84 0,0 110,84 0.5625,0 110,90 0.5625,0.09375 74,90 0,0.09375 ffffffff\n");
    // Stretched twice over: the tiles' corners scaled from the origin given.
    EXPECT_EQ(CHOP_draw(chop, shape.get(), 0, 0, 200, 35), 1);
    EXPECT_NE(log().find("drawquad 128,0 0,0 200,0 0.5625,0 200,32 0.5625,1 128,32 0,1"), std::string::npos);
    // A tile row holds the shape's columns from its band's first.
    const uint8_t *tile = SHAPE_pixels(chop->tile);
    EXPECT_EQ(tile[0] | tile[1] << 8 | tile[2] << 16 | (uint32_t)tile[3] << 24, 0xFFFF0000u);
    BuiltShape nibbles = makeshape(SHAPE_TYPE_4, 4, 4, V32(16, 1));
    // The shape is refused before any texture is filled, which is why the log stays empty.
    EXPECT_EQ(CHOP_draw(chop, nibbles.get(), 0, 0, 4, 4), 0) << "no one-step converter from 4 bits";
    EXPECT_EQ(log(), "");
    EXPECT_EQ(CHOP_free(chop), 1);
    EXPECT_EQ(log(), "tfree 1\ntfree 2\n");
}

TEST_F(ChopTest, WhatCannotBeHadIsGivenBack)
{
    // The second texture fails, so the first one must be released again and the heap must be back
    // at its old level.
    stub_.control()->texturelimit = 1;
    int32_t free = MEM_totalfree();
    EXPECT_EQ(CHOP_create(64, 64, 7, 0), nullptr);
    EXPECT_EQ(log(), "talloc 64 64 7 0 0\ntalloc 64 64 7 0 0\ntfree 1\n");
    EXPECT_EQ(MEM_totalfree(), free);
    EXPECT_EQ(CHOP_create(64, 64, 7, 0x7), nullptr) << "no heap 7";
}

TEST(ChopFree, ABlockWhoseTexturesStayIsKept)
{
    MEM_resetheaps();
    ASSERT_GT(MEM_init(8 << 20), 0);
    HeldStub stub("no_tfree");
    // Just enough for the pair, so creation works and only the release can fail.
    stub.control()->texturelimit = 2;
    ASSERT_EQ(stub.open(), 1);
    ChopTextures *chop = CHOP_create(16, 16, 6, 0);
    ASSERT_NE(chop, nullptr);
    // With no way to free textures the block is kept and 0 returned; freeing it would lose the
    // only record of the texture numbers. That is why chop may still be read below.
    EXPECT_EQ(CHOP_free(chop), 0);
    EXPECT_EQ(chop->texture[0], 1u) << "kept for the next try";
    // The driver goes first, before the heap it was used with is shut down.
    BLINTH_setdriver(nullptr);
    MEM_shutdown();
}

} // namespace
