#include "game/sim/draws.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Seed 0 draws 512, 1829, 4927, 11195: each named draw is one RNG_next
// taken as & 1, % n < k or % n, so the named draws follow the same sequence.
TEST(Draws, EachNamedDrawTakesOneValueOfTheSequence)
{
    RNG_seed(0);
    EXPECT_EQ(RNG_coinFlip(), 512u & 1);
    EXPECT_EQ(RNG_chance(3, 4), 1829u % 4 < 3 ? 1u : 0u);
    EXPECT_EQ(RNG_randomOf(3), 4927u % 3);
    EXPECT_EQ(RNG_chance(1, 16), 11195u % 16 < 1 ? 1u : 0u);
    EXPECT_EQ(RNG_next(), 22605u);
}

// The injury draw: 512, 1829, 4927, 11195 are 12, 29, 27, 95 of a hundred,
// each compared at or below its limit.
TEST(Draws, APercentDrawComesUpAtOrBelowItsLimit)
{
    RNG_seed(0);
    EXPECT_EQ(RNG_percentAtOrBelow(12), 1u);
    EXPECT_EQ(RNG_percentAtOrBelow(28), 0u);
    EXPECT_EQ(RNG_percentAtOrBelow(0), 0u);
    EXPECT_EQ(RNG_percentAtOrBelow(95), 1u);
    RNG_seed(7);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(RNG_percentAtOrBelow(99), 1u);
}

TEST(Draws, ChanceBoundsAreNeverAndAlways)
{
    RNG_seed(7);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(RNG_chance(0, 8), 0u);
        EXPECT_EQ(RNG_chance(8, 8), 1u);
        EXPECT_LT(RNG_randomOf(5), 5u);
    }
}

} // namespace
