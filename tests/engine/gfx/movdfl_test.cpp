// The 1:1 shape mover and the shape drawer: clipping, the transparent and
// opaque row tables, conversions on the way (one step staged, more steps or
// wide rows converted whole), and windows made over shapes.
#include "engine/gfx/movdfl.h"

#include "engine/gfx/palette.h"
#include "engine/gfx/shapedraw.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/gfx/windowglue.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/shape_builder.h"
#include "tests/support/window_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

// Runs the drawers on a heap of its own with a known palette. Palette, remap table and abort
// handler are process-wide, so SetUp saves or replaces them and TearDown puts them back for the
// next test.
class MoverTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        std::memcpy(kept_, PAL_global(), sizeof kept_);
        // A grey ramp lets an expected colour be read off the index: 9 becomes 0xFF090909.
        for (int i = 0; i < 256; i++)
            PAL_global()[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        // The current window is dropped before the loop frees it, and the windows go before the
        // base class ends the heap.
        WINDOW_setnone();
        for (Window *w : made_)
            WINDOW_free(w);
        std::memcpy(PAL_global(), kept_, sizeof kept_);
        // One test installs its own remap table, so the identity mapping is put back here.
        uint8_t identity[256];
        for (int i = 0; i < 256; i++)
            identity[i] = (uint8_t)i;
        PAL_setvgacopy(identity);
        DBG_setabort(old_);
        HeapZeroTest::TearDown();
    }
    // Makes a filled window current and records it for TearDown, so tests must not free it
    // themselves. A second call changes the current window but leaves the earlier one alive.
    Window *make(int32_t w, int32_t h, int32_t depth, uint32_t fill)
    {
        Window *win = WINDOW_createin(w, h, depth, 0);
        made_.push_back(win);
        fillwindow(win, fill);
        WINDOW_set(win);
        return win;
    }
    std::vector<Window *> made_;
    uint32_t kept_[256];
    DbgAbortHandler old_ = nullptr;
};

// Gives n values rising by one. The default base of 1 keeps 0 free to mean an untouched window
// pixel.
V32 ramp(int32_t n, uint32_t base = 1)
{
    V32 v((size_t)n);
    for (int32_t i = 0; i < n; i++)
        v[(size_t)i] = base + (uint32_t)i;
    return v;
}

// The shape's rows hold 1 to 8 and 9 to 16. At x = -5 the first five columns are cut, so 6, 7, 8
// land on columns 0 to 2 and the second row starts with 9 + 5 = 14.
TEST_F(MoverTest, ClippedAtEachEdge)
{
    Window *w = make(16, 4, 8, 0);
    BuiltShape shape = makeshape(123, 8, 2, ramp(16));
    SHAPE_drawtrans(shape.get(), -5, 0);
    EXPECT_EQ(windowpixel(w, 0, 0), 6u) << "from its sixth column";
    EXPECT_EQ(windowpixel(w, 2, 0), 8u);
    EXPECT_EQ(windowpixel(w, 3, 0), 0u);
    EXPECT_EQ(windowpixel(w, 0, 1), 14u);
    fillwindow(w, 0);
    SHAPE_drawtrans(shape.get(), 16, 0);
    SHAPE_drawtrans(shape.get(), 0, 4);
    SHAPE_drawtrans(shape.get(), 0, -2);
    for (int32_t x = 0; x < 16; x++)
        EXPECT_EQ(windowpixel(w, x, 0), 0u) << "drawn at or past the clip: nothing";
    // The right and bottom edges of the clip are exclusive. Drawn at (10, 0), the shape loses its
    // first row above y = 1, and its second row keeps just 9 and 10, at columns 10 and 11.
    WINDOW_setclip(2, 1, 12, 3);
    SHAPE_draw(shape.get(), 10, 0);
    EXPECT_EQ(windowpixel(w, 10, 1), 9u);
    EXPECT_EQ(windowpixel(w, 11, 1), 10u);
    EXPECT_EQ(windowpixel(w, 12, 1), 0u);
    EXPECT_EQ(windowpixel(w, 10, 0), 0u);
}

TEST_F(MoverTest, TransparentTableLeavesKeyedPixels)
{
    // 8-bit: 255 after the remap table is left, other indexes written remapped.
    Window *w8 = make(4, 1, 8, 7);
    uint8_t remap[256];
    for (int i = 0; i < 256; i++)
        remap[i] = (uint8_t)i;
    remap[3] = 255;
    remap[4] = 40;
    PAL_setvgacopy(remap);
    BuiltShape eight = makeshape(123, 4, 1, {3, 4, 255, 1});
    SHAPE_drawtrans(eight.get(), 0, 0);
    EXPECT_EQ(windowpixel(w8, 0, 0), 7u) << "remapped to 255";
    EXPECT_EQ(windowpixel(w8, 1, 0), 40u);
    EXPECT_EQ(windowpixel(w8, 2, 0), 7u);
    EXPECT_EQ(windowpixel(w8, 3, 0), 1u);
    SHAPE_draw(eight.get(), 0, 0);
    EXPECT_EQ(windowpixel(w8, 0, 0), 255u) << "opaque writes every pixel, remapped";
    // 4-bit: index 0 is the key, through the palette into true colour.
    BuiltShape four = makeshape(122, 4, 1, {0, 9, 0, 2});
    // Index 9 is grey 0x090909. In 5:6:5 that is 9 >> 3 = 1, 9 >> 2 = 2 and 1 again, so 1 << 11 |
    // 2 << 5 | 1 = 0x0841.
    for (int32_t depth : {16, 32}) {
        Window *w = make(4, 1, depth, 0x5555);
        SHAPE_drawtrans(four.get(), 0, 0);
        EXPECT_EQ(windowpixel(w, 0, 0), 0x5555u) << depth;
        EXPECT_EQ(windowpixel(w, 1, 0), depth == 16 ? 0x0841u : 0xFF090909u) << depth;
        EXPECT_EQ(windowpixel(w, 2, 0), 0x5555u) << depth;
    }
    EXPECT_EQ(PAL_global()[0], 0xFF000000u) << "the key entry is put back";
}

// The attached table makes index 0 blue, while the global ramp would make it black, so 0x001F
// proves which palette was used. The second draw puts the same index 0 over column 1, replacing
// the 0 written there before.
TEST_F(MoverTest, EightBitOntoSixteenGoesThroughTheShapesColours)
{
    Window *w = make(3, 1, 16, 0x1234);
    BuiltShape shape = makeshape(123, 3, 1, {0, 1, 255}, {FSHW_clut(42, {0xFF0000FF, 0x10FFFFFF})});
    SHAPE_drawtrans(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w, 0, 0), 0x001Fu);
    EXPECT_EQ(windowpixel(w, 1, 0), 0u) << "alpha below 0x40: its colour is 0, written";
    EXPECT_EQ(windowpixel(w, 2, 0), 0x1234u);
    SHAPE_drawtranscentre2(shape.get(), 1, 0);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x001Fu) << "centre (0, 0)";
}

// Going from 24 to 16 bits takes the path that converts the whole shape into a temporary heap
// copy. The window starts at 0, so the 1 stored for black also shows that the pixel was drawn.
TEST_F(MoverTest, TwentyFourBitsOntoSixteenAreConvertedOnceAndFreed)
{
    Window *w = make(4, 2, 16, 0);
    BuiltShape shape = makeshape(127, 3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0xFFFFFFFF, 0xFF000000});
    // Measured once the window and shape exist, so a difference afterwards can come from the draw
    // alone.
    int32_t before = MEM_totalfree();
    SHAPE_drawtrans(shape.get(), 1, 0);
    EXPECT_EQ(MEM_totalfree(), before) << "the converted copy went";
    EXPECT_EQ(MEM_checkall(), 1);
    EXPECT_EQ(windowpixel(w, 1, 0), 0xF800u);
    EXPECT_EQ(windowpixel(w, 3, 0), 0x001Fu);
    EXPECT_EQ(windowpixel(w, 1, 1), 1u) << "24-bit black is opaque: 1";
    EXPECT_EQ(windowpixel(w, 2, 1), 0xFFFFu);
}

TEST_F(MoverTest, RowsWiderThanTheStagingBufferAreConvertedWhole)
{
    // 2000 8-bit pixels stage as 8000 bytes of ARGB.
    Window *w = make(2000, 2, 32, 0);
    // Values run from 0 and wrap at 256 when stored as bytes. Row 1, column 1 is value 2001, and
    // 2001 - 7 x 256 = 209 = 0xD1.
    BuiltShape shape = makeshape(123, 2000, 2, ramp(4000, 0));
    SHAPE_drawtrans(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w, 1999, 0), 0xFFCFCFCFu) << "index 1999 % 256 = 207";
    EXPECT_EQ(windowpixel(w, 1, 1), 0xFFD1D1D1u);
    EXPECT_EQ(windowpixel(w, 255, 0), 0u) << "index 255 is the key";
    EXPECT_EQ(MEM_checkall(), 1);
}

// At 16 bits the converted shape needs 512 x 512 x 2 = 524288 bytes. The filler leaves too little
// for that, so the draw must give up without touching the window or losing memory.
TEST_F(MoverTest, AConversionThatCannotBeHadDrawsNothing)
{
    Window *w = make(8, 8, 16, 0x4242);
    BuiltShape shape = makeshape(127, 512, 512, V32(512 * 512, 0xFFFFFFFF));
    int32_t before = MEM_totalfree();
    void *filler = MEM_alloc("filler", MEM_largestfree() - 64, 0);
    ASSERT_NE(filler, nullptr);
    SHAPE_draw(shape.get(), 0, 0);
    // The filler goes before the totals are compared, because the first total was taken without
    // it.
    MEM_free(filler);
    EXPECT_EQ(MEM_totalfree(), before);
    EXPECT_EQ(windowpixel(w, 0, 0), 0x4242u);
}

// Two 4-bit pixels share a byte, so starting at column 1 means starting in the middle of one.
// Indexes 10 to 13 must land on columns 0 to 3 without a shift.
TEST_F(MoverTest, FourBitShapesCutAtAnOddColumn)
{
    Window *w = make(4, 1, 16, 0x5555);
    BuiltShape four = makeshape(122, 5, 1, {9, 10, 11, 12, 13});
    SHAPE_draw(four.get(), -1, 0);
    EXPECT_EQ(windowpixel(w, 0, 0), PAL_rgbto565(0xFF0A0A0Au));
    EXPECT_EQ(windowpixel(w, 3, 0), PAL_rgbto565(0xFF0D0D0Du));
}

// Stored position (5, -1) cuts the row 1, 2 above the window and puts 3, 4 on row 0. The centre
// (1, 1) is subtracted from the given point: drawing at (3, 3) starts at (2, 2), so the last
// pixel, 4, falls on (3, 3).
TEST_F(MoverTest, PositionAndCentreEntries)
{
    Window *w = make(8, 8, 8, 0);
    FshShape s = fshshape(123, 2, 2, {1, 2, 3, 4});
    s.x = 5;
    s.y = -1;
    s.centrex = 1;
    s.centrey = 1;
    BuiltShape shape = {fshfile({s})};
    SHAPE_drawpos(shape.get());
    EXPECT_EQ(windowpixel(w, 5, 0), 3u);
    EXPECT_EQ(windowpixel(w, 6, 0), 4u);
    SHAPE_drawcentre(shape.get(), 1, 1);
    EXPECT_EQ(windowpixel(w, 0, 0), 1u);
    SHAPE_drawtranspos2(shape.get());
    SHAPE_drawtranscentre(shape.get(), 3, 3);
    EXPECT_EQ(windowpixel(w, 3, 3), 4u);
    SHAPE_drawtrans2(shape.get(), 6, 6);
    EXPECT_EQ(windowpixel(w, 7, 7), 4u);
}

TEST_F(MoverTest, InvalidTypesAreReported)
{
    make(4, 4, 8, 0);
    BuiltShape shape = makeshape(123, 2, 2, V32(4, 1));
    SHAPE_settype(shape.get(), 7);
    SHAPE_draw(shape.get(), 0, 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "movdfl - INVALID SHAPE TYPE ($07)\n");
}

// The window borrows the shape's pixels, so freeing it releases the record alone and the shape
// still has to be freed by its owner. Freeing the current window also leaves the current one
// without pixels.
TEST_F(MoverTest, WindowsOverAShapeDrawIntoItsPixels)
{
    ShapeHeader *shape = SHAPE_create(5, 3, 4444, 0);
    std::memset(SHAPE_pixels(shape), 0, 5 * 3 * 2);
    Window *w = WINDOW_fromshape(shape, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MEM_blocksize(w), (int32_t)sizeof(Window)) << "the record alone";
    EXPECT_EQ(w->type, SHAPE_TYPE_4444);
    EXPECT_EQ(w->height, 3);
    EXPECT_EQ(w->pitch, 10);
    WINDOW_set(w);
    WINDOW_fillrect(1, 1, 2, 1, WINDOW_rgbtopixel(0xFFFF0000u));
    uint16_t v;
    // Row 1, column 1 lies at 1 x 10 + 1 x 2 bytes. Opaque red in 4:4:4:4 has alpha F and red F,
    // hence 0xFF00.
    std::memcpy(&v, SHAPE_pixels(shape) + 10 + 2, 2);
    EXPECT_EQ(v, 0xFF00);
    WINDOW_free(w);
    EXPECT_EQ(WINDOW_current()->pixels, nullptr);
    EXPECT_EQ(MEM_free(shape), 1);
    EXPECT_EQ(MEM_checkall(), 1);
}

} // namespace
