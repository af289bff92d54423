/*
 * Checks the sine table at its ends, its middle and for a strict rise, and the conversion of two
 * angles into a 16.16 direction vector.
 */
#include "game/audio/snd/sndvector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SoundVector, QuarterSineTable)
{
    EXPECT_EQ(SND_quartersine(0), 0);
    EXPECT_EQ(SND_quartersine(128), 46340); // 65536 sin(pi/4)
    EXPECT_EQ(SND_quartersine(256), 65535);
    for (int32_t i = 1; i <= 256; i++)
        ASSERT_GT(SND_quartersine(i), SND_quartersine(i - 1));
}

TEST(SoundVector, AnglesBecomeUnitDirections)
{
    // A full turn is 65536, so 5461 is 30 degrees and 8192 is 45: x is sin 30 times cos 45,
    // 0.3535, and z is cos 30 times cos 45, 0.6124.
    struct Case {
        uint16_t azimuth;
        int16_t elevation;
        double x, y, z;
    } cases[] = {
        {0, 0, 0, 0, 1},      {16384, 0, 1, 0, 0},    {32768, 0, 0, 0, -1},
        {49152, 0, -1, 0, 0}, {0, 16383, 0, 1, 0},   {0, -16384, 0, -1, 0},
        {8192, 0, M_SQRT1_2, 0, M_SQRT1_2},           {5461, 8192, 0.3535, M_SQRT1_2, 0.6124},
    };
    for (const Case &c : cases) {
        int32_t v[3];
        SND_anglestovector(c.azimuth, c.elevation, v);
        EXPECT_NEAR(v[0] / 65536.0, c.x, 0.01) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(v[1] / 65536.0, c.y, 0.01) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(v[2] / 65536.0, c.z, 0.01) << c.azimuth << " " << c.elevation;
    }
}

} // namespace
