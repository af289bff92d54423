// Hue, saturation and value in bytes, both ways, and the palette builder
// outside the 8-bit software mode.
#include "engine/pal/pal.h"

#include <gtest/gtest.h>

namespace {

TEST(PalHsv, ColoursGoToHsvAndBack)
{
    struct Case {
        int32_t r, g, b;
        int32_t h, s, v;
        int32_t R, G, B; // back from h, s, v
    } cases[] = {
        {255, 0, 128, 235, 255, 255, 255, 0, 125},  // the hue wraps below 0
        {255, 0, 0, 0, 255, 255, 255, 0, 0},
        {0, 255, 0, 85, 255, 255, 1, 255, 0},
        {0, 0, 255, 170, 255, 255, 0, 3, 255},
        {128, 128, 128, 0, 0, 128, 128, 128, 128}, // grey: no hue, no saturation
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {200, 100, 50, 14, 191, 200, 200, 100, 50},
    };
    for (const Case &c : cases) {
        int32_t h, s, v;
        PAL_rgbtohsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_EQ(h, c.h) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(s, c.s) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(v, c.v) << c.r << " " << c.g << " " << c.b;
        int32_t R, G, B;
        PAL_hsvtorgb(h, s, v, &R, &G, &B);
        EXPECT_EQ(R, c.R) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(G, c.G) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(B, c.B) << c.r << " " << c.g << " " << c.b;
    }
    int32_t R, G, B;
    PAL_hsvtorgb(22 + 256, 147, 245, &R, &G, &B);
    EXPECT_EQ(R << 16 | G << 8 | B, 0xF5B167) << "hue taken & 255";
}

TEST(PalHsv, TheBuilderDoesNothingOutsideTheEightBitSoftwareMode)
{
    EXPECT_EQ(PAL_reset(), 1);
    PAL_build();
    EXPECT_EQ(PAL_shaperemaptable(nullptr), nullptr);
    EXPECT_EQ(PAL_nearest(0xFFFFFFFFu), 0u);
    PAL_freeinverse();
}

} // namespace
