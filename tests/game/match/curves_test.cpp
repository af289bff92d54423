/*
 * Checks the curves that turn a player's attributes, the team's difficulty level or the ball's
 * place into speeds, distances, chances and reaction times. The fixture sets up a pitch of known
 * length and two players; a test then writes attribute bytes or team fields and compares the
 * results with fixed numbers. Many expected values sit just below a round number because the
 * fixed-point slopes are truncated. Changing how a curve rounds will therefore fail here even when
 * its end points stay the same.
 */
#include "game/match/curves.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 1.0 in 16.16 fixed point.
constexpr int32_t kOne = 65536;

class CurvesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left in the shared pitch before it is set up again.
        std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
        PITCH_init(0); // half length 2832
        // The players member is built with the fixture object, before SetUp runs, so the match
        // players can be looked up here.
        player = MATCH_getPlayer(0);
        other = MATCH_getPlayer(12);
    }
    // Sets every attribute byte to a.
    void attributes(MatchPlayer *p, uint8_t a) { std::memset(players.skillsOf(p), a, TEAM_SKILLS); }
    TestPlayers players;
    MatchPlayer *player = nullptr;
    MatchPlayer *other = nullptr;
};

} // namespace

// The values fit a start plus a truncated 16.16 slope. Mass rises by 40 over six steps, 436906 a
// step, so attribute 3 falls just short of 90 and reads 89, and attribute 6 reads 109. A falling
// curve errs upwards instead, so "challenge a" still ends on exactly 240.
TEST_F(CurvesTest, WholeCurvesAtEveryAttribute)
{
    using Curve = int32_t (*)(const MatchPlayer *);
    // The wrappers give functions with two results the one-result shape of Curve. They capture
    // nothing, so they convert to plain function pointers. This one also checks on each call that
    // the low end stays 0.
    int32_t (*spreadHigh)(const MatchPlayer *) = [](const MatchPlayer *p) {
        int32_t low, high;
        PLAYER_getShotSpread(p, &low, &high);
        EXPECT_EQ(low, 0);
        return high;
    };
    int32_t (*nearRange)(const MatchPlayer *) = [](const MatchPlayer *p) {
        int32_t n, f;
        PLAYER_getLongShotRanges(p, &n, &f);
        return n;
    };
    int32_t (*farRange)(const MatchPlayer *) = [](const MatchPlayer *p) {
        int32_t n, f;
        PLAYER_getLongShotRanges(p, &n, &f);
        return f;
    };
    int32_t (*challengeA)(const MatchPlayer *) = [](const MatchPlayer *p) {
        int32_t a, b;
        PLAYER_getChallengeDistances(p, &a, &b);
        return a;
    };
    int32_t (*challengeB)(const MatchPlayer *) = [](const MatchPlayer *p) {
        int32_t a, b;
        PLAYER_getChallengeDistances(p, &a, &b);
        return b;
    };
    // Only the low end follows the attribute; the high end is checked to stay 6.
    int32_t (*freeKickLow)(const MatchPlayer *) = [](const MatchPlayer *p) {
        int32_t low, high;
        KEEPER_getFreeKickReactionRange(p, &low, &high);
        EXPECT_EQ(high, 6);
        return low;
    };
    const struct {
        const char *name;
        Curve curve;
        std::vector<int32_t> values;
    } cases[] = {
        {"mass", PLAYER_getMass, {70, 76, 83, 89, 96, 103, 109}},
        {"fall time", PLAYER_getFallTime, {5, 6, 8, 9, 11, 13, 14}},
        {"spread", spreadHigh, {36, 32, 29, 26, 22, 19, 16}},
        {"shot range", PLAYER_getShotRange, {1440, 1840, 2240, 2640, 3040, 3440, 3840}},
        {"near", nearRange, {1000, 1166, 1333, 1499, 1666, 1833, 1999}},
        {"far", farRange, {3000, 3333, 3666, 3999, 4333, 4666, 4999}},
        {"challenge a", challengeA, {320, 306, 293, 280, 266, 253, 240}},
        {"challenge b", challengeB, {368, 354, 341, 328, 314, 301, 288}},
        {"ball chance", TACKLE_getBallChance, {80, 76, 73, 70, 66, 63, 60}},
        {"shield chance", TACKLE_getShieldBallChance, {90, 83, 76, 70, 63, 56, 50}},
        {"aim", PLAYER_getAimSkill, {20, 26, 32, 38, 44, 50, 56}},
        {"free-kick reaction", freeKickLow, {3, 2, 2, 1, 1, 0, 0}},
        {"keeper challenge", KEEPER_getChallengeRange, {480, 533, 586, 639, 693, 746, 799}},
        {"wide depth", KEEPER_getWideDepth, {80, 106, 133, 159, 186, 213, 239}},
    };
    for (const auto &c : cases) {
        for (uint8_t a = 0; a <= 6; a++) {
            // All attribute bytes get the same value, so the result does not depend on which byte
            // a curve reads.
            attributes(player, a);
            EXPECT_EQ(c.curve(player), c.values[a]) << c.name << " at " << (int)a;
        }
    }
}

TEST_F(CurvesTest, SpeedCurvesIn1616)
{
    // Slopes truncate: 1.0 / 6 is 10922, so attribute 6 gives 5.99994.
    const struct {
        uint8_t a;
        int32_t run, sprint, slowdown;
    } cases[] = {
        {0, 5 * kOne, 6 * kOne + kOne / 2, 20 * kOne},
        {3, 5 * kOne + 3 * 10922, 6 * kOne + kOne / 2 + 3 * 27306, 20 * kOne - 3 * 109226},
        {6, 5 * kOne + 6 * 10922, 6 * kOne + kOne / 2 + 6 * 27306, 20 * kOne - 6 * 109226},
    };
    for (const auto &c : cases) {
        attributes(player, c.a);
        EXPECT_EQ(PLAYER_getRunSpeed(player), c.run) << (int)c.a;
        EXPECT_EQ(PLAYER_getSprintSpeed(player), c.sprint) << (int)c.a;
        EXPECT_EQ(PLAYER_getSlowdown(player), c.slowdown) << (int)c.a;
        // Acceleration is the same half unit at all three attributes.
        EXPECT_EQ(PLAYER_getAcceleration(player), kOne / 2);
    }
    // The player still has attribute 6 from the last case. 5.0 + 6 * 10922 is 393212, four short
    // of 6.0, while the falling slowdown ends four above 10.0.
    EXPECT_EQ(PLAYER_getRunSpeed(player), 393212);    // 5.9999
    EXPECT_EQ(PLAYER_getSlowdown(player), 655364);    // 10.0001
    player->team->difficulty = 2;                     // a computer team helped
    // Level 2 adds half a unit to the sprint: 589820 + 32768 = 622588.
    EXPECT_EQ(PLAYER_getSprintSpeed(player), 6 * kOne + kOne / 2 + 6 * 27306 + kOne / 2);
    // One user controller on the team is enough to take the help away again.
    player->team->userControllers = 1;
    EXPECT_EQ(PLAYER_getSprintSpeed(player), 6 * kOne + kOne / 2 + 6 * 27306);
}

TEST_F(CurvesTest, AnInjuredPlayerMovesAtFour)
{
    // At this level a computer team's sprint gets an extra half unit, so an exact 4.0 shows that
    // the injury replaces both the curve and the help.
    player->team->difficulty = 2;
    for (uint8_t a : {0, 3, 6}) {
        attributes(player, a);
        player->profile->status |= STATUS_INJURED;
        EXPECT_EQ(PLAYER_getRunSpeed(player), 4 * kOne);
        EXPECT_EQ(PLAYER_getSprintSpeed(player), 4 * kOne);
    }
    player->profile->stamina = 77;
    // The player is still injured here, and the stamina is read back unchanged.
    EXPECT_EQ(PLAYER_getStamina(player->profile), 77);
}

// The chance is 50 for equals and moves 7.5 a point, with the fraction dropped: a lead of 1 gives
// 57 and a deficit of 1 gives 42.
TEST_F(CurvesTest, ContestChanceOverTheDifference)
{
    const int32_t chances[] = {5, 12, 20, 27, 35, 42, 50, 57, 65, 72, 80, 87, 95};
    for (int32_t d = -6; d <= 6; d++) {
        attributes(player, 0);
        attributes(other, 0);
        // Only byte 3 differs between the two players. For d = -2 the other player gets 2 and the
        // expected chance is entry 4, 35.
        players.skillsOf(d >= 0 ? player : other)[3] = (uint8_t)(d >= 0 ? d : -d);
        EXPECT_EQ(PLAYER_getContestChance(player, other), chances[d + 6]) << d;
    }
}

// Each repeat takes off a fixed amount, 27 from 90 or 10 from 30, and the result stops at zero:
// after 9 the next value would be -18 and reads 0.
TEST_F(CurvesTest, RepeatChanceFallsWithTheRepeats)
{
    const struct {
        uint8_t a;
        std::vector<int32_t> chances;
    } cases[] = {{6, {90, 63, 36, 9, 0, 0}}, {0, {30, 20, 10, 0, 0, 0}}};
    for (const auto &c : cases) {
        attributes(player, c.a);
        for (int32_t n = 0; n < (int32_t)c.chances.size(); n++)
            EXPECT_EQ(PLAYER_getRepeatChance(player, n), c.chances[n]) << (int)c.a << " n " << n;
    }
}

// The range grows with the ball's distance from the keeper's own goal line up to 15 yards and then
// stays flat, so 30 yards gives the same 2 and 5.
TEST_F(CurvesTest, KeeperReactionRange)
{
    MatchTeam *team = player->team;
    team->side = 0; // defends the goal at z = -2832
    team->userControllers = 1;
    team->difficulty = 0;
    const struct {
        int32_t yards;
        int32_t low, high;
    } cases[] = {{15, 2, 5}, {30, 2, 5}, {0, 0, 0}};
    for (const auto &c : cases) {
        // A yard is 48 units, so 15 yards puts the ball at z = -2112.
        MATCH_getBall()->pos = {0, 0, -2832 + c.yards * 48};
        // Starting from -1 shows up a result that was never written, since 0 is a valid answer.
        int32_t low = -1, high = -1;
        KEEPER_getReactionRange(player, &low, &high);
        EXPECT_EQ(low, c.low) << c.yards;
        EXPECT_EQ(high, c.high) << c.yards;
    }
    // 7.5 yards: f = 0.5, so 1.0 and 2.5.
    MATCH_getBall()->pos = {0, 0, -2832 + 360};
    int32_t low, high;
    KEEPER_getReactionRange(player, &low, &high);
    EXPECT_EQ(low, 1);
    // 2.5 is cut to 2, not rounded up.
    EXPECT_EQ(high, 2);
    // The other end measures from +half length.
    team->side = 1;
    MATCH_getBall()->pos = {0, 0, 2832 - 360};
    KEEPER_getReactionRange(player, &low, &high);
    EXPECT_EQ(high, 2);
    // A computer team at level 2 reacts at once, anywhere.
    team->userControllers = 0;
    team->difficulty = 2;
    for (int32_t z : {-2800, 0, 2800}) {
        MATCH_getBall()->pos = {500, 0, z};
        KEEPER_getReactionRange(player, &low, &high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 0);
    }
}

TEST_F(CurvesTest, KeeperPlacing)
{
    attributes(player, 0);
    EXPECT_EQ(KEEPER_getAdvance(player, 1000), 100);  // 10.00 x 10.0
    attributes(player, 6);
    EXPECT_EQ(KEEPER_getAdvance(player, 1000), 199);  // 10.00 x 19.9999
    player->team->side = 1;
    // Side 1 defends the positive end, so this point lies 1000 in front of the player's own goal
    // line.
    GamePoint point = {0, 0, 2832 - 1000};
    attributes(player, 0);
    EXPECT_EQ(KEEPER_getDeadBand(player, &point), 400);
    attributes(player, 6);
    EXPECT_EQ(KEEPER_getDeadBand(player, &point), 150);
    players.place(player, 0, 2832 - 200);
    // The player and the point stay where they are for both checks, 800 apart. Only the second
    // part of the sum follows the attribute, from 256 to 682.
    EXPECT_EQ(KEEPER_getCatchSlack(player, &point), 400 + 256);
    attributes(player, 1);
    EXPECT_EQ(KEEPER_getCatchSlack(player, &point), 400 + 682);
}

// These depend on the team's level and not on the attributes. The reach factors are 0.5, 0.6 and
// 0.7 in 16.16, cut to whole numbers: 0.6 is 39321.6 and reads 39321.
TEST_F(CurvesTest, ReachFactorAndLevelCurves)
{
    const struct {
        uint32_t level;
        int32_t reach, d1, d2, d3, l1, l2;
    } cases[] = {
        {0, 32768, 0, 320, 480, 480, 420},
        {1, 39321, 80, 240, 320, 270, 240},
        {2, 45875, 160, 160, 160, 60, 60},
    };
    for (const auto &c : cases) {
        player->team->difficulty = c.level;
        EXPECT_EQ(KEEPER_getReachFactor(player), c.reach);
        EXPECT_EQ(PLAYER_getLevelDistance1(player), c.d1);
        EXPECT_EQ(PLAYER_getLevelDistance2(player), c.d2);
        EXPECT_EQ(PLAYER_getLevelDistance3(player), c.d3);
        EXPECT_EQ(PLAYER_getLevelLimit1(player), c.l1);
        EXPECT_EQ(PLAYER_getLevelLimit2(player), c.l2);
    }
    // A level of 7, past the three in the table, gives the value of level 1.
    player->team->difficulty = 7;
    EXPECT_EQ(KEEPER_getReachFactor(player), 39321);
}
