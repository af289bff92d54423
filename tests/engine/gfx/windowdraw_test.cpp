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
#include "tests/support/window_pixels.h"
#include "tools/blinthlab/labscenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using V32 = std::vector<uint32_t>;

class WindowTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        WINDOW_setnone();
        for (Window *w : made_)
            WINDOW_free(w);
        DBG_setabort(old_);
        HeapZeroTest::TearDown();
    }
    Window *make(int32_t w, int32_t h, int32_t depth, uint32_t fill = 0)
    {
        Window *win = WINDOW_createin(w, h, depth, 0);
        EXPECT_NE(win, nullptr) << depth;
        if (win) {
            made_.push_back(win);
            fillwindow(win, fill);
            WINDOW_set(win);
        }
        return win;
    }
    std::vector<Window *> made_;
    DbgAbortHandler old_ = nullptr;
    uint32_t kept_[256];
};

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
    EXPECT_EQ(WINDOW_createin(16385, 1, 16, 0), nullptr);
    EXPECT_EQ(WINDOW_createin(-1, 1, 16, 0), nullptr);
    EXPECT_EQ(WINDOW_createin(1, 8193, 16, 0), nullptr);
    EXPECT_EQ(WINDOW_createin(4, 4, 12, 0), nullptr);
    const struct {
        int32_t width, depth, pitch, type, bits, storage, shift;
    } cases[] = {
        {3, 4, 2, 122, 4, 4, 255}, // log2(4) - 3 in a byte   {3, 24, 9, 127, 24, 24, 1}, {3, 15, 6, 126, 15, 16, 1},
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
    WINDOW_setclip(-5, -5, 10000, 10000);
    const Window *w = WINDOW_current();
    EXPECT_EQ(w->clipleft, 0);
    EXPECT_EQ(w->cliptop, 0);
    EXPECT_EQ(w->clipright, 640);
    EXPECT_EQ(w->clipbottom, 480);
    WINDOW_setclip(300, 10, 200, 20);
    EXPECT_EQ(w->clipleft, 300) << "left > right is kept";
    EXPECT_EQ(WINDOW_clipfloats()[0], 300.0f);
    EXPECT_EQ(WINDOW_clipfloats()[3], 20.0f);
    WINDOW_resetclip();
    EXPECT_EQ(w->clipright, 640);
    Window *other = WINDOW_createin(10, 10, 8, 0);
    WINDOW_setcliprect(other, 2, -1, 50, 5);
    EXPECT_EQ(other->clipright, 10);
    EXPECT_EQ(other->cliptop, 0);
    EXPECT_EQ(w->clipright, 640) << "the current window is not touched";
    WINDOW_free(other);
}

TEST_F(WindowTest, ColoursAndPixelsOfEachFormat)
{
    std::memcpy(kept_, PAL_global(), sizeof kept_);
    PAL_global()[3] = 0xFF0000FFu;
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
        EXPECT_EQ(WINDOW_pixeladdress(1, 1), w->pixels + w->pitch + w->storagebits / 8);
        EXPECT_EQ(WINDOW_pixeloffset(1, 0), w->storagebits / 8);
    }
    std::memcpy(PAL_global(), kept_, sizeof kept_);
}

TEST_F(WindowTest, FillsEveryDepthInsideTheClip)
{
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
        WINDOW_fillrect(2, -1, 10, 3, c.value);
        for (int32_t y = 0; y < 5; y++) {
            for (int32_t x = 0; x < 7; x++) {
                bool inside = x >= 2 && x < 6 && y < 2;
                ASSERT_EQ(windowpixel(w, x, y), inside ? c.stored : 0u) << c.depth << " at " << x << "," << y;
            }
        }
        WINDOW_setclip(1, 1, 7, 5);
        WINDOW_clear(c.stored);
        EXPECT_EQ(windowpixel(w, 1, 1), c.stored);
        EXPECT_EQ(windowpixel(w, 0, 4), 0u);
    }
}

TEST_F(WindowTest, OutlineWithCornersInEitherOrder)
{
    Window *w = make(6, 5, 8, 0);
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
    WINDOW_free(w);
    EXPECT_EQ(WINDOW_current()->shape, nullptr);
    EXPECT_EQ(WINDOW_current()->pixels, nullptr);
}

TEST_F(WindowTest, SaveAndRestoreTheCurrentAndDisplayRecords)
{
    Window *first = make(4, 4, 16);
    Window saved[2];
    WINDOW_save(saved);
    WINDOW_displayrecord()->width = 999;
    make(8, 8, 32);
    WINDOW_restore(saved);
    EXPECT_EQ(WINDOW_current()->shape, first->shape);
    EXPECT_EQ(WINDOW_displayrecord()->width, saved[1].width);
}

TEST_F(WindowTest, BlitsCopyKeyAndBlend)
{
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
    WINDOW_blitkeyedcentred(shape.get(), 2, 0);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x1111u);
    EXPECT_EQ(windowpixel(w, 3, 0), 0x5678u);
}

TEST_F(WindowTest, KeyedIndexesIntoSixteenBitsSkip255)
{
    std::memcpy(kept_, PAL_global(), sizeof kept_);
    Window *w = make(3, 1, 16, 0x1111);
    BuiltShape shape = makeshape(123, 3, 1, {0, 1, 255}, {FSHW_clut(41, {0xFFFF0000, 0xFF00FF00})});
    WINDOW_blitkeyed(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w, 0, 0), 0xF800u);
    EXPECT_EQ(windowpixel(w, 1, 0), 0x07E0u);
    EXPECT_EQ(windowpixel(w, 2, 0), 0x1111u);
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
    Window *clear = make(1, 1, 32, 0x00000000);
    WINDOW_blendshape(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(clear, 0, 0), 0x80808080u) << "alpha 0 below takes the source's";
    Window *w16 = make(3, 1, 16, 0x0000);
    WINDOW_drawshape(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w16, 0, 0), 0x8410u) << "half grey";
    EXPECT_EQ(windowpixel(w16, 1, 0), 0xF800u);
    Window *w24 = make(1, 1, 24, 0x00FFFFFF);
    WINDOW_blendshape(shape.get(), 0, 0);
    EXPECT_EQ(windowpixel(w24, 0, 0), 0x00FEFEFEu) << "255 x 127 / 256 + 128, held at 255";
    BuiltShape packed = makeshape(120, 1, 1, {0xFFFFFFFF});
    Window *w32b = make(1, 1, 32, 0xFF000000);
    WINDOW_blendshapepos(packed.get());
    EXPECT_EQ(windowpixel(w32b, 0, 0), 0xFFFFFFFFu) << "5:6:5 blends as opaque ARGB";
}

TEST_F(WindowTest, ByteRoutinesAndGlue)
{
    uint8_t b[4] = {};
    EXPECT_EQ(WINDOW_putbe(b, 0x123456, 3), b + 3);
    EXPECT_EQ(WINDOW_getbe(b, 3), 0x123456u);
    EXPECT_EQ(WINDOW_getle(b, 2), 0x3412u);
    WINDOW_putle(b, 0xABCD, 2);
    EXPECT_EQ(b[0], 0xCD);
    movevideowindow();
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "movevideowindow - STUBBED.  REQUIRES LIBRARY WORK.\n");
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(i ^ 1);
    PAL_setvgacopy(table);
    EXPECT_EQ(CONV_remaptable()[4], 5);
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)i;
    PAL_setvgacopy(table);
}

// --- driver pages ----------------------------------------------------------

class RefzPageTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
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
    }
};

TEST_P(RefzPageTest, FillOfALockedPage)
{
    ASSERT_EQ(WINDOW_hidden(), 1);
    const Window *w = WINDOW_current();
    ASSERT_NE(w->pixels, nullptr);
    EXPECT_EQ(w->bits, GetParam());
    WINDOW_fillrect(10, 20, 30, 5, WINDOW_rgbtopixel(0xFFFF0000u));
    WINDOW_pageflip();
    EXPECT_EQ(WINDOW_current()->pixels, nullptr) << "the flip lets the page go";
    Picture shown = LAB_capture(1);
    EXPECT_EQ(shown.argb[20 * 640 + 10], 0xFFFF0000u);
    EXPECT_EQ(shown.argb[24 * 640 + 39], 0xFFFF0000u);
    EXPECT_EQ(shown.argb[25 * 640 + 39], 0xFF000000u);
    EXPECT_EQ(shown.argb[24 * 640 + 40], 0xFF000000u);
}

// Not locked: the fill is a driver quad, read back with the driver's readrect.
TEST_P(RefzPageTest, FillOfAnUnlockedPageIsReadBack)
{
    ASSERT_EQ(WINDOW_display(), 1);
    Window page = *WINDOW_current();
    WINDOW_setnone();
    page.driverwindow = 2;
    page.pixels = nullptr;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, 640, 480);
    BLINTH_window(2);
    uint32_t value = GetParam() == 16 ? 0x07E0u : 0xFF00FF00u;
    WINDOW_fillrect(5, 6, 4, 3, value);
    int32_t bytes = GetParam() / 8;
    std::vector<uint8_t> out((size_t)6 * 5 * bytes);
    ASSERT_EQ(BLINTH_readrect(4, 5, 6, 5, out.data()), 1);
    for (int32_t y = 0; y < 5; y++) {
        for (int32_t x = 0; x < 6; x++) {
            uint32_t v = 0;
            std::memcpy(&v, out.data() + (size_t)(y * 6 + x) * bytes, (size_t)bytes);
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            uint32_t black = GetParam() == 16 ? 0 : 0xFF000000u;
            EXPECT_EQ(v, inside ? value : black) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RefzPageTest, ::testing::Values(16, 32));

TEST(UnlockedPage, FillsAndBlitsPutTheSevenStatesBack)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    const int32_t codes[7] = {40, 2, 1, 56, 10, 12, 6};
    const intptr_t before[7] = {3, 2, 5, 9, 2, 1, 4};
    for (int i = 0; i < 7; i++)
        BLINTH_setstate(codes[i], before[i]);
    Window page = {};
    page.tag = WINDOW_TAG;
    page.width = 640;
    page.height = 480;
    page.type = 120;
    page.bits = page.storagebits = 16;
    page.driverwindow = 2;
    page.clipright = 640;
    page.clipbottom = 480;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, 640, 480);
    stub.clearlog();
    WINDOW_fillrect(1, 2, 3, 4, 0xF800);
    std::string expect;
    for (int c : codes)
        expect += "getstate " + std::to_string(c) + "\n";
    const char *set = "setstate 40 7\nsetstate 2 0\nsetstate 1 0\nsetstate 56 0\nsetstate 10 %d\nsetstate 12 0\n"
                      "setstate 6 0\n";
    char line[256];
    std::snprintf(line, sizeof line, set, 1);
    expect += line;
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
        EXPECT_NE(stub.log().find(line), std::string::npos) << blend;
    }
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(BLINTH_getstate(codes[i]), before[i]) << codes[i];
    *WINDOW_current() = {};
    BLINTH_setdriver(nullptr);
}

} // namespace
