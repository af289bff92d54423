// The runner's seed reaches the whole gameplay generator: seeds that agree in
// their low bits (the game's own seeding keeps seven) still differ.
#include "tools/zant-match/runner.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

std::array<uint32_t, 6> words(uint32_t seed)
{
    std::array<uint32_t, 6> w;
    RUN_seedWords(seed, w.data());
    return w;
}

} // namespace

TEST(RunnerSeed, EverySeedBitGivesAnotherStateOfSixteenBitWords)
{
    std::set<std::array<uint32_t, 6>> states;
    for (uint32_t seed : {0u, 1u, 5u, 133u, 128u, 0x80000000u, 0xFFFFFFFFu, 0x00010000u})
        states.insert(words(seed));
    for (uint32_t seed = 0; seed < 4096; seed++)
        states.insert(words(seed));
    EXPECT_EQ(states.size(), 4096u + 3u); // 0x80000000, 0xFFFFFFFF and 0x10000 are new
    for (const auto &state : states)
        for (uint32_t word : state)
            EXPECT_LE(word, 0xFFFFu);
    EXPECT_EQ(words(77), words(77));
}
