// The software driver softdrawz through the host, without a window: its
// record and 8-bit modes, and on an 8-bit page the palette indexes it draws,
// the remap modes, and the page seen through the palette of state 44.
#include "engine/blinth/blinth.h"

#include "tests/support/refz_driver.h"
#include "tools/blinthlab/labscenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Draws small squares into an 8-bit page and reads single pixels back, either as raw indexes
// through a window lock or as colours through a capture. The first test loads the driver directly
// and checks what it reports; the others share a fixture that opens the lab at 8 bits and clears
// the page to index 7. Remap mode, blend and texture are state that lasts from one draw to the
// next, so the table of cases sets them before each square.
BlinthVertex vertex(float x, float y, uint32_t colour, float u = 0, float v = 0)
{
    return {x, y, 0, 1.0f, colour, 0, u, v};
}

TEST(SoftdrawInformation, SoftwareFlagAndEightBitModes)
{
    ASSERT_EQ(BLINTH_setdriver(("!" + softdrawpath()).c_str()), 1);
    const BlinthDriverInfo *info = BLINTH_about();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::memcmp(info->code, "SOFT", 4), 0);
    EXPECT_EQ(info->flags & BLINTH_INFO_SOFTWARE, BLINTH_INFO_SOFTWARE);
    ASSERT_EQ(info->modecount, 15);
    const int32_t depths[3] = {8, 16, 32};
    // The modes are numbered from 1, so the loop runs to 15 inclusive and relies on the count
    // asserted above. Depths repeat every three modes: mode 1 has 8 bits, mode 15 has depths[14 %
    // 3], which is 32.
    for (int i = 1; i <= 15; i++)
        EXPECT_EQ(info->modes[i].bits, depths[(i - 1) % 3]) << i;
    EXPECT_EQ(info->modes[1].width, 640);
    EXPECT_EQ(info->modes[15].height, 1200);
    BLINTH_setdriver(nullptr);
}

class Softdraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LAB_open(8, &error, softdrawpath())) << error;
        BLINTH_setstate(BLINTH_STATE_DEPTH, 0);
        BLINTH_setstate(BLINTH_STATE_BLEND, 0);
        BLINTH_setstate(BLINTH_STATE_REMAPMODE, 0);
        BLINTH_window(2);
        // Index 7 marks an untouched pixel in the tests below, and is also the page value that
        // remap modes 2 and 4 look up.
        BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, 7);
        BLINTH_clearwindow();
    }
    void TearDown() override { LAB_close(); }
    // The index at (x, y) of the hidden page.
    uint8_t at(int32_t x, int32_t y)
    {
        BlinthLockInfo *lock = BLINTH_lockwindow();
        // The pixel is read before the unlock, while the lock's pointer is valid. Rows are pitch
        // bytes apart with one byte per pixel, so (15, 15) at pitch 640 is byte 9615. A failed
        // lock reads as 0.
        uint8_t v = lock ? static_cast<const uint8_t *>(lock->pixels)[(size_t)y * lock->pitch + x] : 0;
        BLINTH_unlockwindow(lock);
        return v;
    }
    // Covers x to x + 20 and y 10 to 30, so at the default x pixel (15, 15) is inside and (35, 15)
    // is outside.
    void square(uint32_t colour, float x = 10, float u1 = 1)
    {
        BlinthVertex a = vertex(x, 10, colour), b = vertex(x + 20, 10, colour, u1), c = vertex(x + 20, 30, colour, u1, 1),
                     d = vertex(x, 30, colour, 0, 1);
        BLINTH_drawquad(&a, &b, &c, &d);
    }
};

TEST_F(Softdraw, PagesHoldIndexesAndFlatColoursTheirLowByte)
{
    BlinthLockInfo *lock = BLINTH_lockwindow();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->format, 2);
    EXPECT_EQ(lock->pitch, 640);
    BLINTH_unlockwindow(lock);
    EXPECT_EQ(at(0, 0), 7) << "the clear colour is an index";
    square(0xFF000023u);
    EXPECT_EQ(at(15, 15), 0x23);
    EXPECT_EQ(at(35, 15), 7);
}

TEST_F(Softdraw, RemapModesAsTheirCallersUseThem)
{
    // Each table gives a value that tells which lookup ran: pertexture[3] is 13, darker[7] is 3,
    // and fontrows[3][7] is 3 * 16 + 7 = 55.
    uint8_t pertexture[256], darker[256], fontrows[16][256];
    for (int i = 0; i < 256; i++) {
        pertexture[i] = (uint8_t)(i + 10);
        darker[i] = (uint8_t)(i / 2);
        for (int c = 0; c < 16; c++)
            fontrows[c][i] = (uint8_t)(c * 16 + (i & 15));
    }
    // The font drivers hand over the address of 16 row pointers.
    const uint8_t *rows[16];
    for (int c = 0; c < 16; c++)
        rows[c] = fontrows[c];
    BLINTH_setstate(301, (intptr_t)pertexture);
    BLINTH_setstate(BLINTH_STATE_REMAPTABLE, (intptr_t)darker);
    BLINTH_setstate(303, (intptr_t)rows);
    // A 2 x 1 texture of indexes 3 and 5, both opaque in its table.
    int32_t texture = BLINTH_talloc(2, 1, 2, 4, 1);
    ASSERT_GT(texture, 0);
    const uint8_t texels[2] = {3, 5};
    uint32_t clut[256] = {};
    clut[3] = clut[5] = 0xFF808080u;
    ASSERT_EQ(BLINTH_tupdate(texture, texels, clut), 1);
    const struct {
        const char *what;
        intptr_t mode, blend;
        bool textured;
        uint32_t colour;
        // The square spans x 10 to 30 and the texture is two texels wide, so x 12 falls in texel 3
        // and x 27 in texel 5.
        uint8_t left, right; // pixels under the texture's two halves
    } cases[] = {
        {"texels as they are", 0, 0, true, 0xFFFFFFFFu, 3, 5},
        {"mode 1: texels through 301", 1, 0, true, 0xFFFFFFFFu, 13, 15},
        {"mode 1 leaves flat colours", 1, 0, false, 0xFF000009u, 9, 9},
        {"mode 2: translucent darkens through 302", 2, 2, false, 0x80000009u, 3, 3},
        {"mode 2: the shadow index darkens", 2, 0, false, 0xFF0000FEu, 3, 3},
        {"mode 2: other opaque indexes are written", 2, 0, false, 0xFF000009u, 9, 9},
        {"mode 4: the texel picks a font row of 303, the page's index its column", 4, 0, true, 0xFFFFFFFFu, 55, 87},
        {"mode 4: a translucent glyph blends through its row too", 4, 2, true, 0x40FFFFFFu, 55, 87},
        {"mode 4 leaves flat colours", 4, 0, false, 0xFF000009u, 9, 9},
        {"translucent, no remap: at least half opaque is written", 0, 2, false, 0x80000009u, 9, 9},
        {"translucent, no remap: less is not", 0, 2, false, 0x7F000009u, 7, 7},
    };
    for (const auto &c : cases) {
        // Modes 2 and 4 read the page, so a case that started from the last one's result would
        // look up the wrong entry.
        BLINTH_clearwindow();
        BLINTH_setstate(BLINTH_STATE_REMAPMODE, c.mode);
        BLINTH_setstate(BLINTH_STATE_BLEND, c.blend);
        BLINTH_settexture(c.textured ? texture : 0);
        square(c.colour);
        EXPECT_EQ(at(12, 20), c.left) << c.what;
        EXPECT_EQ(at(27, 20), c.right) << c.what;
    }
    BLINTH_settexture(0);
    BLINTH_tfree(texture);
}

TEST_F(Softdraw, ThePageIsSeenThroughThePaletteOfStateFortyFour)
{
    square(0xFF000001u);
    EXPECT_EQ(LAB_capture().argb[20 * 640 + 20], 0xFF010101u) << "a grey ramp until a palette comes";
    std::vector<uint32_t> palette(256, 0xFF000000u);
    palette[1] = 0xFF20C040u;
    palette[7] = 0xFF102030u;
    // Nothing is redrawn between the two captures: the page still holds 1 and 7, and only the
    // colours they stand for change.
    BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)palette.data());
    ImagePicture frame = LAB_capture();
    EXPECT_EQ(frame.argb[20 * 640 + 20], 0xFF20C040u);
    EXPECT_EQ(frame.argb[0], 0xFF102030u);
}

} // namespace
