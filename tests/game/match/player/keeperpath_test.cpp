// The box around the ball's remaining flight that lets the keeper's reading
// skip walks of the path that can cross nothing: never a skip where the
// walk finds a crossing, and the box follows every change of the flight.
#include "game/match/ball/ballflight.h"
#include "game/match/player/keeper.h"
#include "tests/game/match/ball/ball_fixture.h"

#include "engine/math/fix.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class KeeperPathTest : public BallTest {
protected:
    void SetUp() override
    {
        BallTest::SetUp();
        KEEPER_dropPathBox();
    }
    void launch(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, int32_t ticks = -1)
    {
        place(x, y, z);
        BALL_launch(&path(), vx, vy, vz, 0, ticks);
    }
    static bool walkCrossesHeight(int32_t h)
    {
        GamePoint p;
        int32_t t = 0;
        uint32_t f = 0;
        return BALL_heightCrossBegin(h) && BALL_heightCrossNext(&p, &t, &f);
    }
    static bool walkCrossesPlane(const GamePoint &point, const GamePoint &normal)
    {
        GamePoint p;
        int32_t t = 0, side = 0;
        uint32_t f = 0;
        return BALL_planeCrossBegin(&point, &normal) && BALL_planeCrossNext(&p, &t, &f, &side);
    }
    // Over heights and planes about the pitch: every crossing the walks find
    // is allowed by the box; returns how many walks the box spares.
    int32_t checkAgainstWalks(const char *what)
    {
        int32_t spared = 0;
        for (int32_t h = -16; h <= 480; h += 8) {
            bool walk = walkCrossesHeight(h << 16), may = KEEPER_pathMayCrossHeight(h << 16) != 0;
            EXPECT_TRUE(may || !walk) << what << ": height " << h;
            spared += !may;
        }
        for (int32_t x = -1600; x <= 1600; x += 800)
            for (int32_t z = -2400; z <= 2400; z += 600)
                for (int32_t heading = 0; heading < 1024; heading += 128) {
                    GamePoint point = {x << 16, 0, z << 16}, normal = {FIX_sin(heading), 0, FIX_cos(heading)};
                    bool walk = walkCrossesPlane(point, normal), may = KEEPER_pathMayCrossPlane(&point, &normal) != 0;
                    EXPECT_TRUE(may || !walk) << what << ": plane at " << x << "," << z << " heading " << heading;
                    spared += !may;
                }
        return spared;
    }
};

struct Flight {
    const char *name;
    GamePoint from, velocity; // units, 16.16 per tick
};

const Flight kFlights[] = {
    {"a roll along the ground", {0, 0, -600}, {1 << 16, 0, -(7 << 16)}},
    {"a lob that bounces", {300, 0, 200}, {-(2 << 16), 9 << 16, -(9 << 16)}},
    {"a shot at the bar", {-200, 20, -1600}, {1 << 16, 3 << 16, -(24 << 16)}},
    {"a ball dropping still", {0, 300, 0}, {0, 0, 0}},
    {"a cross out of play", {1500, 0, -2000}, {-(30 << 16), 6 << 16, 2 << 16}},
};

// At every tick of each flight, as it is played and its prediction grows.
TEST_F(KeeperPathTest, NoWalkThatFindsACrossingIsSpared)
{
    int32_t spared = 0;
    for (const Flight &f : kFlights) {
        launch(f.from.x, f.from.y, f.from.z, f.velocity.x, f.velocity.y, f.velocity.z);
        for (int32_t tick = 0; tick < 240; tick += 24) {
            spared += checkAgainstWalks(f.name);
            steps(24);
        }
    }
    EXPECT_GT(spared, 0) << "the box spares some walks";
}

// Each thing the box stands on, changed under it: a new flight, the flight's
// prediction growing, the ball's present point, and a new match set-up where
// the flight count starts again.
TEST_F(KeeperPathTest, TheBoxFollowsEveryChangeOfTheFlight)
{
    const int32_t high = 200 << 16;
    launch(0, 0, -600, 0, 0, -(6 << 16));
    ASSERT_FALSE(walkCrossesHeight(high));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 0) << "a roll never comes up to 200";

    // A new flight from the same point.
    launch(0, 0, -600, 0, 12 << 16, -(6 << 16));
    ASSERT_TRUE(walkCrossesHeight(high));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 1) << "the lob's flight";

    // Predicted only a few ticks on its way up, then further.
    launch(0, 0, -600, 0, 12 << 16, 0, 4);
    int32_t top = 0;
    for (int32_t i = 0; i < path().ahead; i++)
        top = std::max(top, path().slots[(path().now + i) % BALL_PATH_SLOTS].y);
    int32_t above = top + (1 << 16);
    ASSERT_FALSE(walkCrossesHeight(above));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(above), 0);
    BALL_predict(&ball(), &path(), 60);
    ASSERT_TRUE(walkCrossesHeight(above));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(above), 1) << "the ticks predicted since";

    // The ball itself on the far side of a height its path stays below.
    launch(0, 0, -600, 0, 0, -(6 << 16));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 0);
    ball().pos16.y = high + (1 << 16);
    ASSERT_TRUE(walkCrossesHeight(high));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 1) << "the ball above, its path below";

    // A new match counts its flights from the start again: a flight with the
    // same count and launch tick is still told apart by how it left, and one
    // that left alike (under other settings) by the drop at set-up.
    launch(0, 0, -600, 0, 0, -(6 << 16));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 0);
    uint32_t count = ball().launchCount, at = path().launchTick;
    GamePoint velocity = path().launchVel;
    launch(0, 0, -600, 0, 12 << 16, -(6 << 16));
    ball().launchCount = count;
    path().launchTick = at;
    ASSERT_TRUE(walkCrossesHeight(high));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 1) << "another launch velocity";
    launch(0, 0, -600, 0, 0, -(6 << 16));
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 0);
    count = ball().launchCount, at = path().launchTick;
    launch(0, 0, -600, 0, 12 << 16, -(6 << 16));
    ball().launchCount = count;
    path().launchTick = at;
    path().launchVel = velocity;
    KEEPER_dropPathBox();
    EXPECT_EQ(KEEPER_pathMayCrossHeight(high), 1) << "dropped at set-up";
}

// A plane the ball never reaches is spared; once the ball's path passes
// through it the walk is made, on either side of it.
TEST_F(KeeperPathTest, APlaneIsSparedOnlyWhileTheWholeFlightIsOnOneSide)
{
    launch(0, 0, 0, 0, 0, 6 << 16); // rolling toward +z
    GamePoint behind = {0, 0, -(400 << 16)}, ahead = {0, 0, 100 << 16}, normal = {0, 0, 1 << 16};
    ASSERT_FALSE(walkCrossesPlane(behind, normal));
    EXPECT_EQ(KEEPER_pathMayCrossPlane(&behind, &normal), 0);
    ASSERT_TRUE(walkCrossesPlane(ahead, normal));
    EXPECT_EQ(KEEPER_pathMayCrossPlane(&ahead, &normal), 1);
    GamePoint reversed = {0, 0, -(1 << 16)};
    EXPECT_EQ(KEEPER_pathMayCrossPlane(&ahead, &reversed), 1);
    // A normal longer than one is halved by the walk, and here too.
    GamePoint longNormal = {0, 0, 5 << 16};
    EXPECT_EQ(KEEPER_pathMayCrossPlane(&behind, &longNormal), 0);
    EXPECT_EQ(KEEPER_pathMayCrossPlane(&ahead, &longNormal), 1);
}

} // namespace
