// The software font driver: its blends, the 5:6:5 and premultiplied forms,
// the 8-bit blend table over the global palette, whole-byte blits, the
// clipped path that skips index 0, and its two aborts.
#include "engine/font/fontdriver.h"

#include "engine/gfx/palette.h"
#include "engine/gfx/windowdraw.h"
#include "tests/engine/font/fonttest.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FontSoftBlend, PremultipliedOverThePixel)
{
    struct Case {
        const char *name;
        uint32_t pixel, colour, want;
    };
    const Case cases[] = {
        {"source alpha 0", 0x80402010, 0x00FFFFFF, 0x80402010},
        {"source alpha 255", 0x80402010, 0xFF123456, 0xFF123456},
        {"destination alpha 0", 0x00402010, 0x80404040, 0x80404040},
        {"both between", 0x80FF8000, 0x80404040, 0xC0BE7F40},
        {"channels held to 255", 0xFFFFFFFF, 0x01FFFFFF, 0xFFFFFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FONT_softblend(c.pixel, c.colour), c.want) << c.name;
}

TEST(FontSoftBlend, StraightOverThePixel)
{
    struct Case {
        const char *name;
        uint32_t pixel, colour, want;
    };
    const Case cases[] = {
        {"source alpha 0", 0x80402010, 0x00FFFFFF, 0x80402010},
        {"source alpha 0 over destination alpha 0 stores", 0x00402010, 0x00FFFFFF, 0x00FFFFFF},
        {"source alpha 255", 0x80402010, 0xFF123456, 0xFF123456},
        {"destination alpha 0", 0x00402010, 0x80FF0000, 0x80FF0000},
        {"both between", 0x800000FF, 0x80FF0000, 0xC0AA0053},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FONT_softblendstraight(c.pixel, c.colour), c.want) << c.name;
}

TEST(FontSoftBlend, PremultipliedAnd565Forms)
{
    EXPECT_EQ(FONT_premultiply(0x80FF8040), 0x80804020u);
    EXPECT_EQ(FONT_premultiply(0x00FFFFFF), 0x00000000u);
    EXPECT_EQ(FONT_premultiply(0xFF123456), 0xFF123456u);
    uint32_t in[16] = {0xFFFFFFFF, 0x80804020, 0xFF000000, 0x40FF0000}, out[16];
    FONT_soft565(in, out);
    EXPECT_EQ(out[0], 0xFF00FFFFu);
    EXPECT_EQ(out[1], 0x80000000u | 16u << 11 | 16u << 5 | 4u);
    EXPECT_EQ(out[2], 0xFF000000u);
    EXPECT_EQ(out[3], 0x4000F800u);
}

// Sheet pixels 4 bits each, left pixel in the high nibble: one row per
// glyph row. Glyph '!' is 8 x 2 at sheet (1, 0), '"' a 2 x 2 block of
// index 15 at (10, 0), '#' 2 x 1 of index 0 then 15 at (12, 0).
TestFont sheetfont()
{
    TestFont f;
    f.sheetwidth = 16;
    f.sheetheight = 2;
    f.glyphs = {{'!', 8, 2, 1, 0, 9, 0, 0}, {'"', 2, 2, 10, 0, 3, 0, 0}, {'#', 2, 1, 12, 0, 3, 0, 0}};
    // Row 0: columns 0..9 = 1..10, then 15 15 0 15 0 0 ...
    f.pixels = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0x0F, 0x00,
                0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0x00, 0x00};
    return f;
}

class SoftDriverTest : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        capturedaborts().clear();
        oldabort_ = DBG_setabort(captureabort);
        olddriver_ = FONT_setdriver(&FONT_softdriver);
        FONT_initindices(0);
        image_ = testfontimage(sheetfont());
        font_ = FONT_create(image_.data());
        ASSERT_NE(font_, nullptr) << FONT_lasterror();
    }
    void TearDown() override
    {
        FONT_free(font_);
        FONT_freeindices();
        FONT_setdriver(olddriver_);
        DBG_setabort(oldabort_);
        // The inverse table lives in the heap that goes with the test.
        PAL_freeinversetable();
        MemoryWindowTest::TearDown();
    }
    // Palette entry i is 0xFF000000 | i: every index shows as its own blue.
    void indexcolours()
    {
        FONT_setattr(font_, FONT_ATTR_FOREGROUND, (int32_t)0xFF00000F);
        FONT_setattr(font_, FONT_ATTR_BACKGROUND, (int32_t)0xFF000000);
    }
    std::vector<uint8_t> image_;
    Font *font_ = nullptr;
    DbgAbortHandler oldabort_ = nullptr;
    const FontDriver *olddriver_ = nullptr;
};

// An 8-wide glyph at sheet x 1 is walked in whole bytes: columns 0 to 7.
TEST_F(SoftDriverTest, AGlyphAtAnOddColumnIsDrawnFromTheByteBefore)
{
    Window *w = make(32, 8, 32, 0xFF808080);
    indexcolours();
    FONT_print(font_, 4, 2, "!");
    for (int32_t x = 0; x < 8; x++)
        EXPECT_EQ(windowpixel(w, 4 + x, 2), 0xFF000000u | (uint32_t)(x + 1)) << x;
    EXPECT_EQ(windowpixel(w, 12, 2), 0xFF808080u) << "the glyph's last column is not reached";
    EXPECT_EQ(windowpixel(w, 3, 2), 0xFF808080u);
}

// Fully inside, index 0 blends like any index (the background is opaque
// here); partly outside, only the non-zero pixels inside the clip are plotted.
TEST_F(SoftDriverTest, TheClippedPathSkipsTheBackgroundIndex)
{
    Window *w = make(32, 8, 32, 0xFF808080);
    FONT_setattr(font_, FONT_ATTR_BACKGROUND, (int32_t)0xFF0000FF);
    FONT_setattr(font_, FONT_ATTR_FOREGROUND, (int32_t)0xFFFF0000);
    FONT_print(font_, 4, 2, "#");
    EXPECT_EQ(windowpixel(w, 4, 2), 0xFF0000FFu) << "index 0 over a visible background";
    EXPECT_EQ(windowpixel(w, 5, 2), 0xFFFF0000u);

    WINDOW_setclip(0, 0, 31, 8);
    FONT_print(font_, 30, 4, "\"");
    FONT_print(font_, 29, 0, "#");
    EXPECT_EQ(windowpixel(w, 30, 4), 0xFFFF0000u);
    EXPECT_EQ(windowpixel(w, 31, 4), 0xFF808080u) << "outside the clip";
    EXPECT_EQ(windowpixel(w, 29, 0), 0xFF808080u) << "index 0 is skipped when clipped";
    EXPECT_EQ(windowpixel(w, 30, 0), 0xFFFF0000u);
}

// Index 15, opaque red, by depth: each fast loop writes the surface's own red.
TEST_F(SoftDriverTest, EachDepthWritesItsOwnForm)
{
    uint32_t global[256] = {};
    for (int32_t i = 0; i < 256; i++)
        global[i] = 0xFF000000u | (uint32_t)i;
    global[200] = 0xFFFF0000;
    PAL_setentries32(0, 256, global);
    PAL_rebuildinverse();
    struct Case {
        int32_t bits;
        uint32_t red;
    };
    for (const Case c : {Case{16, 0xF800}, Case{15, 0xFC00}, Case{32, 0xFFFF0000}, Case{8, 200}}) {
        Window *w = make(16, 8, c.bits, 0);
        FONT_setattr(font_, FONT_ATTR_FOREGROUND, (int32_t)0xFFFF0000);
        FONT_release(font_);
        FONT_print(font_, 2, 2, "\"");
        EXPECT_EQ(windowpixel(w, 2, 2), c.red) << c.bits;
        EXPECT_EQ(windowpixel(w, 3, 3), c.red) << c.bits;
        EXPECT_EQ(windowpixel(w, 4, 2), 0u) << c.bits;
    }
    EXPECT_TRUE(capturedaborts().empty());
}

// Row c, column b: entry c of the font's palette over entry b of the global
// palette, as the nearest index; b itself where entry c is clear.
TEST_F(SoftDriverTest, TheEightBitTableBlendsOverTheGlobalPalette)
{
    uint32_t global[256];
    for (int32_t i = 0; i < 256; i++)
        global[i] = 0xFF0000FF;
    global[0] = 0xFF000000;
    global[1] = 0xFFFFFFFF;
    global[2] = 0xFF7F7F7F;
    global[3] = 0xFFFF0000;
    PAL_setentries32(0, 256, global);
    PAL_rebuildinverse();
    make(16, 8, 8, 0);
    // Two colours: entry 0 clear black, entry 15 opaque red, between them
    // red of rising alpha.
    FONT_setattr(font_, FONT_ATTR_FOREGROUND, (int32_t)0xFFFF0000);
    FONT_setattr(font_, FONT_ATTR_BACKGROUND, 0);
    ASSERT_EQ(FONT_tupdate(font_), 1);
    const SoftFontBlock *b = static_cast<const SoftFontBlock *>(font_->driverblock);
    ASSERT_NE(b->blendtable, nullptr);
    for (int32_t col = 0; col < 256; col++)
        EXPECT_EQ(b->blendtable[col], col) << "row 0 leaves every index";
    for (int32_t col : {0, 1, 2, 3, 77})
        EXPECT_EQ(b->blendtable[15 * 256 + col], 3) << col;

    // Half-clear black over white is the grey; over black stays black.
    uint32_t premultiplied[16] = {};
    premultiplied[5] = 0x80000000;
    uint8_t table[FONT_BLENDTABLESIZE];
    FONT_buildblendtable(table, premultiplied);
    EXPECT_EQ(table[5 * 256 + 1], 2);
    EXPECT_EQ(table[5 * 256 + 0], 0);
    EXPECT_EQ(table[4 * 256 + 9], 9);
}

TEST_F(SoftDriverTest, DrawingWithoutPixelsAborts)
{
    setunlockedpage();
    FONT_print(font_, 0, 0, "\"");
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FONT_drawtext - Using software font driver to draw into a BLINTH window.\n"
                                   "Either call WINDOW_set, WINDOW_hidden, WINDOW_display, or install a BLINTH font "
                                   "driver\n");
}

// A font prepared while a 16-bit surface was current has no table for an
// 8-bit one until it is updated there.
TEST_F(SoftDriverTest, EightBitDrawsNeedAnUpdateOnAnEightBitSurface)
{
    uint32_t global[256] = {};
    global[1] = 0xFFFFFFFF;
    PAL_setentries32(0, 256, global);
    PAL_rebuildinverse();
    Window *deep = make(16, 8, 16, 0);
    FONT_print(font_, 0, 0, "\"");
    EXPECT_TRUE(capturedaborts().empty()) << capturedaborts()[0];
    Window *shallow = make(16, 8, 8, 0);
    FONT_print(font_, 0, 0, "\"");
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0],
              "FONT_drawtext - 8bit draws not initialized, Must call FONT_tupdate while 8bit WINDOW_set is active");
    ASSERT_EQ(FONT_tupdate(font_), 1);
    FONT_print(font_, 0, 0, "\"");
    EXPECT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(windowpixel(shallow, 0, 0), 1u) << "white";
    (void)deep;
}

} // namespace
