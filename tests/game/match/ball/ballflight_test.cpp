#include "game/match/ball/ballflight.h"

#include "tests/game/match/ball/ball_fixture.h"

#include <cstdlib>
#include <vector>

namespace {

class BallFlightTest : public BallTest {
protected:
    void launch(int32_t vx, int32_t vy, int32_t vz, int32_t spin = 0, int32_t ticks = BALL_PATH_SLOTS)
    {
        BALL_launch(&path(), vx, vy, vz, spin, ticks);
    }
    // The first tick from the launch whose slot has the flag, or -1.
    int32_t firstWith(uint32_t flag)
    {
        for (int32_t t = 0; t < path().tickCount; t++) {
            if (slotAt(t).flags & flag)
                return t;
        }
        return -1;
    }
};

} // namespace

TEST_F(BallFlightTest, AZeroLaunchRestsAndTheNextStepFillsTheRing)
{
    place(100, 0, 200);
    EXPECT_TRUE(path().pathFlags & BALL_PATH_AT_REST);
    EXPECT_EQ(path().ahead, 0);
    EXPECT_EQ(path().last, -1);
    step();
    EXPECT_EQ(path().ahead, 7); // eight predicted, one played
    for (int32_t i = 0; i < 8; i++) {
        EXPECT_EQ(path().slots[i].x, 100 << 16);
        EXPECT_EQ(path().slots[i].z, 200 << 16);
    }
    EXPECT_EQ(path().tickRest, 0);
    EXPECT_EQ(ball().pos.x, 100);
}

TEST_F(BallFlightTest, ARollingBallStopsBelowATenthOfAUnit)
{
    launch(3 * ONE, 0, ONE);
    int32_t rest = path().tickRest;
    ASSERT_GT(rest, 0);
    // Rolling until the tick whose friction leaves both components below
    // 6553 raw; the ball lies still from there.
    EXPECT_TRUE(slotAt(rest - 1).flags & BALL_SLOT_ROLLING);
    EXPECT_FALSE(slotAt(rest).flags & BALL_SLOT_ROLLING);
    EXPECT_EQ(slotAt(rest).x, slotAt(rest - 1).x);
    int32_t vx = slotAt(rest - 1).x - slotAt(rest - 2).x, vz = slotAt(rest - 1).z - slotAt(rest - 2).z;
    EXPECT_TRUE(FX_mul(vx, ball().rolling) < 6553 && FX_mul(vz, ball().rolling) < 6553);
    EXPECT_TRUE(vx >= 6553 || vz >= 6553 || vx * vx + vz * vz >= 42941809 ||
                slotAt(rest - 2).flags & BALL_SLOT_ROLLING);
    EXPECT_TRUE(path().pathFlags & BALL_PATH_AT_REST);
}

TEST_F(BallFlightTest, ASoftBounceLeavesTheBallOnTheGround)
{
    place(0, 1, 0); // dropped from one unit: it comes back up below 0.5
    launch(2 * ONE, 1, 0);
    int32_t bounce = firstWith(BALL_SLOT_BOUNCE);
    ASSERT_GE(bounce, 0);
    EXPECT_EQ(slotAt(bounce).y, 0);
    for (int32_t t = bounce + 1; t < bounce + 20; t++) {
        EXPECT_EQ(slotAt(t).y, 0) << t;
        EXPECT_TRUE(slotAt(t).flags & BALL_SLOT_ROLLING) << t;
    }
    EXPECT_EQ(path().countBounce, 1);
}

TEST_F(BallFlightTest, ABounceNearItsOwnerIsFlattened)
{
    MatchPlayer *owner = player(5); // without an actor he stands at the centre spot
    place(30, 20, 0);
    BALL_take(owner, 1);
    launch(ONE, 0, 0, 0, -1);
    int32_t bounce = firstWith(BALL_SLOT_BOUNCE);
    ASSERT_GT(bounce, 0);
    steps(bounce + 1);
    EXPECT_EQ(heard(59), 0);
    EXPECT_EQ(path().tickCount, 10); // relaunched with ten ticks
    EXPECT_EQ(path().launchVel.y, 0);
    EXPECT_EQ(ball().bounceCount, 1);
    // Away from him the bounce is played.
    place(300, 20, 0);
    launch(ONE, 0, 0, 0, -1);
    steps(firstWith(BALL_SLOT_BOUNCE) + 1);
    EXPECT_EQ(heard(59), 1);
}

TEST_F(BallFlightTest, Point120IsTheSecondCrossingOnly)
{
    // Up through 120, down through it, bounce up through it again and down.
    ball().bounceY = 0xE666; // 0.9: a lively bounce
    launch(ONE, 14 * ONE, 0);
    ASSERT_GE(path().count120, 4);
    EXPECT_EQ(ball().tick120Down, path().list120[1]);
    EXPECT_EQ(ball().point120.y, slotAt(path().list120[1]).y >> 16);
    // A drop from above: its first crossing is the descending one.
    place(0, 200, 0);
    launch(ONE, 0, 0);
    EXPECT_EQ(ball().tick120Down, path().list120[0]);
}

TEST_F(BallFlightTest, WildSpinFlipsItsSignOneTickInSixteen)
{
    SETTINGS_setWildSpin(SETTINGS_get(), 1);
    uint32_t before[6], after[6];
    RNG_getState(before);
    launch(10 * ONE, 8 * ONE, 0, 2000, 200);
    RNG_getState(after);
    EXPECT_NE(std::memcmp(before, after, sizeof before), 0);
    // Without wild spin nothing is drawn.
    SETTINGS_setWildSpin(SETTINGS_get(), 0);
    RNG_getState(before);
    launch(10 * ONE, 8 * ONE, 0, 2000, 200);
    RNG_getState(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

TEST_F(BallFlightTest, TimeToEventOfABallThatNeverBounces)
{
    launch(2 * ONE, 0, 0, 0, 15); // rolling from the start
    EXPECT_EQ(BALL_timeToEvent(BALL_EVENT_BOUNCE), -1);
    EXPECT_EQ(path().free, 0); // extended until the ring was full
    EXPECT_EQ(BALL_timeToEvent(3), -1);
    EXPECT_EQ(BALL_pointOfEvent(3), nullptr);
    // A lob's bounce is found by extending.
    launch(ONE, 8 * ONE, 0, 0, 20);
    int32_t t = BALL_timeToEvent(BALL_EVENT_BOUNCE);
    EXPECT_GT(t, 20);
    EXPECT_TRUE(slotAt(t).flags & BALL_SLOT_BOUNCE);
    EXPECT_EQ(BALL_pointOfEvent(BALL_EVENT_BOUNCE)->x, slotAt(t).x >> 16);
}

TEST_F(BallFlightTest, QueriesAheadOfNow)
{
    place(0, 0, 0);
    launch(2 * ONE, 4 * ONE, 0, 0, 30);
    steps(3);
    GamePoint p, v;
    uint32_t flags;
    EXPECT_EQ(BALL_positionIn(0, 0, &p, &flags), 2);
    EXPECT_EQ(p.x, ball().pos.x);
    EXPECT_EQ(flags, ball().slotFlags);
    EXPECT_EQ(BALL_positionIn(-1, 1, &p, &flags), 0);
    EXPECT_EQ(p.x, ball().pos.x);
    EXPECT_EQ(flags, 0u);
    ASSERT_EQ(BALL_positionIn(1, 0, &p, &flags), 2);
    EXPECT_EQ(p.x, slotAt(3).x >> 16);
    EXPECT_EQ(BALL_velocityIn(1, 0, &v), 2);
    EXPECT_EQ(v.x, slotAt(3).x - ball().pos16.x);
    EXPECT_EQ(BALL_velocityIn(-2, 1, &v), 0);
    // Beyond the prediction only with leave to extend, and never past 300.
    int32_t ahead = path().ahead;
    EXPECT_EQ(BALL_positionIn(ahead + 5, 0, &p, &flags), 0);
    EXPECT_EQ(BALL_positionIn(ahead + 5, 1, &p, &flags), 2);
    EXPECT_EQ(BALL_velocityIn(301, 1, &v), 0);
    EXPECT_EQ(BALL_predictIndex(&path(), 0), path().now);
    EXPECT_EQ(BALL_predictIndex(&path(), -1), -1);
    EXPECT_EQ(BALL_slotTicksAhead(&path(), path().now), 1);
    int32_t ticks;
    EXPECT_EQ(BALL_pathPointAt(1, &p, &ticks, &flags), 0); // played
    EXPECT_EQ(BALL_pathPointAt(-1, &p, &ticks, &flags), 0);
    EXPECT_EQ(BALL_pathPointAt(path().tickCount, &p, &ticks, &flags), 0); // not predicted
    ASSERT_EQ(BALL_pathPointAt(10, &p, &ticks, &flags), 1);
    EXPECT_EQ(ticks, 7);
    int32_t h;
    ASSERT_EQ(BALL_apexHeightIn(1, 0, &h), 2);
    EXPECT_NEAR(h >> 16, ball().apexHeight, 5); // from the slot's step: a tick behind
}

TEST_F(BallFlightTest, PathWalksFindTheCrossings)
{
    launch(0, 6 * ONE, 4 * ONE);
    // The plane z = 200 facing +z, crossed once on the way out.
    GamePoint point = {0, 0, 200 << 16}, normal = {0, 0, 3 * ONE};
    ASSERT_EQ(BALL_planeCrossBegin(&point, &normal), 1);
    GamePoint at;
    int32_t ticks, positive;
    uint32_t flags;
    ASSERT_EQ(BALL_planeCrossNext(&at, &ticks, &flags, &positive), 1);
    EXPECT_LT(at.z, 200 << 16);
    EXPECT_EQ(positive, 0);
    EXPECT_GE(slotAt(ticks).z, 200 << 16);
    EXPECT_EQ(BALL_planeCrossNext(&at, &ticks, &flags, &positive), 0);
    // Height 50 is passed going up and coming down.
    ASSERT_EQ(BALL_heightCrossBegin(50 << 16), 1);
    ASSERT_EQ(BALL_heightCrossNext(&at, &ticks, &flags), 1);
    EXPECT_NEAR(at.y >> 16, 50, 6);
    ASSERT_EQ(BALL_heightCrossNext(&at, &ticks, &flags), 1);
    EXPECT_NEAR(at.y >> 16, 50, 6);
    EXPECT_GT(ticks, 20);
    // Nothing is predicted for a ball at rest.
    place(0, 0, 0);
    EXPECT_EQ(BALL_planeCrossBegin(&point, &normal), 0);
    EXPECT_EQ(BALL_planeCrossNext(&at, &ticks, &flags, &positive), 0);
}

// Walked to the end, each walk answers every crossing of the predicted path
// in order: the points as a plain scan of the slots finds them (the present
// position first), with their ticks ahead and flags.
TEST_F(BallFlightTest, PathWalksAnswerEveryCrossingAPlainScanFinds)
{
    struct Flight {
        GamePoint from, v;
        GamePoint point, normal;
        int32_t height;
    } flights[] = {
        {{0, 0, 0}, {0, 6 * ONE, 4 * ONE}, {0, 0, 200 << 16}, {0, 0, ONE}, 30},          // bounces through 30
        {{-300, 0, 0}, {5 * ONE, 9 * ONE, ONE}, {0, 0, 0}, {ONE, 0, 0}, 60},              // the plane x = 0
        {{0, 0, 0}, {ONE, 0, 0}, {0, 0, 0}, {ONE, 0, 0}, 0},                             // on the plane and the height: none
        {{100, 40, 100}, {-3 * ONE, 2 * ONE, -2 * ONE}, {0, 0, 0}, {ONE / 2, 0, ONE / 2}, 40}, // starts at the height
    };
    int32_t found = 0;
    for (const Flight &f : flights) {
        place(f.from.x, f.from.y, f.from.z);
        launch(f.v.x, f.v.y, f.v.z);
        step();
        // The present position, then each predicted slot: (point, ticks ahead, flags).
        std::vector<GamePoint> points = {ball().pos16};
        std::vector<uint32_t> flagsOf = {ball().slotFlags};
        for (int32_t t = 1; t <= path().ahead; t++) {
            const PathSlot &s = path().slots[BALL_predictIndex(&path(), t - 1)];
            points.push_back({s.x, s.y, s.z});
            flagsOf.push_back(s.flags);
        }
        auto sideOf = [&](const GamePoint &a) {
            int32_t d = FX_mul(a.x - f.point.x, f.normal.x) + FX_mul(a.y - f.point.y, f.normal.y) +
                        FX_mul(a.z - f.point.z, f.normal.z);
            return d > 0 ? 1 : d < 0 ? -1 : 0;
        };
        GamePoint at;
        int32_t ticks, positive;
        uint32_t flags;
        ASSERT_EQ(BALL_planeCrossBegin(&f.point, &f.normal), 1);
        int32_t planeFound = 0;
        for (size_t i = 1; i < points.size(); i++) {
            int32_t was = sideOf(points[i - 1]), side = sideOf(points[i]);
            if (was == 0 || side == was)
                continue;
            ASSERT_EQ(BALL_planeCrossNext(&at, &ticks, &flags, &positive), 1) << "crossing " << planeFound;
            EXPECT_TRUE(at.x == points[i - 1].x && at.y == points[i - 1].y && at.z == points[i - 1].z);
            EXPECT_EQ(ticks, (int32_t)i - 1);
            EXPECT_EQ(flags, flagsOf[i - 1]);
            EXPECT_EQ(positive, was > 0);
            planeFound++;
        }
        EXPECT_EQ(BALL_planeCrossNext(&at, &ticks, &flags, &positive), 0);
        EXPECT_EQ(BALL_planeCrossNext(&at, &ticks, &flags, &positive), 0) << "the walk stays ended";
        const int32_t h = f.height << 16;
        ASSERT_EQ(BALL_heightCrossBegin(h), 1);
        int32_t heightFound = 0;
        for (size_t i = 1; i < points.size(); i++) {
            int32_t was = points[i - 1].y - h, offset = points[i].y - h;
            if (!((was > 0 && offset <= 0) || (was < 0 && offset >= 0)))
                continue;
            size_t k = std::abs(was) < std::abs(offset) ? i - 1 : i;
            ASSERT_EQ(BALL_heightCrossNext(&at, &ticks, &flags), 1) << "crossing " << heightFound;
            EXPECT_TRUE(at.x == points[k].x && at.y == points[k].y && at.z == points[k].z);
            EXPECT_EQ(ticks, (int32_t)k);
            EXPECT_EQ(flags, flagsOf[k]);
            heightFound++;
        }
        EXPECT_EQ(BALL_heightCrossNext(&at, &ticks, &flags), 0);
        found += planeFound + heightFound;
    }
    EXPECT_GE(found, 6);
}
