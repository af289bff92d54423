#include "engine/sys/rand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// An independent model: carries taken from 64-bit sums, and the counter step
// done on the six words as one 192-bit number (s0 highest).
struct Reference {
    uint32_t s[6];

    explicit Reference(uint32_t seed)
    {
        s[0] = seed + 0xF22D0E56u;
        s[1] = s[0] - 0x69FBE76Du;
        s[2] = s[1] + 0x3DF3B646u;
        s[3] = s[2] + 0x40DDE76Du;
        s[4] = s[3] - 0x68CD851Fu;
        s[5] = s[4] + 0xD1A9FBE7u;
    }

    uint32_t next()
    {
        uint64_t sum = (uint64_t)s[4] + s[5];
        s[4] = (uint32_t)sum;
        for (int k = 3; k >= 1; k--) {
            sum = (uint64_t)s[k] + s[k + 1] + (sum >> 32);
            s[k] = (uint32_t)sum;
        }
        s[0] = (uint32_t)((uint64_t)s[0] + s[1] + (sum >> 32));

        unsigned __int128 high = ((unsigned __int128)s[0] << 96) | ((unsigned __int128)s[1] << 64) |
                                 ((unsigned __int128)s[2] << 32) | s[3];
        uint64_t low = ((uint64_t)s[4] << 32) | s[5];
        if (++low == 0)
            high++;
        for (int k = 0; k < 4; k++)
            s[k] = (uint32_t)(high >> (96 - 32 * k));
        s[4] = (uint32_t)(low >> 32);
        s[5] = (uint32_t)low;
        return s[0];
    }
};

// The seed whose last word starts at 0xFFFFFFFF, so the first counter step
// carries into the word above.
constexpr uint32_t kWrapSeed = 0x9020C49B;

TEST(EngineRandom, UnseededStartsAsSeedZero)
{
    // A fresh process, so no other test has moved the generator yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            uint32_t first = RAND_next();
            RAND_seed(0);
            std::exit(first == RAND_next() && first == 0x559A51EDu ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(EngineRandom, KnownSequences)
{
    struct Case {
        uint32_t seed;
        uint32_t values[4];
    };
    const Case cases[] = {
        {0, {0x559A51ED, 0x274EA7F5, 0xE827F7E0, 0x76B65632}},
        {kWrapSeed, {0xB65EED8F, 0xF9FEC8AE, 0x6F52F9CE, 0x66D71A8A}},
    };
    for (const Case &c : cases) {
        RAND_seed(c.seed);
        for (uint32_t v : c.values)
            EXPECT_EQ(RAND_next(), v) << std::hex << "seed " << c.seed;
    }
}

TEST(EngineRandom, CarryChainAgreesWithReference)
{
    for (uint32_t seed : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, kWrapSeed, kWrapSeed - 1, 123456789u}) {
        RAND_seed(seed);
        Reference reference(seed);
        for (int i = 0; i < 20000; i++)
            ASSERT_EQ(RAND_next(), reference.next()) << "seed " << seed << " draw " << i;
    }
}

} // namespace
