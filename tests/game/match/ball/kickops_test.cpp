/*
 * Drives the ball through the kick calls and checks what each leaves behind: launch velocity,
 * predicted path, kick marks and the record of who kicked. The fixture's player 3 serves as
 * kicker, and a null kicker stands for a kick nobody made. Some tests then step the ball along its
 * path to see that it arrives where the launch predicted. Limit tests put the target 1500 units
 * away, so that the speed limit and not the distance decides the launch speed.
 */
#include "game/match/ball/kick.h"
#include "game/match/controllers.h"

#include "tests/game/match/ball/ball_fixture.h"

#include "engine/math/fix.h"

#include <algorithm>

namespace {

class KickOpsTest : public BallTest {
protected:
    void SetUp() override
    {
        BallTest::SetUp();
        kicker = MATCH_getPlayer(3);
        kicker->position = 5;
        // A charge still latched from an earlier test would change the speed limit of the kicks
        // here.
        CTRL_clearPowerPlayer(0);
        CTRL_clearPowerPlayer(1);
    }
    // Ground speed in units per tick. The vertical part is left out because the limits tested
    // below hold for x and z together.
    double horizontal() { return FIX_hypot(ball().velocity.x, ball().velocity.z) / 65536.0; }
    MatchPlayer *kicker = nullptr;
};

} // namespace

TEST_F(KickOpsTest, APassOf480RollsInAndArrivesAtNine)
{
    // The offset holds its length first, then x and z, so the length must agree with the other
    // two.
    GameDelta offset = {480, 480, 0};
    KICK_passTo(nullptr, &offset);
    EXPECT_EQ(ball().velocity.y, 0);
    EXPECT_EQ(ball().kickIntent, 0u); // no kicker, nothing recorded
    int32_t n = ball().firstBounceTick;
    // A roll from 16.2 that keeps 98.5% of its speed each tick is down to 9.0 after 38.9 ticks.
    // For a rolling pass this field holds the arrival tick, though nothing bounces.
    EXPECT_EQ(n, 39); // 38.9 ticks, rounded
    EXPECT_EQ(ball().bouncePoint.x, 480);
    steps(n);
    EXPECT_NEAR(ball().pos.x, 480, 2);
    EXPECT_NEAR(horizontal(), 9.0, 0.15);
}

TEST_F(KickOpsTest, APassOf481IsLiftedWithItsRow)
{
    GameDelta offset = {481, 0, 481};
    KICK_passTo(kicker, &offset);
    const LiftedPassRow *rows = KICK_getLiftedPassRows();
    int32_t row = 0;
    // Bands never shrink from row to row, so the first one reaching 481 is the lowest flight that
    // serves the pass. The search relies on the table having such a row.
    while (rows[row].band < 481)
        row++;
    EXPECT_EQ(ball().velocity.y, rows[row].verticalSpeed);
    EXPECT_EQ(ball().firstBounceTick, rows[row].rollTick);
    EXPECT_TRUE(ball().flags & BALL_KEEP_BOUNCE);
    EXPECT_EQ(ball().bouncePoint.z, 481);
    EXPECT_EQ(ball().kickIntent, KICK_INTENT_PASS);
    // The row's roll-start tick is where the pass arrives.
    steps(rows[row].rollTick + 1);
    EXPECT_NEAR(ball().pos.z, 481, 3);
    EXPECT_EQ(ball().bouncePoint.z, ball().pos.z); // the bounce point follows the ball once bounced
}

TEST_F(KickOpsTest, AKickTowardAShortOffsetLeavesTheBallStillButRecordsTheKicker)
{
    GameDelta offset = {15, 10, 10};
    uint32_t launches = ball().launchCount;
    KICK_kickToward(kicker, &offset, 0, 0, 0, 1);
    // The OR is zero only when all three components are zero.
    EXPECT_EQ(ball().velocity.x | ball().velocity.y | ball().velocity.z, 0);
    EXPECT_TRUE(path().pathFlags & BALL_PATH_AT_REST);
    EXPECT_EQ(ball().lastKicker, kicker);
    EXPECT_EQ(ball().lastKickerBySide[0], kicker);
    EXPECT_EQ(ball().kickIntent, 1u);
    // Even a kick without speed counts as a launch.
    EXPECT_GT(ball().launchCount, launches);
}

TEST_F(KickOpsTest, PowerMeterLimits)
{
    // The limit is 22 plus a share of 20. A full charge gives 42; half a charge gives 0.5 x 0.7059
    // x 20 = 7.06, so 29.06. An empty meter that was latched still limits the kick to 22.
    const struct {
        int32_t charge;
        double limit;
    } cases[] = {{ONE, 42.0}, {0x8000, 0.5 * 0.7059 * 20 + 22}, {0, 22.0}};
    for (const auto &c : cases) {
        place(0, 0, 0);
        CTRL_latchPower(kicker, c.charge);
        GameDelta offset = {1500, 0, 1500};
        KICK_kickToward(kicker, &offset, 0, 0, 0, 1);
        EXPECT_NEAR(horizontal(), c.limit, 0.6) << c.charge;
        // The charge is used up.
        int32_t left;
        EXPECT_EQ(CTRL_recentPower(kicker, &left), 0);
    }
}

TEST_F(KickOpsTest, AComputerTeamWithoutAssistanceIsCappedAt33)
{
    place(0, 0, 0);
    // Set above 33 so that the kick's own cap is the one that shows.
    ball().maxSpeedXZ = 40 << 16;
    GameDelta offset = {1500, 0, 1500};
    KICK_kickToward(kicker, &offset, 0, 0, 0, 1);
    EXPECT_NEAR(horizontal(), 33.0, 0.6);
}

// The shipped file's limits lie above the kicks' own, so these govern: an
// assisted computer team's redrawn 35..42, the 33 cap, a full meter's 42
// with half of it upward.
TEST_F(KickOpsTest, TheShippedLimitsLeaveTheKicksTheirOwn)
{
    MatchTeam *team = kicker->team;
    team->userControllers = 0;
    const struct {
        uint32_t difficulty;
        int32_t charge; // -1: no meter
        double low, high;
    } cases[] = {{1, -1, 35.0, 42.0}, {2, -1, 35.0, 42.0}, {0, -1, 33.0, 33.0}, {0, ONE, 42.0, 42.0}};
    for (const auto &c : cases) {
        team->difficulty = c.difficulty;
        // Starting values outside the range of speeds, so the first kick replaces both.
        double least = 99, most = 0;
        for (int32_t i = 0; i < 24; i++) {
            place(0, 0, 0);
            // Each kick uses up the charge, so it is latched again every time round.
            if (c.charge >= 0)
                CTRL_latchPower(kicker, c.charge);
            GameDelta offset = {1500, 0, 1500};
            KICK_kickToward(kicker, &offset, 0, 300, 0, 1);
            least = std::min(least, horizontal());
            most = std::max(most, horizontal());
            if (c.charge >= 0) {
                // Half of the full meter's 42.
                EXPECT_LE(ball().velocity.y, 21 << 16) << c.difficulty;
            }
        }
        EXPECT_GE(least, c.low - 0.6) << c.difficulty;
        EXPECT_LE(most, c.high + 0.6) << c.difficulty;
        // Rows with equal bounds have a fixed limit and no spread to check.
        if (c.high > c.low) {
            EXPECT_GT(most - least, 2.0) << c.difficulty << ": the drawn limit never varied";
        }
    }
}

TEST_F(KickOpsTest, PenaltiesAreLimitedTo25)
{
    AI_getState()->phase = 4;
    ball().maxSpeedXZ = 40 << 16;
    GameDelta offset = {1500, 0, 1500};
    KICK_kickToward(nullptr, &offset, 0, 0, 0, 1);
    EXPECT_NEAR(horizontal(), 25.0, 0.6);
}

TEST_F(KickOpsTest, KickerBookkeeping)
{
    MatchTeam *own = kicker->team, *other = MATCH_getTeam(1);
    MatchPlayer *mate = MATCH_getPlayer(4), *opponent = MATCH_getPlayer(15);
    // A kick ends the other team's pass, while the kicker's own partner stays only as long as a
    // pending receiver is set.
    other->passReceiver = opponent;
    other->passPartner = opponent;
    own->pendingReceiver = mate;
    own->passPartner = mate;
    GamePoint target = {300, 0, 300};
    KICK_launchTo(kicker, &target, 30, 0, 6);
    EXPECT_EQ(ball().lastKicker, kicker);
    EXPECT_EQ(other->passReceiver, nullptr);
    EXPECT_EQ(other->passPartner, nullptr);
    EXPECT_EQ(own->passPartner, mate); // he is the pass being made
    own->pendingReceiver = nullptr;
    KICK_launchTo(kicker, &target, 30, 0, 6);
    EXPECT_EQ(own->passPartner, nullptr);
    // A kick nobody made leaves no kicker.
    KICK_launchTo(nullptr, &target, 30, 0, 6);
    EXPECT_EQ(ball().lastKicker, nullptr);
    // The record by side outlives a kick without a kicker.
    EXPECT_EQ(ball().lastKickerBySide[0], kicker);
}

TEST_F(KickOpsTest, DeflectReflectsAboutTheNormal)
{
    GamePoint v = {10 * ONE, 0, 0};
    KICK_launchVector(nullptr, &v, 0, 7, 3);
    EXPECT_EQ(ball().kickMark, 7u);
    // One tick slows the ball from 10 to 9.88. The deflection turns that speed about the normal
    // and keeps half: -4.94.
    step();
    GamePoint wall = {-ONE, 0, 0};
    KICK_deflect(nullptr, &wall, ONE / 2, 1);
    EXPECT_NEAR(ball().velocity.x / 65536.0, -0.5 * 9.88, 0.1);
    EXPECT_NEAR(ball().velocity.z / 65536.0, 0.0, 0.01);
    EXPECT_EQ(ball().kickIntent, 0u);
    EXPECT_EQ(ball().kickMark, 1u);
}

TEST_F(KickOpsTest, StopBallLeavesItAtRest)
{
    GamePoint v = {10 * ONE, 2 * ONE, 0};
    KICK_launchVector(kicker, &v, 0, 0, 0);
    steps(5);
    GamePoint at = ball().pos;
    KICK_stopBall();
    EXPECT_EQ(ball().lastKicker, nullptr);
    EXPECT_TRUE(path().pathFlags & BALL_PATH_AT_REST);
    // Further ticks show that the ball really stays put, beyond the flag saying so.
    steps(3);
    EXPECT_EQ(ball().pos.x, at.x);
}
