// The ball swept against body capsules: a hit on the near side of a bone
// with its normal, sweeps that miss or stop short, a capsule whose joints
// coincide, and the earliest of several hits.
#include "game/match/ball/bodysweep.h"

#include "tests/game/match/ball/ball_fixture.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;

class BodySweep : public BallTest {
protected:
    BoneMatrix bones[MOTION_BONES] = {};
    void setJoint(uint32_t bone, int32_t x, int32_t y, int32_t z)
    {
        bones[bone].m[9] = x * kOne;
        bones[bone].m[10] = y * kOne;
        bones[bone].m[11] = z * kOne;
    }
    // The ball's centre sweeps from a to b (whole units, centre height).
    void sweep(GamePoint a, GamePoint b)
    {
        MatchBall *ball = MATCH_getBall();
        int32_t r = ball->radius;
        ball->frameStartPos = {a.x * kOne, (a.y - r) * kOne, a.z * kOne};
        ball->pos16 = {b.x * kOne, (b.y - r) * kOne, b.z * kOne};
    }
};

TEST_F(BodySweep, HitsTheNearSideOfACapsuleOrASphereAndMissesWhatItNeverReaches)
{
    const int32_t r0 = 4 * kOne; // with the ball's 7: contact 11 from the axis
    struct Case {
        const char *what;
        int32_t topY; // the second joint's height; 20 makes both joints one point
        GamePoint from, to;
        int32_t hit, t; // whole units along the sweep
    } cases[] = {
        {"across the bone", 40, {-50, 20, 0}, {50, 20, 0}, 1, 39},
        {"across a point", 20, {-50, 20, 0}, {50, 20, 0}, 1, 39},
        {"beside the bone", 40, {-50, 20, 30}, {50, 20, 30}, 0, 0},
        {"short of the bone", 40, {-50, 20, 0}, {-20, 20, 0}, 0, 0},
        {"over the bone", 40, {-50, 60, 0}, {50, 60, 0}, 0, 0},
        {"standing still", 40, {-5, 20, 0}, {-5, 20, 0}, 0, 0},
        {"far away", 40, {900, 20, 900}, {950, 20, 900}, 0, 0},
    };
    for (const Case &c : cases) {
        setJoint(2, 0, 20, 0);
        setJoint(3, 0, c.topY, 0);
        sweep(c.from, c.to);
        int32_t t = -1;
        GamePoint normal{}, point{};
        ASSERT_EQ(BALL_sweepBone(bones, 2, 3, r0, &t, &normal, &point), c.hit) << c.what;
        if (!c.hit)
            continue;
        EXPECT_LE(std::abs(t - c.t * kOne), kOne) << c.what;
        EXPECT_LE(std::abs(point.x + 11 * kOne), kOne) << c.what;
        EXPECT_LE(std::abs(point.y - 20 * kOne), kOne) << c.what;
        EXPECT_LT(normal.x, -kOne * 9 / 10) << c.what << ": faces the ball";
    }
}

TEST_F(BodySweep, KeepsOnlyAStrictlyEarlierHit)
{
    int32_t best = 0x7FFFFFFF;
    GamePoint bestNormal{}, bestPoint{};
    const GamePoint n1{1, 0, 0}, n2{0, 1, 0}, n3{0, 0, 1};
    BALL_keepNearestHit(5 * kOne, &n1, &n1, &best, &bestNormal, &bestPoint);
    BALL_keepNearestHit(5 * kOne, &n2, &n2, &best, &bestNormal, &bestPoint);
    BALL_keepNearestHit(7 * kOne, &n3, &n3, &best, &bestNormal, &bestPoint);
    EXPECT_EQ(best, 5 * kOne);
    EXPECT_EQ(bestNormal.x, 1);
    BALL_keepNearestHit(2 * kOne, &n3, &n3, &best, &bestNormal, &bestPoint);
    EXPECT_EQ(best, 2 * kOne);
    EXPECT_EQ(bestPoint.z, 1);
}

} // namespace
