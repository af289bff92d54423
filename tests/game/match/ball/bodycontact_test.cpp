// Body contact: the ball over everybody's head, a trunk hit that deflects
// off an outfield player, the kicker and a goalkeeper already playing this
// flight left alone, and the knock by ball speed.
#include "game/match/ball/bodysweep.h"
#include "game/match/ball/contact.h"
#include "game/match/ball/kick.h"

#include "tests/game/match/player/player_fixture.h"

#include <algorithm>

namespace {

constexpr int32_t kOne = 0x10000;

// The contact tests write the ball's travel for one frame by hand and then call BALL_contactTest
// with no step in between. A test that needs another height, speed or launch tick must set it
// after sweepAt, which overwrites those fields.
class BodyContact : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (uint32_t id : {18u, 63u, 110u, 111u})
            EVENT_register(id, EVENT_findIdInfo(id)->size, hear);
        // The step runs before the list is cleared, so events raised while the match settles can't
        // satisfy a later check.
        step();
        heard.clear();
    }
    // This frame the ball's centre runs 40 units along x toward the middle of
    // the player's trunk and 10 past it, kicked by the kicker.
    void sweepAtTrunk(MatchPlayer *p, MatchPlayer *kicker) { sweepAt(p, kicker, 1, 2); }
    // The same at the middle of the bone between two joints.
    void sweepAt(MatchPlayer *p, MatchPlayer *kicker, int32_t j, int32_t k)
    {
        BoneMatrix bones[MOTION_BONES];
        ANIM_getBoneMatrices(p->actor, bones);
        // Elements 9 to 11 of a bone matrix hold the joint's position in 16.16, so the average of
        // two joints is the middle of the bone.
        GamePoint mid = {(bones[j].m[9] + bones[k].m[9]) / 2, (bones[j].m[10] + bones[k].m[10]) / 2,
                         (bones[j].m[11] + bones[k].m[11]) / 2};
        MatchBall *b = MATCH_getBall();
        // An owned ball is let go first, so that the sweep starts with a loose ball.
        if (b->owner)
            BALL_release(b->owner);
        // The ball's position is its underside, while the sweep follows its centre. Taking the
        // radius off the height puts the centre on the bone's middle.
        int32_t lift = b->radius << 16;
        b->frameStartPos = {mid.x - 40 * kOne, mid.y - lift, mid.z};
        b->pos16 = {mid.x + 10 * kOne, mid.y - lift, mid.z};
        b->pos = {b->pos16.x >> 16, b->pos16.y >> 16, b->pos16.z >> 16};
        // The velocity matches the 50 units between start and end (40 before the bone, 10 past
        // it). The speed is a separate field and stays at 10, below the head's knock speeds.
        b->velocity = {50 * kOne, 0, 0};
        b->speed = 10 * kOne;
        b->lastKicker = kicker;
        b->prevOwner = kicker;
        b->path.launchTick = AI_getTickCount();
    }
    bool heardFrom(uint32_t id, MatchPlayer *p)
    {
        for (const Heard &h : heard)
            if (h.id == id && h.first == MATCH_playerIndex(p))
                return true;
        return false;
    }
};

TEST_F(BodyContact, AnOutfieldTrunkDeflectsTheBallButNotOverHeadsOrOffTheKicker)
{
    MatchPlayer *p = player(0, 5), *kicker = player(1, 9);
    sweepAtTrunk(p, kicker);
    // Only the whole-unit height changes. pos16 still runs through the trunk, so the 0 has to come
    // from the height check.
    MATCH_getBall()->pos.y = 145;
    EXPECT_EQ(BALL_contactTest(), 0) << "a ball at 145 passes everybody";
    sweepAtTrunk(p, p);
    EXPECT_EQ(BALL_contactTest(), 0) << "the kicker's own kick";
    EXPECT_TRUE(heard.empty());
    sweepAtTrunk(p, kicker);
    ASSERT_EQ(BALL_contactTest(), 1);
    EXPECT_TRUE(heardFrom(63, p));
    EXPECT_EQ(MATCH_getBall()->prevOwner, p);
    EXPECT_EQ(MATCH_getBall()->owner, nullptr);
}

TEST_F(BodyContact, AGoalkeeperPlayingThisFlightIsNotTested)
{
    MatchPlayer *k = player(0, 0), *kicker = player(1, 9);
    sweepAtTrunk(k, kicker);
    k->missedFlight = (int32_t)MATCH_getBall()->launchCount;
    EXPECT_EQ(BALL_contactTest(), 0);
    // Any count other than the current launch makes the goalkeeper eligible again.
    k->missedFlight = (int32_t)MATCH_getBall()->launchCount + 1;
    sweepAtTrunk(k, kicker);
    ASSERT_EQ(BALL_contactTest(), 1);
    EXPECT_TRUE(heardFrom(110, k));
    EXPECT_FALSE(heardFrom(63, k));
}

TEST_F(BodyContact, AHeadHitKnocksByTheBallsSpeed)
{
    const BodySegment &head = BALL_bodySegments[0];
    struct Case {
        int32_t speed;
        // The steps lie above 18 and above 19: exactly 18 still gives 0, 19 gives 1, and one raw
        // unit over 20 gives 2.
        int32_t reaction;
    } cases[] = {{20 * kOne + 1, 2}, {19 * kOne, 1}, {18 * kOne, 0}, {17 * kOne, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(BALL_reactionFor(&head, c.speed), c.reaction) << c.speed;
}

TEST_F(BodyContact, AGoalkeepersBodyThatTurnsAShotAwayCountsASave)
{
    MatchPlayer *k = player(0, 0), *kicker = player(1, 9);
    GamePoint far = {0, 0, 2000};
    KICK_passGround(kicker, &far, 30, 0); // a flight with a path to mark
    sweepAtTrunk(k, kicker);
    MatchBall *b = MATCH_getBall();
    // Set after the kick, so it is compared with the launch count of the flight under test.
    k->missedFlight = (int32_t)b->launchCount + 1;
    b->path.tickGoal = (int16_t)(b->ticksPlayed + 2); // on its way in before the hit
    const MatchStats *stats = STATS_get();
    // The block belongs to the goalkeeper's team 0, the shot on target to the kicker's team 1.
    // Both are copied here because stats points at the live counters.
    uint32_t blocked = stats->blockedShots[0], onTarget = stats->teams[1].shotsOnTarget;
    ASSERT_EQ(BALL_contactTest(), 1);
    EXPECT_TRUE(heardFrom(110, k));
    ASSERT_LT(b->path.tickGoal, 0) << "the deflection took the goal out of the path";
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const Heard &h) { return h.id == 18; }), 1);
    EXPECT_EQ(stats->blockedShots[0], blocked + 1);
    EXPECT_EQ(stats->teams[1].shotsOnTarget, onTarget + 1);
}

TEST_F(BodyContact, AFastEarlyHeadHitKnocksAnOutfieldPlayerDown)
{
    const BodySegment &head = BALL_bodySegments[0];
    struct Case {
        int32_t speed, ticksSinceLaunch;
        // A fast ball knocks down up to 19 ticks after launch and no longer at 20. At 17 it is too
        // slow even at tick 0.
        bool down;
    } cases[] = {{21 * kOne, 0, true}, {21 * kOne, 19, true}, {21 * kOne, 20, false}, {17 * kOne, 0, false}};
    for (const Case &c : cases) {
        MatchPlayer *p = player(0, 5), *kicker = player(1, 9);
        // An earlier case may have left the player down, so he is put back in play and stepped
        // before his bones are read.
        PLAYER_setState(p, PS_PLAY, 0, 1, 0, 0);
        p->downTicks = 0;
        step();
        sweepAt(p, kicker, head.boneA, head.boneB);
        MatchBall *b = MATCH_getBall();
        b->speed = c.speed;
        b->path.launchTick = AI_getTickCount() - (uint32_t)c.ticksSinceLaunch;
        // The hit counts in all four cases; only the fall depends on speed and time.
        ASSERT_EQ(BALL_contactTest(), 1) << c.speed << " " << c.ticksSinceLaunch;
        EXPECT_EQ(p->state == PS_KNOCKED_DOWN, c.down) << c.speed << " " << c.ticksSinceLaunch;
    }
}

} // namespace
