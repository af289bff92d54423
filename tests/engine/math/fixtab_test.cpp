/*
 * Recomputes the fixed-point tables in double precision and compares them entry by entry, with a
 * few values pinned as literals. Angles count 1024 units to the revolution, or 65536 in the fine
 * arc tangent table.
 */
#include "engine/math/fixtab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = std::acos(-1.0);

long roundHalfUp(double v)
{
    return (long)std::floor(v + 0.5);
}

} // namespace

TEST(FixTables, SineIsTruncatedExceptFourEntries)
{
    for (int i = 0; i < 256; i++) {
        int32_t rule = (int32_t)std::trunc(65536 * std::sin(i * 2 * kPi / 1024));
        // These four entries sit one below the truncated sine: the rule gives 39362 for entry 105
        // where the table holds 39361. The literals below pin them independently of the host's
        // sin.
        if (i == 105 || i == 142 || i == 144 || i == 222)
            rule -= 1;
        EXPECT_EQ(kFixSine[i], rule) << "entry " << i;
    }
    EXPECT_EQ(kFixSine[256], 65536);
    EXPECT_EQ(kFixSine[105], 39361);
    EXPECT_EQ(kFixSine[142], 50145);
    EXPECT_EQ(kFixSine[144], 50659);
    EXPECT_EQ(kFixSine[222], 64114);
}

TEST(FixTables, ArcTangentsAreRounded)
{
    for (int i = 0; i < 257; i++) {
        double a = std::atan(i / 256.0) / (2 * kPi);
        EXPECT_EQ(kFixAtan[i], roundHalfUp(a * 1024)) << "entry " << i;
        EXPECT_EQ(kFixAtanFine[i], (uint32_t)roundHalfUp(a * 65536)) << "entry " << i;
    }
    EXPECT_EQ(kFixAtan[0], 0);
    EXPECT_EQ(kFixAtan[256], 128);
    EXPECT_EQ(kFixAtanFine[256], 8192u);
    // The fine table has one entry past tangent 1 (index 256), and it repeats the last value.
    EXPECT_EQ(kFixAtanFine[257], 8192u);
}

TEST(FixTables, ArcSineIsRounded)
{
    for (int i = 0; i < 512; i++)
        EXPECT_EQ(kFixAsin[i], roundHalfUp(std::asin(i / 512.0) / (2 * kPi) * 1024)) << "entry " << i;
}

TEST(FixTables, SquareRootFitEnds)
{
    EXPECT_EQ(kFixSqrtSlope[0], 6949350u);
    EXPECT_EQ(kFixSqrtOffset[0], 152u);
    EXPECT_EQ(kFixSqrtSlope[16], 27146u);
    EXPECT_EQ(kFixSqrtOffset[16], 38934u);
    EXPECT_EQ(kFixSqrtSlope[31], 150u);
    EXPECT_EQ(kFixSqrtOffset[31], 7047816u);
}
