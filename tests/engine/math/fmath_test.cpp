/*
 * Checks the integer square root against an exact reference, and the trigonometry, whose angles
 * are in revolutions, against known values. Roots are tried for every input below 65536, then
 * around each larger perfect square and on an evenly spaced sample.
 */
#include "engine/math/fmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The exact root by correcting the double estimate with integer squares.
uint32_t exactRoot(uint32_t n)
{
    // 64 bits are needed: for r = 65535 the square (r + 1) * (r + 1) is 2^32, which would wrap to
    // 0 and keep the second loop running.
    uint64_t r = (uint64_t)std::sqrt((double)n);
    while (r * r > n)
        r--;
    while ((r + 1) * (r + 1) <= n)
        r++;
    return (uint32_t)r;
}

} // namespace

TEST(MathIsqrt, NamedValues)
{
    const uint32_t cases[][2] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {255, 15}, {256, 16}, {1023, 31}, {1024, 32},
        {65535, 255}, {65536, 256}, {0xFFFFFF, 4095}, {0x1000000, 4096}, {4294967295u, 65535},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MATH_isqrt(c[0]), c[1]) << c[0];
}

TEST(MathIsqrt, ExactBelow65536)
{
    for (uint32_t n = 0; n < 65536; n++)
        ASSERT_EQ(MATH_isqrt(n), exactRoot(n)) << n;
}

TEST(MathIsqrt, ExactAroundEverySquareAndOnASample)
{
    for (uint64_t k = 256; k <= 65535; k++) {
        // The largest square is 65535 * 65535 = 4294836225, so sq + 1 still fits in 32 bits.
        uint32_t sq = (uint32_t)(k * k);
        ASSERT_EQ(MATH_isqrt(sq - 1), k - 1) << sq - 1;
        ASSERT_EQ(MATH_isqrt(sq), k) << sq;
        ASSERT_EQ(MATH_isqrt(sq + 1), k) << sq + 1;
    }
    for (uint64_t n = 65536; n <= 0xFFFFFFFFu; n += 4099)
        ASSERT_EQ(MATH_isqrt((uint32_t)n), exactRoot((uint32_t)n)) << n;
}

TEST(MathRev, Angles)
{
    EXPECT_FLOAT_EQ(MATH_atan2rev(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(MATH_atan2rev(0, -1), 0.5f);
    EXPECT_FLOAT_EQ(MATH_atan2rev(-1, 0), -0.25f);
    EXPECT_FLOAT_EQ(MATH_atan2rev(1, 1), 0.125f);
    EXPECT_FLOAT_EQ(MATH_sinrev(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(MATH_cosrev(0.0f), 1.0f);
    EXPECT_NEAR(MATH_cosrev(0.25f), 0.0f, 1e-6f);
    EXPECT_NEAR(MATH_tanrev(0.125f), 1.0f, 1e-5f);
    // The step is 1/16, exact in binary, so the loop reaches 1.0 itself.
    for (float r = -1.0f; r <= 1.0f; r += 0.0625f) {
        float s, c;
        MATH_sincosrev(r, &s, &c);
        EXPECT_EQ(s, MATH_sinrev(r));
        EXPECT_EQ(c, MATH_cosrev(r));
    }
    EXPECT_FLOAT_EQ(MATH_sqrt(2.25f), 1.5f);
}
