/*
 * Checks how tiredness is worked out, how it weakens a player and how it is written back. Each
 * test sets the shared AI clock and period values and a player's stored stamina, then asks the
 * stamina functions for results. Computing leaves the stored stamina alone, while the update
 * stores the new value, rebuilds the lowered attributes and clears the sprint ticks.
 */
#include "game/match/player/stamina.h"

#include "game/data/db/kvdb_player.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

namespace {

// All players share one record whose attributes are 5, so a test can tell a value rebuilt from the
// record from one already on the player.
class Stamina : public PlayerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so nothing it does to the players can replace the record
        // pointers set below.
        PlayerTest::SetUp();
        std::memset(record.attributes, 5, sizeof record.attributes);
        for (int32_t i = 0; i < MATCH_PLAYERS; i++)
            MATCH_getPlayer((uint32_t)i)->record = &record;
    }
    KvdbPlayerRecord record = {};
};

TEST_F(Stamina, TheDropFollowsTheClockTheSprintAndTheStaminaAttribute)
{
    // For attribute 6, k is 7 x 6.43, the clock rate about 113 and 113000 >> 16 = 1, so 100 falls
    // to 99. At clock 100000 the drop of 306 exceeds the stored 2.
    struct Case {
        uint32_t seconds, clock, sprint;
        uint8_t attribute;
        uint16_t stamina;
        int32_t expect;
        bool injured;
    };
    // Stamina attribute 3: k = 4 x 6.43; the clock rate (70 - k) / (D x 120)
    // is 201 (16.16) a tick for D = 120, the sprint rate (80 - k) / (D x 120)
    // 247.
    const Case cases[] = {
        {0, 5000, 5000, 3, 80, 80, false},      // no period length: no drop
        {120, 1000, 0, 3, 100, 97, false},       // 201000 >> 16
        {120, 1000, 1000, 3, 100, 94, false},    // (201000 + 247000) >> 16
        {120, 1000, 0, 6, 100, 99, false},       // the fittest lose least
        {120, 1000, 0, 3, 9, 6, false},          // 6 is still on his feet
        {120, 1000, 0, 3, 8, 5, true},           // 5 runs out
        {120, 100000, 0, 3, 2, 0, true},         // never below 0
    };
    // Each case takes a fresh player, so nothing left by one reaches the next; slot 0 is the
    // goalkeeper.
    uint32_t slot = 1;
    for (const Case &c : cases) {
        MatchPlayer *p = player(0, slot++);
        AI_getState()->periodDuration = c.seconds;
        AI_getState()->fatigueCounter = c.clock;
        p->sprintTicks = c.sprint;
        p->attributes[2] = c.attribute;
        p->profile->stamina = c.stamina;
        EXPECT_EQ(PLAYER_computeStamina(p), c.expect) << c.stamina << " " << c.clock;
        EXPECT_EQ(PLAYER_isInjured(p) != 0, c.injured) << c.stamina << " " << c.clock;
        EXPECT_EQ(p->profile->stamina, c.stamina) << "computing stores nothing";
        EXPECT_EQ(p->state, PS_PLAY) << "running out changes no state";
    }
}

TEST_F(Stamina, PenaltiesLowerThreeAttributesButNeverTheGoalkeepers)
{
    struct Case {
        uint16_t stamina;
        int32_t penalty;
    };
    // The penalty is (100 - stamina) x 100 / 3500, rounded down: 34 lost gives 0, 35 gives 1, 70
    // gives 2, and all 100 still 2.
    const Case cases[] = {{100, 0}, {66, 0}, {65, 1}, {30, 2}, {0, 2}};
    MatchPlayer *outfield = player(1, 5), *keeper = player(1, 0);
    for (const Case &c : cases) {
        outfield->profile->stamina = keeper->profile->stamina = c.stamina;
        for (int32_t index = 0; index < 8; index++) {
            bool tired = index == 1 || index == 5 || index == 6;
            EXPECT_EQ(PLAYER_getStaminaPenalty(index, outfield), tired ? c.penalty : 0) << c.stamina << " " << index;
            EXPECT_EQ(PLAYER_getStaminaPenalty(index, keeper), 0);
        }
    }
}

TEST_F(Stamina, TheUpdateStoresLowersFromTheBaseAndClearsTheSprint)
{
    AI_getState()->periodDuration = 120;
    AI_getState()->fatigueCounter = 100000;
    MatchPlayer *outfield = player(0, 4), *keeper = player(0, 0);
    for (MatchPlayer *p : {outfield, keeper}) {
        p->profile->stamina = 40;
        p->sprintTicks = 0;
        // Starting at 4, below the record's 5, shows the source: 5 - 1 stays 4, whereas lowering
        // the current value would give 3.
        std::memset(p->attributes, 4, TEAM_SKILLS);
    }
    AI_getState()->fatigueCounter = 2000; // 172 x 2000 >> 16 = 5: 40 -> 35 for attribute 4
    EXPECT_EQ(PLAYER_updateCondition(outfield), 1);
    EXPECT_EQ(outfield->profile->stamina, 35);
    // Penalty 65 x 100 / 3500 = 1 from the record's base 5.
    const int32_t lowered[] = {1, 5, 6};
    for (int32_t i : lowered)
        EXPECT_EQ(outfield->attributes[i], 4) << i;
    EXPECT_EQ(outfield->attributes[2], 4);
    keeper->profile->stamina = 40;
    EXPECT_EQ(PLAYER_updateCondition(keeper), 1);
    EXPECT_EQ(keeper->profile->stamina, 35);
    for (int32_t i = 0; i < TEAM_SKILLS; i++)
        EXPECT_EQ(keeper->attributes[i], 4) << "the goalkeeper keeps his attributes";
    // Unchanged stamina clears the sprint ticks and reports no change.
    AI_getState()->fatigueCounter = 0;
    outfield->sprintTicks = 9;
    EXPECT_EQ(PLAYER_updateCondition(outfield), 0);
    EXPECT_EQ(outfield->sprintTicks, 0u);
    // After the third period stamina stays.
    AI_getState()->periodIndex = 3;
    AI_getState()->fatigueCounter = 100000;
    // The result is 1 although stamina stays, so it alone does not prove a drop.
    EXPECT_EQ(PLAYER_updateCondition(outfield), 1);
    EXPECT_EQ(outfield->profile->stamina, 35);
}

} // namespace
