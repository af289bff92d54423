/*
 * Checks that the flag-driven picks return just the ids their masks leave, drawn evenly, and that
 * ANIM_canFollow holds on to listed animations. The fixture routes the random draws through a
 * generator that it reseeds before each test, so the counts repeat from run to run. The sampling
 * tests call a pick thousands of times, count the ids in a map and compare the whole set with the
 * expected one, which catches a missing id as well as a stray one. ANIM_canFollow is tested
 * directly on a hand-built actor.
 */
#include "game/motion/animcat.h"

#include "game/motion/animactor.h"
#include "game/motion/animrand.h"
#include "game/motion/animtable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

std::mt19937 &source()
{
    static std::mt19937 random(7);
    return random;
}

uint32_t draw16()
{
    return source()() & 0xFFFF;
}

class AnimCategory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reseeding gives each test the same sequence whatever ran before it, so a count near its
        // tolerance cannot depend on test order.
        source().seed(7);
        previous_ = ANIM_setRandom(draw16);
    }
    // Also undoes the counter that ASingleBitIsTakenWithoutADraw installs over draw16.
    void TearDown() override { ANIM_setRandom(previous_); }

    template <typename Pick> std::map<int32_t, int> outcomes(Pick pick, int draws = 3000)
    {
        std::map<int32_t, int> seen;
        for (int i = 0; i < draws; i++)
            seen[pick()]++;
        return seen;
    }

    static std::set<int32_t> keys(const std::map<int32_t, int> &seen)
    {
        std::set<int32_t> ids;
        for (auto &[id, count] : seen)
            ids.insert(id);
        return ids;
    }

    AnimRandomFn previous_ = nullptr;
};

struct FlagCase {
    const char *what;
    int32_t (*pick)(uint32_t);
    uint32_t flags;
    std::set<int32_t> ids;
};

TEST_F(AnimCategory, FlagMasksLeaveTheirIds)
{
    const FlagCase cases[] = {
        {"fall forward, narrowed by 0x100000", ANIM_pickAnimation, 0x1 | 0x100000, {245, 248, 249, 250}},
        {"fall without 0x1 or 0x2", ANIM_pickAnimation, 0x10, {0}},
        {"fall 0x2 alone", ANIM_pickAnimation, 0x2, {262, 263, 264, 265, 266, 267, 268, 269, 270}},
        {"stumble 0x4", ANIM_pickStumble, 0x4, {188, 189}},
        {"stumble 0x4 narrowed by 0x100", ANIM_pickStumble, 0x4 | 0x100, {188}},
        {"stumble 0x8 with 0x40", ANIM_pickStumble, 0x8 | 0x40, {25, 26}},
        {"stumble 0x8, 0x40 ignored beside 0x10", ANIM_pickStumble, 0x8 | 0x40 | 0x10, {25, 26, 56, 53, 54, 55}},
        {"stumble with no side flag", ANIM_pickStumble, 0x100, {0}},
        {"gesture 0x1", ANIM_pickGesture, 0x1, {100}},
        {"gesture 0x2", ANIM_pickGesture, 0x2, {102}},
        {"gesture otherwise", ANIM_pickGesture, 0, {244}},
        {"idle 0x400 and 0x40", ANIM_pickIdle, 0x400 | 0x40, {183, 385}},
        {"idle 0x200 with 0x20 and 0x40", ANIM_pickIdle, 0x200 | 0x20 | 0x40, {184, 183, 385}},
    };
    for (const FlagCase &c : cases) {
        // If the draw is even, 3000 draws over at most nine ids leave practically no chance of
        // missing one.
        auto seen = outcomes([&] { return c.pick(c.flags); });
        EXPECT_EQ(keys(seen), c.ids) << c.what;
    }
}

TEST_F(AnimCategory, TwoLeftIdlesAreDrawnAlike)
{
    auto seen = outcomes([] { return ANIM_pickIdle(0x400 | 0x40); }, 4000);
    ASSERT_EQ(seen.size(), 2u);
    // With even odds, 4000 draws have a standard deviation of about 32, so 200 allows more than
    // six of them.
    EXPECT_NEAR(seen[183], 2000, 200);
    EXPECT_NEAR(seen[385], 2000, 200);
}

TEST_F(AnimCategory, OnePassDrawIsUniformOverTheSetBits)
{
    const int16_t ids[5] = {10, 11, 12, 13, 14};
    // 0x15 sets bits 0, 2 and 4, which index ids 10, 12 and 14.
    auto seen = outcomes([&] { return ANIM_pickRandomBit(0x15, ids, 5); }, 6000);
    EXPECT_EQ(keys(seen), (std::set<int32_t>{10, 12, 14}));
    for (int32_t id : {10, 12, 14})
        EXPECT_NEAR(seen[id], 2000, 200) << id;
    EXPECT_EQ(ANIM_pickRandomBit(0, ids, 5), 0);
    // 0x20 is bit 5, one past the last index of the five-entry list, so the mask counts as empty.
    EXPECT_EQ(ANIM_pickRandomBit(0x20, ids, 5), 0) << "bits past the list are not entries";
}

TEST_F(AnimCategory, ASingleBitIsTakenWithoutADraw)
{
    // Static, so the lambda can count without a capture; the reset below matters when the test is
    // repeated in one process.
    static int draws;
    draws = 0;
    ANIM_setRandom([]() -> uint32_t { return (uint32_t)draws++; });
    const int16_t ids[3] = {7, 8, 9};
    EXPECT_EQ(ANIM_pickRandomBit(0x2, ids, 3), 8);
    EXPECT_EQ(ANIM_pickGesture(0x1), 100);
    EXPECT_EQ(ANIM_pickStumble(0x4 | 0x100), 188);
    EXPECT_EQ(draws, 0) << "the gameplay sequence is not disturbed";
}

TEST_F(AnimCategory, FixedRowsAndPairs)
{
    EXPECT_EQ(keys(outcomes([] { return ANIM_pickFromTable(4); })), (std::set<int32_t>{180, 181}));
    EXPECT_EQ(keys(outcomes([] { return ANIM_pickFromTable(3); })),
              (std::set<int32_t>{397, 398, 399, 400, 401, 402, 403, 404}));
    EXPECT_EQ(keys(outcomes([] { return ANIM_pickPairFromTable(0, 0); })), (std::set<int32_t>{273, 274}));
    EXPECT_EQ(keys(outcomes([] { return ANIM_pickPairFromTable(0, 1); })), (std::set<int32_t>{405, 406}));
}

TEST_F(AnimCategory, CanFollowKeepsProtectedAnimations)
{
    AnimTableEntry fall{}, run{};
    fall.id = 245;
    run.id = 9;
    AnimActor actor{};
    // A refusal needs both a listed entry, such as 245, and the start flag. The checks below drop
    // one condition at a time and each time the actor can be followed.
    actor.entry = &fall;
    actor.control = ANIM_CTRL_START;
    EXPECT_EQ(ANIM_canFollow(&actor, 246), 0) << "a listed animation is never cut by another listed one";
    EXPECT_EQ(ANIM_canFollow(&actor, 1), 0) << "nor by an unlisted one";
    actor.control = 0;
    EXPECT_EQ(ANIM_canFollow(&actor, 246), 1) << "without the start flag anything follows";
    actor.control = ANIM_CTRL_START;
    actor.entry = &run;
    EXPECT_EQ(ANIM_canFollow(&actor, 245), 1) << "an unlisted animation can be followed";
}

} // namespace
