// 2-D pixel blends into 16-bit pixels, and rectangles, frames and points as
// driver quads cut to the clip with their texture range.
#include "engine/gfx/poly.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/window.h"
#include "tests/support/heap_zero.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs a blend on one pixel held as bytes and returns the result. It also checks that the blend
// returns the address two bytes on, which lets a caller walk along a row.
uint16_t blended(uint8_t *(*blend)(uint8_t *, uint32_t), uint16_t pixel, uint32_t value)
{
    uint8_t p[2];
    std::memcpy(p, &pixel, 2);
    EXPECT_EQ(blend(p, value), p + 2);
    std::memcpy(&pixel, p, 2);
    return pixel;
}

// The colour is added as given and only the old pixel is scaled down by alpha. Over black,
// 0x80808080 gives 16, 32, 16 in 5:6:5, which is 0x8410. For POLY_blend16, red 31 halves to 15, so
// 0x7800 + 0x0410 = 0x7C10.
TEST(PolyBlend, AlphaLeavesReplacesOrMixes)
{
    const struct {
        uint8_t *(*blend)(uint8_t *, uint32_t);
        uint16_t pixel;
        uint32_t value;
        uint16_t expect;
        const char *what;
    } cases[] = {
        {POLY_blend565, 0x1234, 0x0FFFFFFF, 0x1234, "alpha 0x0F leaves the pixel"},
        {POLY_blend565, 0x1234, 0xFC808080, 0x8410, "0xFC stores the colour unblended"},
        {POLY_blend565, 0x0000, 0x80808080, 0x8410, "half white over black: half grey"},
        {POLY_blend565, 0xFFFF, 0x80808080, 0xFFFF, "held at white"},
        {POLY_blend555, 0x0000, 0x80808080, 0xC210, "1:5:5:5 with bit 15"},
        {POLY_blend555, 0x1234, 0x0F000000, 0x1234, "below 0x10"},
        {POLY_blend16, 0x1234, 0xFC00ABCD, 0xABCD, "the low half as it is"},
        {POLY_blend16, 0xF800, 0x80000410, 0x7C10, "red halved, the colour added"},
        {POLY_blend16, 0x1234, 0x05FFFFFF, 0x1234, "below 0x10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(blended(c.blend, c.pixel, c.value), c.expect) << c.what;
}

class PolyRect : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_EQ(stub_.open(), 1);
        window_ = WINDOW_createin(640, 480, 16, 0);
        WINDOW_set(window_);
        WINDOW_setclip(0, 0, 640, 480);
        // Opening the driver and setting up the window may log calls, so the log is emptied to
        // leave just those of the test.
        stub_.clearlog();
    }
    void TearDown() override
    {
        WINDOW_free(window_);
        // The driver stub is a member of the fixture, so it is detached before the fixture is
        // destroyed.
        BLINTH_setdriver(nullptr);
        HeapZeroTest::TearDown();
    }
    HeldStub stub_;
    Window *window_ = nullptr;
};

// The log gives the corners clockwise from the top left as x,y u,v, then the colour. Cutting 50 of
// 100 columns on the left starts u at 50 / 100 = 0.5.
TEST_F(PolyRect, CutToTheClipWithItsTextureRange)
{
    POLY_drawrect(-50, 10, 100, 20, 0xFF112233u);
    EXPECT_EQ(stub_.log(), "drawquad 0,10 0.5,0 50,10 1,0 50,30 1,1 0,30 0.5,1 ff112233\n")
        << "the right half, u from the middle";
    stub_.clearlog();
    WINDOW_setclip(0, 0, 600, 20);
    POLY_set2ddepth(0.25f);
    POLY_drawrect(590, 0, 20, 40, 1);
    EXPECT_EQ(stub_.log(), "drawquad 590,0 0,0 600,0 0.5,0 600,20 0.5,0.5 590,20 0,0.5 00000001\n");
    EXPECT_EQ(POLY_2ddepth(), 0.25f);
    // The depth is kept between calls, so it is set back to 0 for later tests.
    POLY_set2ddepth(0);
    stub_.clearlog();
    POLY_drawrect(10, 10, 0, 5, 1);
    POLY_drawrect(10, 10, std::nanf(""), 5, 1);
    POLY_drawrect(700, 10, 5, 5, 1);
    EXPECT_EQ(stub_.log(), "") << "nothing for no width, not a number, or wholly outside";
}

// Both frame corners are inclusive: 10 to 13 is four pixels wide. The side strips cover row 11
// alone, between the top and bottom strips, so no corner pixel is drawn twice. A point is a quad
// of one pixel.
TEST_F(PolyRect, FramesAndPoints)
{
    POLY_drawframe(10, 10, 13, 12, 2);
    POLY_drawpoint(5, 6, 3);
    EXPECT_EQ(stub_.log(), "drawquad 10,10 0,0 14,10 1,0 14,11 1,1 10,11 0,1 00000002\n"
                           "drawquad 10,12 0,0 14,12 1,0 14,13 1,1 10,13 0,1 00000002\n"
                           "drawquad 10,11 0,0 11,11 1,0 11,12 1,1 10,12 0,1 00000002\n"
                           "drawquad 13,11 0,0 14,11 1,0 14,12 1,1 13,12 0,1 00000002\n"
                           "drawquad 5,6 0,0 6,6 1,0 6,7 1,1 5,7 0,1 00000003\n");
}

} // namespace
