/*
 * Checks the collision code against worked numbers: how two bodies trade velocity, how hard each
 * player is knocked, and how a runner's target is bent round another player. The exchange, the
 * sectors and the circle walk are called on plain values. The Impact tests place players on the
 * pitch, give the runner a velocity, then read the return value, the severities and the players'
 * states. Heard events collect in one list, so it is cleared before each graded collision is
 * counted.
 */
#include "game/match/player/impact.h"

#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

#include "engine/math/fix.h"

#include <cmath>

namespace {

// One unit in 16.16 fixed point, so 12 * kOne is a speed of 12.
constexpr int32_t kOne = 0x10000;

TEST(ImpactExchange, EqualMassesSwapTheirVelocitiesExactly)
{
    // Each row is a's x and z, then b's. Odd values such as -kOne / 3 (-21845) are there because a
    // swap that rounded would lose their low bits.
    const int32_t pairs[][4] = {
        {3 * kOne, 0, 0, 0}, {-123457, 98765, 4 * kOne, -kOne / 3}, {7, -7, -1, 1}, {12 * kOne, 5, -9 * kOne, 0},
    };
    for (const auto &v : pairs) {
        int32_t a[2] = {v[0], v[1]}, b[2] = {v[2], v[3]};
        PLAYER_exchangeVelocities(90, 90, a, b);
        EXPECT_EQ(a[0], v[2]);
        EXPECT_EQ(a[1], v[3]);
        EXPECT_EQ(b[0], v[0]);
        EXPECT_EQ(b[1], v[1]);
    }
    // Against a body that takes no reaction (256) the lighter one bounces back.
    int32_t a[2] = {6 * kOne, 0}, b[2] = {0, 0};
    PLAYER_exchangeVelocities(70, 256, a, b);
    EXPECT_LT(a[0], 0);
    // An equal mass would take the whole 6; the heavy body must take less than 3.
    EXPECT_LT(b[0], 6 * kOne / 2);
}

TEST(ImpactSector, ReactionHeadingsFallIntoTheirSectors)
{
    // Rows pair a relative heading with its sector. Sector 4 holds both -39 and 46, and 47 is
    // already 5. Sector 0 lies across the wrap, so 477 and -470 both belong to it.
    const int32_t bounds[][2] = {{-470, 0}, {-469, 1}, {-383, 2}, {-125, 3}, {-39, 4}, {46, 4},
                                 {47, 5},   {133, 6},  {391, 7},  {476, 7},  {477, 0}};
    for (const auto &b : bounds)
        EXPECT_EQ(PLAYER_reactionSector(b[0] + 512 + 100, 100), b[1]) << b[0];
}

class Impact : public PlayerTest {
protected:
    // Two players 30 apart along x, the first running into the second.
    void collide(MatchPlayer *a, MatchPlayer *b, int32_t speed)
    {
        place(a, 0, -1000);
        place(b, 30, -1000);
        // Heading 256 is a quarter turn and points along +x, from a toward b.
        ANIM_setVelocity(a->actor, speed, 256);
    }
    int32_t count(uint32_t id)
    {
        int32_t n = 0;
        for (const Heard &h : heard)
            n += h.id == id;
        return n;
    }
};

TEST_F(Impact, TheChangeOfVelocityIsGradedIntoNothingAStumbleOrAFall)
{
    struct Case {
        int32_t speed;
        int32_t result;
    };
    // 196000 lies just under 3 * kOne (196608), so the first two rows bracket the start of a
    // stumble and the last two the start of a fall.
    const Case cases[] = {{196000, 0}, {3 * kOne, 1}, {11 * kOne, 1}, {12 * kOne, 2}};
    // A new pair for each case, since a player knocked in one case would not start the next in
    // PS_PLAY.
    uint32_t slot = 1;
    for (const Case &c : cases) {
        MatchPlayer *a = player(0, slot), *b = player(1, slot);
        slot++;
        heard.clear();
        collide(a, b, c.speed);
        // Preset to -1 so that a severity of 0 has to be written by the call.
        int32_t ra = -1, rb = -1;
        EXPECT_EQ(PLAYER_resolveImpact(a, b, nullptr, nullptr, IMPACT_GRADED, IMPACT_GRADED, &ra, &rb),
                  c.result ? 1 : 0)
            << c.speed;
        EXPECT_EQ(ra, c.result) << c.speed;
        EXPECT_EQ(rb, c.result) << c.speed;
        uint32_t state = c.result ? PS_KNOCKED_ANIM : PS_PLAY;
        EXPECT_EQ(a->state, state);
        EXPECT_EQ(b->state, state);
        // One event for each player: 100 for a fall, 101 for a stumble.
        EXPECT_EQ(count(c.result == 2 ? 100 : 101), c.result ? 2 : 0) << c.speed;
    }
}

TEST_F(Impact, APlayerAlreadyOnTheGroundIsNeverKnockedAgain)
{
    MatchPlayer *a = player(0, 6), *b = player(1, 6);
    collide(a, b, 12 * kOne);
    ANIM_playKeepHeading(b->actor, 245, nullptr, 0, 1);
    // Steps the clip until his root is below 17, the height this test counts as lying. The cap of
    // 40 ends the loop if he never gets there, and the assertion after it then stops the test.
    for (int32_t i = 0; i < 40 && ANIM_getRootHeight(b->actor) >= 17; i++) {
        ANIM_setTimeStep(kOne); // the motion clock's tick
        ANIM_update(b->actor, 1);
    }
    ASSERT_LT(ANIM_getRootHeight(b->actor), 17);
    // The clip may have shifted him, so a is set 30 short of where he lies now.
    const int32_t *lying = ANIM_getIntPosition(b->actor);
    place(a, lying[0] - 30, lying[2]);
    ANIM_setVelocity(a->actor, 12 * kOne, 256);
    int32_t ra = -1, rb = -1;
    PLAYER_resolveImpact(a, b, nullptr, nullptr, IMPACT_NONE, IMPACT_GRADED, &ra, &rb);
    EXPECT_EQ(rb, 0);
    EXPECT_EQ(b->state, PS_PLAY);
    PLAYER_resolveImpact(a, b, nullptr, nullptr, IMPACT_GRADED, IMPACT_FALL, &ra, &rb);
    EXPECT_EQ(rb, 0) << "not even a given severity";
    EXPECT_EQ(b->state, PS_PLAY);
}

TEST_F(Impact, PlayersMovingApartOrOutOfReachDoNotCollide)
{
    MatchPlayer *a = player(0, 7), *b = player(1, 7);
    collide(a, b, 12 * kOne);
    ANIM_setVelocity(a->actor, 12 * kOne, -256); // away from b
    int32_t ra, rb;
    EXPECT_EQ(PLAYER_resolveImpact(a, b, nullptr, nullptr, IMPACT_GRADED, IMPACT_GRADED, &ra, &rb), 0);
    // The heading is toward b again and b still stands at 30, so only this point, 41 away and
    // passed for b, can rule the collision out.
    GamePoint far = {41, 0, -1000};
    ANIM_setVelocity(a->actor, 12 * kOne, 256);
    EXPECT_EQ(PLAYER_resolveImpact(a, b, nullptr, &far, IMPACT_GRADED, IMPACT_GRADED, &ra, &rb), 0);
}

TEST_F(Impact, TwoPlayersOnOneSpotMoveTheTargetOneUnit)
{
    MatchPlayer *p = player(0, 8), *q = player(1, 8);
    place(p, 100, 100);
    place(q, 100, 100);
    GamePoint goal = {600, 0, 100};
    // The goal must be set first: the expected 601 is its x of 600 moved by one unit.
    PLAYER_moveTo(p, &goal);
    GamePoint target = {};
    EXPECT_EQ(PLAYER_avoidPlayers(p, &target), 1);
    EXPECT_EQ(target.x, 601);
    EXPECT_EQ(target.z, 100);
}

TEST_F(Impact, ATargetInsideAnotherPlayersCircleBecomesThePointJustOutside)
{
    // The target is 30 from the centre, inside the radius of 48. The answer lies 49 out on the
    // runner's side: 300 - 49 = 251.
    GamePoint p = {0, 0, 0}, c = {0, 0, 300}, t = {0, 0, 270}, out;
    EXPECT_EQ(PLAYER_detourAround(&p, 0, 4 * kOne, 0, &c, 48, 0, 0, &t, &out), 1);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.z, 251);
    // Beyond the circle and off the straight way, the target itself.
    t = {400, 0, 300};
    EXPECT_EQ(PLAYER_detourAround(&p, 0, 4 * kOne, 0, &c, 48, 0, 0, &t, &out), 0);
    EXPECT_EQ(out.x, 400);
    // Straight through it: a tangent point, outside the circle.
    t = {0, 0, 700};
    EXPECT_EQ(PLAYER_detourAround(&p, 0, 4 * kOne, 0, &c, 48, 0, 0, &t, &out), 1);
    EXPECT_GT(std::hypot(out.x - c.x, out.z - c.z), 48.0);
    EXPECT_LT(out.z, 300);
}

// The walk out of a circle as first written: FX_offsetPolar afresh at each
// step, measured from the centre.
GamePoint walkOut(const GamePoint &c, int32_t radius, int32_t heading)
{
    GamePoint out = {};
    // Starts at the radius and stops at the first offset measured strictly longer, so a length of
    // exactly 48 is still inside a radius of 48.
    for (int32_t n = radius;; n++) {
        FX_offsetPolar(&c, n, heading, &out);
        out.y = 0;
        GameDelta d;
        if (FX_deltaLength(&c, &out, &d) > radius)
            return out;
    }
}

// Each heading's walk is kept for the last radius: a second radius, a
// heading one turn on and the centre each get their own answer.
TEST(ImpactCircle, TheWalkOutOfACircleEndsWhereStepByStepOffsetsEnd)
{
    const GamePoint centres[] = {{0, 0, 0}, {-3400, 77, 5200}, {123, -5, -4567}, {1 << 28, 0, -(1 << 28)}};
    for (const GamePoint &c : centres)
        for (int32_t radius : {0, 1, 2, 7, 47, 48, 49, 64, 100, 255, 256, 1000, 4096})
            for (int32_t heading = -1536; heading <= 1536; heading++) {
                // The 5s make a coordinate left unwritten fail, y included, which must come back 0
                // even for centres at another height.
                GamePoint want = walkOut(c, radius, heading), got = {5, 5, 5};
                PLAYER_pointOutsideCircle(&c, radius, heading, &got);
                ASSERT_TRUE(got.x == want.x && got.y == 0 && got.z == want.z)
                    << c.x << "," << c.z << " r " << radius << " h " << heading << ": " << got.x << "," << got.z
                    << " against " << want.x << "," << want.z;
            }
    // Radius 48 comes back after 200 and after 49, so an answer kept from another radius would
    // show. The turns are whole ones and must give the same point as no turn.
    for (int32_t heading = -1100; heading <= 1100; heading += 7)
        for (int32_t radius : {48, 200, 48, 49, 48})
            for (int32_t turn : {0, 1024, -2048})
                for (const GamePoint &c : centres) {
                    GamePoint want = walkOut(c, radius, heading + turn), got = {5, 5, 5};
                    PLAYER_pointOutsideCircle(&c, radius, heading + turn, &got);
                    ASSERT_TRUE(got.x == want.x && got.y == 0 && got.z == want.z)
                        << "r " << radius << " h " << heading + turn;
                }
}

} // namespace
