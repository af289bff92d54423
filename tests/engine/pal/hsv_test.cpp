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

// The six sectors of the hue circle begin at hues 0, 43, 86, 128, 171 and
// 214 ((hue x 6) >> 8): each pair is the last hue of a sector and the first
// of the next, at full saturation and value.
TEST(PalHsv, SectorBoundariesAndGreys)
{
    const struct {
        int32_t h;
        int32_t r, g, b;
    } toRgb[] = {
        {42, 255, 252, 0}, {43, 253, 255, 0},  {85, 1, 255, 0},   {86, 0, 255, 4},   {127, 0, 255, 250},
        {128, 0, 254, 255}, {170, 0, 3, 255},  {171, 2, 0, 255},  {213, 254, 0, 255}, {214, 255, 0, 251},
        {255, 255, 0, 5},  {0, 255, 0, 0},
    };
    for (const auto &c : toRgb) {
        int32_t r, g, b;
        PAL_hsvtorgb(c.h, 255, 255, &r, &g, &b);
        EXPECT_EQ(r << 16 | g << 8 | b, c.r << 16 | c.g << 8 | c.b) << "hue " << c.h;
    }
    // The primaries and secondaries: ties go to red, then green.
    const struct {
        int32_t r, g, b;
        int32_t h, s, v;
    } toHsv[] = {
        {255, 0, 0, 0, 255, 255},   {255, 255, 0, 42, 255, 255}, {0, 255, 0, 85, 255, 255},
        {0, 255, 255, 127, 255, 255}, {0, 0, 255, 170, 255, 255}, {255, 0, 255, 214, 255, 255},
        {1, 1, 1, 0, 0, 1},         {255, 255, 255, 0, 0, 255},
    };
    for (const auto &c : toHsv) {
        int32_t h, s, v;
        PAL_rgbtohsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_EQ(h << 16 | s << 8 | v, c.h << 16 | c.s << 8 | c.v) << c.r << " " << c.g << " " << c.b;
    }
    int32_t r, g, b;
    PAL_hsvtorgb(200, 0, 77, &r, &g, &b);
    EXPECT_EQ(r << 16 | g << 8 | b, 77 << 16 | 77 << 8 | 77) << "no saturation: grey whatever the hue";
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
