#include "game/match/ball/goal.h"

#include "game/match/ball/kick.h"
#include "game/match/stats.h"
#include "tests/game/match/ball/ball_fixture.h"

#include "engine/math/fix.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t L = 2544; // half length of the standard pitch
constexpr int32_t W = 1824;

GamePoint at(double x, double y, double z)
{
    return {(int32_t)(x * 65536), (int32_t)(y * 65536), (int32_t)(z * 65536)};
}

class GoalTest : public BallTest {
protected:
    // One predicted step from prev to cur, as the prediction makes it.
    PathSlot collide(const GamePoint &prev, const GamePoint &cur)
    {
        BallPath &p = path();
        p.prev = prev;
        p.cur = cur;
        p.vel = {cur.x - prev.x, cur.y - prev.y, cur.z - prev.z};
        p.absX = std::abs(cur.x), p.absZ = std::abs(cur.z);
        p.absPrevX = std::abs(prev.x), p.absPrevZ = std::abs(prev.z);
        PathSlot slot = {};
        BALL_collideStep(&ball(), &p, &slot);
        return slot;
    }
    double speedXZ(const GamePoint &v) { return FIX_hypot(v.x, v.z) / 65536.0; }
    int32_t countWith(uint32_t flag)
    {
        int32_t n = 0;
        for (int32_t t = 0; t < path().tickCount; t++)
            n += (slotAt(t).flags & flag) != 0;
        return n;
    }
};

} // namespace

TEST_F(GoalTest, TheFrameSizes)
{
    const GoalFrame *f = GOAL_getFrame();
    EXPECT_EQ(f->innerHalfWidth, 199);
    EXPECT_EQ(f->innerRoof, 125);
    EXPECT_EQ(f->roofTop, 139);
    EXPECT_EQ(f->barY, 132);
    EXPECT_EQ(f->backInnerGround, (L + 127) << 16);
    EXPECT_EQ(f->backInnerTop, (L + 127) << 16);
    EXPECT_EQ(f->backOuterGround, (L + 141) << 16);
}

TEST_F(GoalTest, ABallRollingAlongTheLineScoresOnce)
{
    GamePoint start = {-100 << 16, 0, (L + 7) * 65536 - 0x8000};
    BALL_setPosition(&start, 0, 1);
    BALL_launch(&path(), 2 * ONE, 0, 0x1000, 0, BALL_PATH_SLOTS);
    int16_t goal = path().tickGoal;
    ASSERT_GE(goal, 0);
    EXPECT_EQ(countWith(BALL_SLOT_GOAL), 1);
    EXPECT_GT(slotAt(goal).z, (L + 7) << 16);
    EXPECT_LE(goal == 0 ? start.z : slotAt(goal - 1).z, (L + 7) << 16);
    EXPECT_TRUE(slotAt(goal).flags & BALL_SLOT_OUT);
}

TEST_F(GoalTest, AGoalMayComeTenTicksAfterTheBallWentOut)
{
    for (int32_t late : {10, 11}) {
        place(0, 0, 0);
        path().tickCount = 40;
        path().tickOut = (int16_t)(40 - late);
        PathSlot slot = collide(at(0, 10, L + 5), at(0, 10, L + 10));
        EXPECT_EQ(path().tickGoal >= 0, late == 10) << late;
        EXPECT_EQ((slot.flags & BALL_SLOT_GOAL) != 0, late == 10) << late;
    }
}

TEST_F(GoalTest, ThePostHalvesBothSpeeds)
{
    place(0, 0, 0);
    // Straight at the right-hand post's axis, low.
    GamePoint prev = at(206, 30, L - 30), cur = at(206, 28, L - 10);
    PathSlot slot = collide(prev, cur);
    ASSERT_TRUE(slot.flags & BALL_SLOT_POST);
    EXPECT_NEAR(speedXZ(path().vel), 10.0, 0.1);
    EXPECT_NEAR(path().vel.y / 65536.0, -1.0, 0.01);
    EXPECT_LT(path().vel.z, 0); // back toward the pitch
    EXPECT_NEAR(path().cur.z / 65536.0, L - 5 - 12, 0.5);
    EXPECT_GE(path().tickFrame, 0);
}

TEST_F(GoalTest, TheCrossbarKeepsThreeQuartersAcross)
{
    place(0, 0, 0);
    PathSlot slot = collide(at(0, 132, L - 30), at(4, 132, L - 10));
    ASSERT_TRUE(slot.flags & BALL_SLOT_BAR);
    EXPECT_NEAR(path().vel.x / 65536.0, 3.0, 0.01);
    EXPECT_LT(path().vel.z, 0);
}

TEST_F(GoalTest, ARollOnThePlaneOfTheRoofCrossesNothing)
{
    // Inside the goal at exactly the inner roof's height, moving level: the
    // step has no extent across the roof and meets nothing.
    place(0, 0, 0);
    PathSlot slot = collide(at(0, 125, L + 40), at(0, 125, L + 50));
    EXPECT_EQ(slot.flags & (BALL_SLOT_PARTS | BALL_SLOT_IN_NET), 0u);
    EXPECT_EQ(path().netMode, BALL_NET_FREE);
}

TEST_F(GoalTest, ASlowBallOnTheRoofSettlesInTheSag)
{
    place(0, 0, 2440);
    BALL_launch(&path(), 0, 8 * ONE, 3 * ONE, 0, BALL_PATH_SLOTS);
    steps(300);
    EXPECT_EQ(path().netPart, GOAL_PART_ROOF_ABOVE);
    EXPECT_EQ(path().netMode, BALL_NET_HELD);
    EXPECT_NEAR(ball().pos16.y / 65536.0, 139, 4.0);
    GamePoint before = ball().pos16;
    steps(200);
    EXPECT_NEAR(ball().pos16.y / 65536.0, before.y / 65536.0, 0.5);
    EXPECT_TRUE(ball().flags & BALL_OUT); // over the line: out of play
}

TEST_F(GoalTest, TheNetReleasesTheBallSixtyTicksAfterItLeavesTheFace)
{
    place(0, 0, L - 600);
    GamePoint target = {0, 60, L};
    KICK_shootAt(nullptr, &target, 25 * ONE, 0, 0);
    steps(1);
    BALL_predict(&ball(), &path(), 300);
    int32_t hit = -1, left = -1, free = -1;
    for (int32_t t = 0; t < path().tickCount; t++) {
        uint32_t f = slotAt(t).flags;
        if (hit < 0 && (f & BALL_slotPart(GOAL_PART_BACK_INSIDE)))
            hit = t;
        if (hit >= 0 && left < 0 && !(f & BALL_SLOT_IN_NET))
            left = t;
        if (left >= 0 && free < 0 && !(f & BALL_SLOT_PARTS))
            free = t;
    }
    ASSERT_GE(hit, 0);
    ASSERT_GT(left, hit);
    EXPECT_EQ(free - left, 60);
    // The back net took the ball's speed: it drops in the net.
    EXPECT_LT(std::abs(slotAt(hit + 1).z - slotAt(hit).z), 2 * ONE);
}

TEST_F(GoalTest, TheNetPullsTheBallBackTowardItsEntry)
{
    place(0, 0, 0);
    BallPath &p = path();
    p.netMode = BALL_NET_HELD;
    p.netPart = GOAL_PART_BACK_INSIDE;
    p.netEntry = at(0, 0, L + 127);
    p.netPrev = at(0, 50, L + 100);
    p.cur = at(0, 50, L + 150); // pressed through the back of the net
    p.vel = at(0, 0, 2);
    GOAL_netMotion(&p);
    EXPECT_EQ(p.netMode, BALL_NET_HELD); // still beyond the face
    EXPECT_LT(p.vel.y, 0);
    EXPECT_LT(p.vel.z, at(0, 0, 1.5).z); // damped and drawn back
    p.cur = at(0, 40, L + 110); // back in front of the face
    GOAL_netMotion(&p);
    EXPECT_EQ(p.netMode, BALL_NET_LEAVING);
    EXPECT_EQ(p.netCountdown, 60);
}

TEST_F(GoalTest, TheBoardsReturnSixTenthsAndKeepHalfTheStep)
{
    place(0, 0, 0);
    GamePoint prev = at(W + 95, 5, 1000), cur = at(W + 105, 5, 1000); // the board leans: W + 96 + height
    PathSlot slot = collide(prev, cur);
    EXPECT_TRUE(slot.flags & BALL_SLOT_OUT);
    EXPECT_GE(path().tickBoards, 0);
    double speed = std::sqrt(std::pow(path().vel.x / 65536.0, 2) + std::pow(path().vel.y / 65536.0, 2) +
                             std::pow(path().vel.z / 65536.0, 2));
    EXPECT_NEAR(speed, 6.0, 0.1);
    EXPECT_LT(path().vel.x, 0);
    EXPECT_NEAR(path().cur.x / 65536.0, W + 100, 0.01);
    // Where no board stands (beside the halfway line) the ball goes on.
    place(0, 0, 0);
    slot = collide(at(W + 95, 5, 100), at(W + 105, 5, 100));
    EXPECT_GT(path().vel.x, 0);
}

TEST_F(GoalTest, WallsTurnTheBallBack)
{
    SETTINGS_setBoundaryWalls(SETTINGS_get(), 1);
    place(W - 30, 0, 300);
    BALL_launch(&path(), 5 * ONE, 0, 0, 0, -1);
    steps(10);
    EXPECT_EQ(heard(58), 1);
    EXPECT_TRUE(ball().flags & BALL_WALL);
    EXPECT_LT(ball().velocity.x, 0);
    EXPECT_LE(ball().pos.x, W - 8);
}

// A post hit counts for the shooting side only when someone kicked the
// ball: a launch without a player leaves no last kicker.
TEST_F(GoalTest, PostHitsCountForTheKicker)
{
    MatchPlayer *shooter = player(16);
    MATCH_getTeam(0)->side = 1; // team 0 defends the goal at positive z
    MATCH_getTeam(1)->side = 0;
    const struct {
        MatchPlayer *kicker;
        uint8_t action;
        int32_t events17, counted;
    } cases[] = {{nullptr, 0, 0, 0}, {shooter, 3, 1, 1}, {shooter, 1, 0, 1}};
    for (const auto &c : cases) {
        BALLTEST_heard().clear();
        uint32_t before = STATS_get()->teams[1].frameHits;
        place(150, 0, L - 300);
        GamePoint post = {206, 40, L - 5};
        if (c.kicker)
            c.kicker->actionCode = c.action;
        KICK_shootAt(c.kicker, &post, 20 * ONE, 0, 0);
        steps(40);
        EXPECT_EQ(heard(56), 1);
        EXPECT_EQ(heard(17), c.events17);
        EXPECT_EQ((int32_t)(STATS_get()->teams[1].frameHits - before), c.counted);
    }
}

TEST_F(GoalTest, ABallDroppedOnTheBarRollsOffIt)
{
    // Dropped from rest a little above the top of the bar, exactly over its
    // axis or a hair either side, at either goal: it must leave the bar.
    const int32_t axis = GOAL_getFrame()->postZ;
    struct Case {
        int32_t end, vz;    // the goal's side, the slight drift (raw)
        int32_t awaySide;   // where it rolls: -1 toward the pitch, +1 behind the bar, 0 either
    } cases[] = {{1, 0, 0}, {-1, 0, 0}, {1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {1, 0x100, 1}, {-1, -0x100, 1},
                  {1, 0x4000, 1}, {-1, -0x4000, 1}, {1, 0x14000, 1}, {-1, 0x8000, -1}};
    for (const Case &k : cases) {
        place(0, 145, k.end * axis);
        BALL_launch(&path(), 0, 0, k.vz, 0, BALL_PATH_SLOTS);
        int32_t left = -1;
        for (int32_t t = 0; t < 400 && left < 0; t++) {
            step();
            int32_t off = ball().pos16.z - k.end * (axis << 16);
            double dy = (ball().pos16.y - (GOAL_getFrame()->barY << 16)) / 65536.0;
            if (std::hypot(dy, off / 65536.0) > 13)
                left = t;
        }
        SCOPED_TRACE(testing::Message() << "end " << k.end << " drift " << k.vz);
        ASSERT_GE(left, 0);
        if (k.awaySide != 0) {
            EXPECT_EQ(ball().pos16.z > k.end * (axis << 16) ? 1 : -1, k.awaySide * k.end);
        }
    }
}
