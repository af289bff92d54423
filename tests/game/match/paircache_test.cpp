#include "game/match/paircache.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {


class PairCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PLAYER_clearPairCache();
        AI_getState()->tickCount = 0;
        a = MATCH_getPlayer(2);
        b = MATCH_getPlayer(15);
    }
    void place(MatchPlayer *p, int32_t x, int32_t z) { players.place(p, x, z); }
    TestPlayers players;
    MatchPlayer *a = nullptr;
    MatchPlayer *b = nullptr;
};

} // namespace

TEST_F(PairCacheTest, EntryIndexCoversEveryPairOnce)
{
    EXPECT_EQ(PLAYER_pairIndex(0, 1), 0);
    EXPECT_EQ(PLAYER_pairIndex(0, 21), 20);
    EXPECT_EQ(PLAYER_pairIndex(1, 2), 21);
    EXPECT_EQ(PLAYER_pairIndex(20, 21), 230);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < 22; i++)
        for (int32_t j = i + 1; j < 22; j++)
            seen.insert(PLAYER_pairIndex(i, j));
    EXPECT_EQ(seen.size(), 231u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 230);
    EXPECT_EQ(PLAYER_getPairEntry(231), nullptr);
}

TEST_F(PairCacheTest, FreshnessRule)
{
    const struct {
        int32_t bx, bz;   // b's first place (a at the origin)
        uint32_t ticks;   // ticks until the second question
        bool cached;
    } cases[] = {
        {500, 600, 5, true},
        {500, 600, 10, true},
        {500, 600, 11, false}, // older than 10 ticks
        {240, 1000, 1, false}, // 240 apart on one axis: always recomputed
        {1000, -240, 1, false},
        {241, -241, 1, true},
        {-500, -600, 0, true},
    };
    for (const auto &c : cases) {
        SetUp();
        place(a, 0, 0);
        place(b, c.bx, c.bz);
        AI_getState()->tickCount = 1000;
        int32_t first = PLAYER_distanceTo(a, b);
        int32_t heading = PLAYER_headingTo(a, b);
        EXPECT_EQ(first, FX_octDistance(c.bx, c.bz));
        EXPECT_EQ(heading, FIX_atan2(c.bx, c.bz));
        // b moves a little along each axis beyond 240, away from a.
        auto away = [](int32_t v) { return v > 240 ? v + 3 : v < -240 ? v - 3 : v; };
        place(b, away(c.bx), away(c.bz));
        AI_getState()->tickCount = 1000 + c.ticks;
        int32_t moved = FX_octDistance(away(c.bx), away(c.bz));
        EXPECT_EQ(PLAYER_distanceTo(a, b), c.cached ? first : moved) << c.bx << "," << c.bz << " +" << c.ticks;
        EXPECT_EQ(PLAYER_distanceTo(b, a), c.cached ? first : moved) << c.bx << "," << c.bz << " +" << c.ticks;
    }
}

TEST_F(PairCacheTest, TheReverseQuestionTurnsHalfATurn)
{
    place(a, 0, 0);
    place(b, 1000, 500);
    int32_t there = PLAYER_headingTo(a, b);
    EXPECT_EQ(there, FIX_atan2(1000, 500));
    int32_t back = PLAYER_headingTo(b, a);
    int32_t expected = (there - 512) & 1023;
    EXPECT_EQ(back, expected > 512 ? expected - 1024 : expected);
    // Asked from the higher-numbered player first, stored from the lower.
    PLAYER_clearPairCache();
    EXPECT_EQ(PLAYER_headingTo(b, a), back);
    EXPECT_EQ(PLAYER_getPairEntry(PLAYER_pairIndex(2, 15))->heading, there);
    EXPECT_EQ(PLAYER_headingTo(a, b), there);
    // The heading's computation stored the distance too.
    EXPECT_EQ(PLAYER_getPairEntry(PLAYER_pairIndex(2, 15))->distance, FX_octDistance(1000, 500));
}

TEST_F(PairCacheTest, HalfATurnWrapsIntoItsRange)
{
    place(a, 0, 0);
    place(b, 0, 1000); // heading 0; back is 512, not -512
    EXPECT_EQ(PLAYER_headingTo(a, b), 0);
    EXPECT_EQ(PLAYER_headingTo(b, a), 512);
}

TEST_F(PairCacheTest, AClearedEntryIsNeverTakenForAFreshZero)
{
    // Right after a clear (tick 0 at the kick-off reset) a zeroed entry
    // would look fresh; it must be computed instead.
    place(a, -1000, -1000);
    place(b, 1000, 1000);
    EXPECT_EQ(PLAYER_distanceTo(a, b), FX_octDistance(2000, 2000));
    PLAYER_clearPairCache();
    EXPECT_EQ(PLAYER_headingTo(b, a), FIX_atan2(-2000, -2000));
    EXPECT_EQ(PLAYER_distanceTo(a, a), 0);
}

// Every pair, asked from either end, lands in the one entry of its two
// numbers and answers for its own offset.
TEST_F(PairCacheTest, EachPairAnswersFromItsOwnEntry)
{
    for (int32_t n = 0; n < MATCH_PLAYERS; n++)
        place(MATCH_getPlayer((uint32_t)n), 300 * n - 3000, 700 * (n % 5) - 1400 + n);
    for (int32_t i = 0; i < MATCH_PLAYERS; i++) {
        for (int32_t j = i + 1; j < MATCH_PLAYERS; j++) {
            MatchPlayer *p = MATCH_getPlayer((uint32_t)i), *q = MATCH_getPlayer((uint32_t)j);
            int32_t dx = 300 * (j - i), dz = 700 * (j % 5 - i % 5) + j - i;
            bool fromLower = (i + j) & 1;
            int32_t d = fromLower ? PLAYER_distanceTo(p, q) : PLAYER_distanceTo(q, p);
            EXPECT_EQ(d, FX_octDistance(dx, dz)) << i << ", " << j;
            const PlayerPairEntry *entry = PLAYER_getPairEntry(PLAYER_pairIndex(i, j));
            EXPECT_EQ(entry->distance, d) << i << ", " << j;
            EXPECT_EQ(PLAYER_headingTo(q, p), FIX_atan2(-dx, -dz)) << i << ", " << j;
            EXPECT_EQ(entry->heading, FIX_atan2(dx, dz)) << i << ", " << j;
        }
    }
}

// Asks of both kinds, from either end, between players of both teams, with
// offsets on and beside the near-axis edge, ticks on and beside the freshness
// edge (the tick count wrapping past 2^32 too) and clears between: every
// answer is the one the whole rule gives, with its entries kept aside.
TEST_F(PairCacheTest, EveryAnswerIsTheOneTheWholeRuleGives)
{
    struct Kept {
        int32_t heading, distance;
        uint32_t distanceTick, headingTick;
        bool knowsDistance, knowsHeading;
    };
    Kept kept[PAIRCACHE_ENTRIES] = {};
    const uint32_t numbers[] = {0, 4, 10, 11, 16, 21};
    constexpr int32_t n = sizeof numbers / sizeof numbers[0];
    const int32_t offsets[] = {0, 1, 239, 240, 241, 242, 600, 3000};
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1103515245u + 12345u, state >> 8; };
    auto along = [&] {
        int32_t v = offsets[next() % 8] + (int32_t)(next() % 3) - 1;
        return next() & 1 ? -v : v;
    };
    for (uint32_t start : {0u, 0xFFFFFFF0u}) {
        PLAYER_clearPairCache();
        for (Kept &k : kept)
            k = {};
        uint32_t tick = start;
        for (int32_t step = 0; step < 40000; step++) {
            if (next() % 500 == 0) {
                // A clear comes with a kick-off reset, often with the count
                // started again: an empty entry must not pass for a fresh 0.
                PLAYER_clearPairCache();
                for (Kept &k : kept)
                    k = {};
                if (next() & 1)
                    tick = start;
            }
            tick += next() % 13;
            AI_getState()->tickCount = tick;
            uint32_t i = numbers[next() % n], j = numbers[next() % n];
            MatchPlayer *a = MATCH_getPlayer(i), *b = MATCH_getPlayer(j);
            if (next() % 3 == 0) {
                place(a, (int32_t)(next() % 2000) - 1000, (int32_t)(next() % 2000) - 1000);
                const GamePoint pa = *MATCH_getPlayerIntPosition(a);
                place(b, pa.x + along(), pa.z + along());
            }
            const GamePoint pa = *MATCH_getPlayerIntPosition(a), pb = *MATCH_getPlayerIntPosition(b);
            int32_t dx = pb.x - pa.x, dz = pb.z - pa.z;
            bool asHeading = next() & 1;
            if (i == j) {
                EXPECT_EQ(asHeading ? PLAYER_headingTo(a, b) : PLAYER_distanceTo(a, b),
                          asHeading ? FIX_atan2(0, 0) : 0);
                continue;
            }
            Kept &k = kept[PLAYER_pairIndex(i < j ? i : j, i < j ? j : i)];
            bool far = std::abs(dx) > 240 && std::abs(dz) > 240;
            auto turned = [](int32_t h) { return ((h - 512 + 511) & 1023) - 511; };
            int32_t expected;
            if (!asHeading) {
                if (!(k.knowsDistance && tick - k.distanceTick < 11 && far)) {
                    k.distance = FX_octDistance(dx, dz);
                    k.distanceTick = tick;
                    k.knowsDistance = true;
                }
                expected = k.distance;
            } else if (k.knowsHeading && tick - k.headingTick < 11 && far) {
                expected = i < j ? k.heading : turned(k.heading);
            } else {
                expected = FIX_atan2(dx, dz);
                k.heading = i < j ? expected : turned(expected);
                k.distance = FX_octDistance(dx, dz);
                k.distanceTick = k.headingTick = tick;
                k.knowsDistance = k.knowsHeading = true;
            }
            int32_t got = asHeading ? PLAYER_headingTo(a, b) : PLAYER_distanceTo(a, b);
            ASSERT_EQ(got, expected) << (asHeading ? "heading " : "distance ") << i << "->" << j << " (" << dx
                                     << ", " << dz << ") tick " << tick << " step " << step;
        }
    }
}
