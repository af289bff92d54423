#include "game/sim/rng.h"

#include "game/fe/core/fe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint32_t> draws(uint32_t seed, int n)
{
    RNG_seed(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; i++)
        out.push_back(RNG_next());
    return out;
}

} // namespace

TEST(Rng, SeedWordsAreTheSeedTextOverTheSeed)
{
    uint32_t s[6];
    RNG_seed(0);
    RNG_getState(s);
    const uint32_t text[6] = {0x41, 0x72, 0x43, 0x61, 0x44, 0x65};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(s[i], text[i]) << i;
    RNG_seed(1000);
    RNG_getState(s);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(s[i], 0xD0000000u + text[i]) << i;
}

// Worked by hand from the word-addition rule: seed 0's first draw is
// 0x65 + 0x44 = 0xA9, then 0x61 + 0xA9, 0x43 + 0x10A, 0x72 + 0x14D,
// 0x41 + 0x1BF = 0x200. Seed 1000's first draw carries 0xA000, 0xD000 and
// 0xD001 between the words (the seed bits above 16), giving 0x1202.
TEST(Rng, GoldenDraws)
{
    const std::vector<uint32_t> seed0 = {512, 1829, 4927, 11195, 22605, 41818, 6755, 52849};
    const std::vector<uint32_t> seed1000 = {4610, 26409, 29510, 56261, 18523, 25453, 55931, 24207};
    EXPECT_EQ(draws(0, 8), seed0);
    EXPECT_EQ(draws(1000, 8), seed1000);
    FE_seedRandom();
    EXPECT_EQ(RNG_next(), 4610u);
}

TEST(Rng, OnlyTheSeedModulo128Counts)
{
    EXPECT_EQ(draws(128, 16), draws(0, 16));
    EXPECT_EQ(draws(1000 + 128 * 77, 16), draws(1000, 16));
    EXPECT_NE(draws(1, 16), draws(0, 16));
}

TEST(Rng, WordsStaySixteenBitsAfterTheFirstDraw)
{
    RNG_seed(127);
    for (int i = 0; i < 1000; i++) {
        EXPECT_LE(RNG_next(), 0xFFFFu);
        uint32_t s[6];
        RNG_getState(s);
        for (uint32_t w : s)
            ASSERT_LE(w, 0xFFFFu);
    }
}

TEST(Rng, CounterCarriesIntoTheNextWord)
{
    // s5 counts every draw; once it wraps, s4 takes the carry. With seed 0 s5
    // starts at 0x65, so draw 0xFFFF - 0x65 + 1 wraps it.
    RNG_seed(0);
    uint32_t before[6], after[6];
    for (int i = 0; i < 0x10000 - 0x65 - 1; i++)
        RNG_next();
    RNG_getState(before);
    EXPECT_EQ(before[5], 0xFFFFu);
    RNG_next();
    RNG_getState(after);
    EXPECT_EQ(after[5], 0u);
    uint32_t added = (before[5] + before[4]) & 0xFFFF;
    EXPECT_EQ(after[4], (added + 1) & 0xFFFF);
}

TEST(Rng, RangeStaysInsideItsBounds)
{
    RNG_seed(5);
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(RNG_range(5, 5), 5);
        int32_t bit = RNG_range(0, 1);
        ASSERT_TRUE(bit == 0 || bit == 1);
        seen[bit] = true;
        int32_t v = RNG_range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(Rng, RangeIsTheDrawModuloTheSpan)
{
    RNG_seed(0);
    EXPECT_EQ(RNG_range(10, 19), 10 + 512 % 10);
    EXPECT_EQ(RNG_range(-100, 100), -100 + 1829 % 201);
}

TEST(Rng, RangeOverTheWholeWordDoesNotDivideByZero)
{
    // low = high + 1 makes the span 2^32, which wraps to 0.
    RNG_seed(0);
    EXPECT_EQ(RNG_range(1, 0), 513);
}
