/*
 * Checks where a kick is aimed: each numbered kind is prepared for a placed kicker, and the
 * target, vector, peak and receiver it yields are compared with known values. Preparing fills both
 * the last result, which is shared by all kickers, and the kicker's own kickRequest, so the result
 * has to be read before the next kick is prepared. Both teams are first parked at their goal
 * lines, and a test then brings in the few players it needs.
 */
#include "game/match/player/kicktarget.h"

#include "game/match/controllers.h"
#include "game/match/kickaim.h"
#include "game/match/player/kickrequest.h"
#include "game/sim/rng.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class KickTarget : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        KICK_initAimPoints();
        // Team 0 (attacking +z) out of the way at its own goal line.
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(0, s), (int32_t)s * 150 - 750, -2400);
        // Both rows are spaced 150 apart, with slot 5 at 5 * 150 - 750 = 0. A team-mate has to be
        // placed elsewhere before he is of use as a receiver.
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(1, s), (int32_t)s * 150 - 750, 2400);
    }
    // The ball lies exactly at his feet point, so lengths measured from the ball and from the
    // player agree.
    MatchPlayer *kickerAt(int32_t x, int32_t z, int32_t facing = 0)
    {
        MatchPlayer *k = player(0, 9);
        place(k, x, z);
        k->actor->facing = facing;
        GamePoint b = {x, 0, z};
        BALL_setPosition(&b, 0, 0);
        return k;
    }
};

TEST_F(KickTarget, TheAimPointsComeFromTheGoal)
{
    const GamePoint *a = KICK_getAimPoints();
    const int32_t xs[3] = {-169, 0, 169}, ys[3] = {118, 67, 0};
    for (int32_t i = 0; i < KICK_AIM_POINTS; i++) {
        // The points run row by row, three columns to a row: index 5 is column 2 of row 1, so x is
        // 169 and y is 67.
        EXPECT_EQ(a[i].x, xs[i % 3]) << i;
        EXPECT_EQ(a[i].y, ys[i / 3]) << i;
    }
}

TEST_F(KickTarget, AKindFourPassIsClampedToItsRange)
{
    const PitchGeometry *g = PITCH_get();
    struct Case {
        int32_t kx, kz, rx, rz;
        int32_t length;
    };
    const Case cases[] = {
        {-(g->halfWidth - 100), -(g->halfLength - 100), g->halfWidth - 100, g->halfLength - 100, 4800},
        {0, 0, 0, 100, 384},
    };
    for (const Case &c : cases) {
        MatchPlayer *k = kickerAt(c.kx, c.kz);
        MatchPlayer *r = player(0, 8);
        place(r, c.rx, c.rz);
        k->team->forcedReceiver = r; // a computer kicker passes to the team's forced receiver
        KICK_prepare(k, 4, 0);
        const KickResult *res = KICK_lastResult();
        // The first mate is farther off than 4800 and the second only 100 away, so the cases meet
        // both ends of the range. The receiver is kept even though a pass of 384 runs well past
        // him.
        EXPECT_EQ(res->vector.distance, c.length);
        EXPECT_EQ(res->receiver, r);
        EXPECT_EQ(k->team->passReceiver, r);
        EXPECT_EQ(k->kickRequest.operation, KICKOP_TOWARD);
        EXPECT_TRUE(k->kickRequest.flags & KICKREQ_FILLED);
    }
}

TEST_F(KickTarget, AUserPassAimedAtGoalFromCloseBecomesAChip)
{
    // 700 out, so that 7/4 of the way to any aim point stays in the kind's range.
    MatchPlayer *k = kickerAt(0, PITCH_get()->halfLength - 700);
    CTRL_initAll();
    ControllerRecord *pad = CTRL_getRecord(0);
    // Player and pad must point at each other and the team must count a user, so that the kick is
    // treated as a user's.
    k->controller = pad;
    pad->player = k;
    k->team->userControllers = 1;
    RNG_seed(3);
    KICK_prepare(k, 5, 0);
    EXPECT_EQ(KICK_getShotNote(), KICK_SHOT_INSTEAD);
    const KickResult *res = KICK_lastResult();
    EXPECT_EQ(res->receiver, nullptr);
    // 7/4 of the way to an aim point on the goal line.
    EXPECT_EQ(res->vector.dz, 700 * 7 / 4);
    // The outer columns give 169 * 7 / 4 = 295 to either side and the middle one 0; the draw
    // settles which.
    EXPECT_TRUE(res->vector.dx == 0 || std::abs(res->vector.dx) == 169 * 7 / 4) << res->vector.dx;
}

TEST_F(KickTarget, AComputerShotPicksAPostColumnMostOfTheTime)
{
    MatchPlayer *k = kickerAt(0, 1200);
    RNG_seed(11);
    int32_t posts = 0, n = 12800;
    for (int32_t i = 0; i < n; i++) {
        GameDelta v;
        int32_t peak = 0, height = 0;
        KICK_aimShot(k, &v, &peak, &height, 1);
        // The vector runs from the ball, so adding the ball's x gives the place on the goal line.
        // It is 0 for the middle column alone.
        int32_t x = v.dx + MATCH_getBall()->pos.x;
        posts += x != 0;
        EXPECT_EQ(peak, -1);
    }
    // The expected count is 12800 * 101 / 128 = 10100, with 256 allowed either way.
    EXPECT_NEAR(posts, n * 101 / 128, n / 50);
}

TEST_F(KickTarget, AClearanceGoesStraightToTheHalfwayLine)
{
    for (int32_t facing : {0, 256, 512, -300}) {
        MatchPlayer *k = kickerAt(300, -2000, facing);
        KICK_prepare(k, 19, 0);
        const KickResult *res = KICK_lastResult();
        // The target is 1920 up the pitch from the ball, here -2000 + 1920 = -80, and his facing
        // changes neither coordinate.
        EXPECT_EQ(res->target.z, -80) << facing;
        EXPECT_EQ(res->target.x, 300) << facing;
        EXPECT_EQ(res->target.y, 240);
        EXPECT_EQ(res->peak, 480);
    }
}

TEST_F(KickTarget, KindFourteenSpeedsByLength)
{
    struct Case {
        int32_t distance, speed;
    };
    const Case cases[] = {{300, 15}, {1000, 16}, {2176, 17}};
    for (const Case &c : cases) {
        MatchPlayer *k = kickerAt(0, -1000);
        MatchPlayer *r = player(0, 8);
        place(r, 0, -1000 + c.distance);
        k->team->forcedReceiver = r;
        KICK_prepare(k, 14, 0);
        const KickResult *res = KICK_lastResult();
        EXPECT_EQ(res->type, KICKOP_SHOOT_AT);
        // For this kind the peak field carries a speed in 16.16, so 15 is stored as 15 << 16.
        EXPECT_EQ(res->peak, c.speed << 16) << c.distance;
        EXPECT_EQ(res->target.y, -192);
        EXPECT_TRUE(res->firstTime);
        // The vector is kept to 800 at most, even with the receiver 2176 away.
        EXPECT_LE(res->vector.distance, 800);
    }
}

TEST_F(KickTarget, TheDeferredFormStoresTheKickAndForgetsTheAim)
{
    MatchPlayer *k = kickerAt(0, -1000);
    GameDeltaHeading v;
    FX_polarToVector(600, 0, &v);
    PLAYER_planKick(k, &v, KICKOP_TOWARD, 0, nullptr, 0, 0, 0, KICKCLASS_PASS, KICKSTYLE_GROUND);
    uint16_t animation = k->kickRequest.animation;
    k->aimHeading = 100;
    KICK_prepareDeferred(k, 19, 0);
    // The animation was chosen by the plan above. The deferred form replaces target and power in
    // the same request and leaves that choice alone.
    EXPECT_EQ(k->kickRequest.animation, animation) << "not planned again";
    EXPECT_EQ(k->kickRequest.target.z, -1000 + 1920);
    EXPECT_EQ(k->kickRequest.power, 480);
    EXPECT_EQ(k->aimHeading, KICK_NO_AIM);
}

TEST_F(KickTarget, APassWithNobodyInTheDirectionGoesIntoTheOpenField)
{
    MatchPlayer *k = kickerAt(0, 0, 0);
    KICK_prepare(k, 4, 0);
    const KickResult *res = KICK_lastResult();
    // His team-mates are all at z -2400, behind him, and no receiver is forced. The pass still
    // gets the shortest length of its kind or more.
    EXPECT_EQ(res->receiver, nullptr);
    EXPECT_GE(res->vector.distance, 384);
    EXPECT_GT(res->vector.dz, 0) << "along his facing";
}

} // namespace
