/*
 * Checks how a kick is planned, how it is carried out and what the kick state does after a
 * restart. The helpers place a player and the ball, turn a length and heading into a vector and
 * plan the kick, which leaves its outcome in the player's kickRequest. The perform tests then mark
 * that request as executing, put the ball near the kicker's root point and perform it, so planning
 * has to come first. The state tests drive the handler from a chosen step instead. The ball, the
 * random generator and the referee are shared by the whole match, so the tests set what they rely
 * on before each act.
 */
#include "game/match/player/kickrequest.h"

#include "game/match/ball/kick.h"
#include "game/match/player/search.h"

#include "engine/debug/print.h"
#include "game/match/curves.h"
#include "game/match/player/statehandlers.h"
#include "game/match/referee.h"
#include "game/motion/animate.h"
#include "game/sim/rng.h"
#include "tests/game/match/player/player_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class KickRequestTest : public PlayerTest {
protected:
    // Facing heading, moving at speed (16.16), at (x, z), the ball at his feet.
    MatchPlayer *kicker(int32_t x, int32_t z, int32_t facing, int32_t speed)
    {
        // The same player comes back on each call, so a loop reuses one kickRequest and the next
        // plan overwrites it.
        MatchPlayer *p = player(0, 9);
        place(p, x, z);
        p->actor->facing = facing;
        p->actor->moveSpeed = speed;
        // The ball lies 20 along +z whatever the facing, so a kicker turned away does not have it
        // straight ahead.
        GamePoint b = {x, 0, z + 20};
        BALL_setPosition(&b, 0, 0);
        return p;
    }
    // The heading is a pitch heading, not one relative to the player: the turn he has to make is
    // the heading less his facing. The animation returned is the one just written into his
    // request.
    int32_t plan(MatchPlayer *p, int32_t heading, int32_t length, uint32_t kickClass, uint32_t style)
    {
        GameDeltaHeading v;
        FX_polarToVector(length, heading, &v);
        PLAYER_planKick(p, &v, KICKOP_TOWARD, 0, nullptr, 0, 0, 0, kickClass, style);
        return p->kickRequest.animation;
    }
};

// The set gathered over 40 seeds must equal the expected pair, so the test fails both when an
// animation outside the pair turns up and when one of the two is never drawn.
TEST_F(KickRequestTest, ARunningQuarterTurnGroundPassUsesTheShortTurnAnimations)
{
    struct Case {
        int32_t turn;
        std::set<int32_t> ids;
    };
    const Case cases[] = {{250, {423, 416}}, {-250, {424, 415}}};
    for (const Case &c : cases) {
        std::set<int32_t> seen;
        for (uint32_t seed = 0; seed < 40; seed++) {
            RNG_seed(seed);
            MatchPlayer *p = kicker(0, 0, 0, 6 * 65536);
            int32_t id = plan(p, c.turn, 400, KICKCLASS_PASS, KICKSTYLE_GROUND);
            // The turn is 2 for +250 and for -250 alike: it tells how far he turns, while the side
            // shows in the animation ids.
            EXPECT_EQ(p->kickRequest.turn, 2);
            seen.insert(id);
        }
        EXPECT_EQ(seen, c.ids) << "turn " << c.turn;
    }
    // From 432 on the ground table's running row serves.
    MatchPlayer *p = kicker(0, 0, 0, 6 * 65536);
    // At length 400 the same turn gave 423 or 416. At 432 either 130 or 416 is accepted, because
    // the pick is drawn at random.
    int32_t id = plan(p, 250, 432, KICKCLASS_PASS, KICKSTYLE_GROUND);
    EXPECT_TRUE(id == 130 || id == 416) << id;
}

TEST_F(KickRequestTest, AShotFromTheOwnHalfInOpenPlayIsPlayedWithALoftedPassAnimation)
{
    // The two tables share 125, 156, 126 and 155, so a result among those four satisfies both
    // checks.
    const std::set<int32_t> passTable = {412, 139, 411, 140, 430, 152, 429, 151, 122, 154, 121, 153, 125, 156,
                                         126, 155, 427, 123, 428, 124, 459, 460, 426, 425};
    const std::set<int32_t> shotTable = {431, 145, 432, 146, 167, 435, 166, 436, 441, 169, 442, 168, 125, 156,
                                         126, 155, 439, 135, 440, 136, 461, 132, 462, 131, 433, 134, 434, 133};
    for (uint32_t seed = 0; seed < 20; seed++) {
        RNG_seed(seed);
        // Only the half he stands in and the length differ between the two plans; class and style
        // are a shot in both. At z -400 team 0 is in its own half, at 400 in the other.
        MatchPlayer *own = kicker(0, -400, 0, 0); // team 0 defends negative z
        EXPECT_TRUE(passTable.count(plan(own, 0, 3000, KICKCLASS_SHOT, KICKSTYLE_SHOT)));
        MatchPlayer *theirs = kicker(0, 400, 0, 0);
        EXPECT_TRUE(shotTable.count(plan(theirs, 0, 2000, KICKCLASS_SHOT, KICKSTYLE_SHOT)));
    }
}

TEST_F(KickRequestTest, PlanningFindsTheContactFrameAndTheBallsPlaceThen)
{
    // A turn of 20 to the positive side: the side bit clear.
    MatchPlayer *p = kicker(0, 0, -20, 0);
    plan(p, 0, 600, KICKCLASS_PASS, KICKSTYLE_GROUND);
    // This is a reference, so the checks after the second plan below read the new values of the
    // same request.
    const KickRequest &r = p->kickRequest;
    EXPECT_EQ(r.animation, 141);
    EXPECT_FALSE(r.flags & KICKREQ_SIDE);
    EXPECT_GT(r.contactFrame, 0);
    EXPECT_GT(r.contactDistance, 0);
    EXPECT_TRUE(r.flags & KICKREQ_FILLED);
    // The kick was planned straight from a vector, with no numbered kind involved, and kickKind
    // reads -1.
    EXPECT_EQ(r.kickKind, -1);
    // Style 13 keeps the present animation: no contact frame, nothing to start.
    GameDeltaHeading v;
    FX_polarToVector(500, 0, &v);
    PLAYER_planKick(p, &v, KICKOP_TOWARD, 0, nullptr, 0, 0, 0, 15, KICKSTYLE_KEEP);
    // A contact frame of -1 also means that performing the kick makes no reach test. The request
    // is marked as executing by the plan itself, as there is no new animation to wait for.
    EXPECT_EQ(r.contactFrame, -1);
    EXPECT_TRUE(r.flags & KICKREQ_EXECUTING);
}

// Every animation the kick tables and the special moves name plays a clip
// whose contact event lies on the ground ahead of the actor.
TEST_F(KickRequestTest, EveryKickAnimationResolvesWithAContactFrame)
{
    // Extend this list when a kick table or a special move gains an animation, or the new one goes
    // unchecked here.
    const int32_t ids[] = {
        431, 145, 432, 146, 167, 435, 166, 436, 441, 169, 442, 168, 125, 156, 126, 155, 439, 135, 440, 136, 461,
        132, 462, 131, 433, 134, 434, 133, 412, 139, 411, 140, 430, 152, 429, 151, 122, 154, 121, 153, 427, 123,
        428, 124, 459, 460, 426, 425, 141, 142, 157, 410, 158, 409, 159, 408, 160, 407, 414, 143, 413, 144, 127,
        418, 128, 417, 130, 416, 129, 415, 470, 469, 423, 424, 117, 118, 110, 421, 449, 450, 447, 448, 446, 445,
        148, 437, 149, 438, 147, 120, 119, 163, 162, 464, 463, 484, 485, 443, 444, 165, 164, 457, 455, 456, 458,
        452, 57,  454, 73,  72,  70,  71,  138, 137, 465, 466, 467, 468, 419, 420, 113, 114, 104, 101, 103, 100, 102, 244, 161,
        84,  86,  85,  87,  88};
    for (int32_t id : ids) {
        int32_t index = Animate_getIndex(id);
        // An id that had to fall back would come out as some other index, so equality shows that
        // the animation itself is there.
        EXPECT_EQ(index, id) << id << " falls back";
        EXPECT_GE(Animate_getContactFrame(index), 0) << id;
        int32_t distance = 0, heading = 0;
        EXPECT_GT(Animate_getRange(id, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading), 0) << id;
        EXPECT_GT(distance, 0) << id;
        // These six meet the ball in the air, so the height limit below does not apply to them.
        bool volley = id == 70 || id == 71 || id == 72 || id == 73 || id == 137 || id == 138;
        if (!volley) {
            // 24 is also the greatest height difference at which a kick is still carried out. A
            // higher contact point would leave a ball on the ground out of reach.
            EXPECT_LE(Animate_getHeightAt(id, ANIM_FRAME_CONTACT, 1), 24) << id;
        }
    }
}

class KickPerformTest : public KickRequestTest {
protected:
    // The request executing with the ball at the contact point.
    void ready(MatchPlayer *p)
    {
        // This has to follow the plan, which writes contactFrame itself and would undo the value
        // set here. Tests that need the ball at an exact spot place it after this call.
        p->kickRequest.flags |= KICKREQ_EXECUTING;
        p->kickRequest.contactFrame = 0; // the reach test applies
        BALL_take(p, 1);
    }
};

TEST_F(KickPerformTest, ASpinlessLoftedPassNearATouchlineGetsLittleSpin)
{
    // The kicker stands 100 inside the touchline and kicks parallel to it, along heading 0.
    const PitchGeometry *g = PITCH_get();
    for (uint32_t seed = 0; seed < 30; seed++) {
        RNG_seed(seed);
        MatchPlayer *p = kicker(g->halfWidth - 100, 0, 0, 0);
        GameDeltaHeading v;
        FX_polarToVector(1200, 0, &v);
        PLAYER_planKick(p, &v, KICKOP_TOWARD, 0, nullptr, 200, 0, 0, KICKCLASS_LOFTED, KICKSTYLE_LOFTED);
        ready(p);
        p->kickRequest.contactFrame = -1; // no reach test: the ball stays 100 off the line
        GamePoint b = {g->halfWidth - 100, 0, 0};
        BALL_setPosition(&b, 0, 0);
        ASSERT_EQ(PLAYER_performKick(&p->kickRequest), 1);
        // With both checks the size of the spin must lie between 1 and 2500 for each of the 30
        // seeds: the kick adds a little, but never a strong curl.
        EXPECT_LE(std::abs(MATCH_getBall()->spin), 2500) << seed;
        EXPECT_NE(MATCH_getBall()->spin, 0) << seed;
    }
}

TEST_F(KickPerformTest, TheBallMustBeWithinReachOfTheRootPoint)
{
    // The offsets run from the kicker's root point to the ball. Straight ahead, 40 is kicked and
    // 49 is not. On the diagonal, 30 and 30 make about 42 and pass, while 40 and 40 make about 57
    // and fail. In height the step lies between 24 and 25.
    struct Case {
        int32_t dx, dz, height;
        uint8_t kickClass;
        int32_t kicked;
    };
    // The root point of a standing actor; a cross of a ball moving away
    // reaches 32 only.
    const Case cases[] = {
        {0, 40, 0, KICKCLASS_PASS, 1},   {0, 49, 0, KICKCLASS_PASS, 0},  {30, 30, 0, KICKCLASS_PASS, 1},
        {40, 40, 0, KICKCLASS_PASS, 0},  {0, 10, 24, KICKCLASS_PASS, 1}, {0, 10, 25, KICKCLASS_PASS, 0},
    };
    for (const Case &c : cases) {
        MatchPlayer *p = kicker(0, 0, 0, 0);
        GameDeltaHeading v;
        FX_polarToVector(600, 0, &v);
        PLAYER_planKick(p, &v, KICKOP_TOWARD, 0, nullptr, 0, 0, 0, c.kickClass, KICKSTYLE_GROUND);
        ready(p);
        int32_t root[3];
        // The root point is read after the kicker is placed, and the ball is set relative to it,
        // so the offsets in the table are exact whatever the animation's pose.
        ANIM_getRootPoint(p->actor, root);
        GamePoint b = {root[0] + c.dx, root[1] + c.height, root[2] + c.dz};
        BALL_setPosition(&b, 0, 0);
        // The owner is set once the ball has been placed, so that the kicker holds it whatever the
        // calls before did to the owner.
        MATCH_getBall()->owner = p;
        EXPECT_EQ(PLAYER_performKick(&p->kickRequest), c.kicked) << c.dx << "," << c.dz << " up " << c.height;
        if (!c.kicked) {
            // A kick out of reach drops the request altogether: with both flags gone it has to be
            // planned again, not merely retried on the next tick.
            EXPECT_FALSE(p->kickRequest.flags & (KICKREQ_EXECUTING | KICKREQ_FILLED));
        }
    }
}

TEST_F(KickPerformTest, ACrossOfABallRollingAwayReachesOnly32)
{
    for (uint8_t kickClass : {KICKCLASS_CROSS, KICKCLASS_PASS}) {
        MatchPlayer *p = kicker(0, 0, 0, 0);
        GameDeltaHeading v;
        FX_polarToVector(900, 0, &v);
        PLAYER_planKick(p, &v, KICKOP_TOWARD, 0, nullptr, 0, 0, 0, kickClass, KICKSTYLE_GROUND);
        ready(p);
        int32_t root[3];
        ANIM_getRootPoint(p->actor, root);
        // 40 lies between the two limits: inside the 48 of a pass and outside the 32 of a cross,
        // so the class alone decides the result.
        GamePoint b = {root[0], 0, root[2] + 40};
        BALL_setPosition(&b, 0, 0);
        GamePoint away = {root[0], 0, root[2] + 600};
        // The ball is set rolling along +z with no kicker named, and the owner is filled in
        // afterwards.
        KICK_passGround(nullptr, &away, 60, 0);
        MATCH_getBall()->owner = p;
        // Without this the cross could be judged by the ordinary reach and the test would prove
        // nothing about the shorter one.
        ASSERT_TRUE(PLAYER_isBallMovingAway(p));
        // The comparison is 1 for the pass and 0 for the cross, matching the return value of a
        // kick made or refused.
        EXPECT_EQ(PLAYER_performKick(&p->kickRequest), kickClass == KICKCLASS_PASS) << (int)kickClass;
    }
}

TEST_F(KickPerformTest, AKickRaisesEvent72AndNamesItsReceiver)
{
    heard.clear();
    EVENT_register(72, EVENT_findIdInfo(72)->size, hear);
    MatchPlayer *p = kicker(0, 0, 0, 0), *mate = player(0, 8);
    // The plan is given no receiver, so he is set by hand. The kick must leave him in place.
    p->team->passReceiver = mate;
    plan(p, 0, 600, KICKCLASS_PASS, KICKSTYLE_GROUND);
    ready(p);
    int32_t root[3];
    ANIM_getRootPoint(p->actor, root);
    GamePoint b = {root[0], 0, root[2]};
    BALL_setPosition(&b, 0, 0);
    MATCH_getBall()->owner = p;
    ASSERT_EQ(PLAYER_performKick(&p->kickRequest), 1);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().id, 72u);
    EXPECT_EQ(heard.back().first, MATCH_playerIndex(p));
    EXPECT_EQ(p->team->passReceiver, mate);
    EXPECT_EQ(MATCH_getBall()->lastKicker, p);
    EXPECT_TRUE(p->kickRequest.flags & KICKREQ_PERFORMED);
    // The request stays marked as performed, so calling again on a later tick cannot kick the ball
    // twice.
    EXPECT_EQ(PLAYER_performKick(&p->kickRequest), 0) << "performed once";
}

TEST_F(KickRequestTest, TheFirstTimeContestFollowsTheAttribute)
{
    MatchPlayer *a = player(0, 9), *b = player(1, 9);
    struct Case {
        uint8_t mine, theirs;
        int32_t low, high; // wins of 2000, percent x 20
    };
    // In percent the bands are 45 to 55 for equal players, 3 to 7.5 for 0 against 6 and 92.5 to 97
    // the other way round. Even the widest gap leaves the weaker player a chance.
    const Case cases[] = {{3, 3, 900, 1100}, {0, 6, 60, 150}, {6, 0, 1850, 1940}};
    for (const Case &c : cases) {
        a->attributes[3] = c.mine;
        b->attributes[3] = c.theirs;
        // Each case starts from the same seed, so its count of wins repeats from run to run and
        // does not hang on the order of the cases.
        RNG_seed(7);
        int32_t wins = 0;
        for (int32_t i = 0; i < 2000; i++)
            wins += PLAYER_firstTimeWinner(a, b) == a;
        EXPECT_GE(wins, c.low) << (int)c.mine << " v " << (int)c.theirs;
        EXPECT_LE(wins, c.high) << (int)c.mine << " v " << (int)c.theirs;
    }
}

TEST_F(KickRequestTest, TheContestIsDecidedOncePerFlight)
{
    MatchPlayer *a = player(0, 9), *b = player(1, 9);
    // The contest is called with one player only; the rival is found as the chaser of the other
    // team.
    a->team->opponent->chaser = b;
    a->state = PS_FIRST_TIME;
    b->state = PS_FIRST_TIME;
    // A note of 0 means that the flight is undecided. The first contest leaves it nonzero, and
    // that keeps the second from drawing again.
    AI_setBallNote(0);
    uint32_t before[6], after[6];
    RNG_getState(before);
    PLAYER_firstTimeContest(a);
    EXPECT_NE(AI_getBallNote(), 0u);
    RNG_getState(after);
    PLAYER_firstTimeContest(a); // the same flight: no second draw
    uint32_t again[6];
    RNG_getState(again);
    EXPECT_EQ(std::vector<uint32_t>(after, after + 6), std::vector<uint32_t>(again, again + 6));
    // The generator must have moved during the first call, or the equality above would also hold
    // for a contest that never draws.
    EXPECT_NE(std::vector<uint32_t>(before, before + 6), std::vector<uint32_t>(after, after + 6));
    EXPECT_TRUE(a->flags & PFLAG_MOVE_REQUEST);
}

class KickStateTest : public KickRequestTest {
protected:
    void SetUp() override
    {
        KickRequestTest::SetUp();
        startprintcapture(PRINT_GENERAL);
    }
    void TearDown() override
    {
        // Printing is shut down before the base fixture is taken apart, the reverse of the order
        // in SetUp.
        PRINT_shutdown();
        KickRequestTest::TearDown();
    }
    // A restart kick already made by a player who came from prior, the ball
    // come to ground at the point.
    void afterRestartKick(uint32_t prior, uint32_t phase, int32_t x, int32_t z)
    {
        MatchPlayer *p = player(0, 9);
        AI_getState()->phase = phase;
        // Two state changes in a row make prior the state he came from, which decides how the
        // restart is judged.
        PLAYER_setState(p, prior, 0, 0, 0, 0);
        PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
        // Step 6 is where the handler watches what becomes of the ball. Once it has decided it
        // moves on to 7.
        p->stateStep = 6;
        GamePoint b = {x, 0, z};
        BALL_setPosition(&b, 0, 0);
        // A ball that is out is not judged until it has bounced, so the count must not be 0 here.
        MATCH_getBall()->bounceCount = 1;
        capturedprints().clear();
        REF_reset(); // nothing pending
        PLAYER_handleKick(p);
    }
};

TEST_F(KickStateTest, ARestartKickOutOfPlayGetsTheRefereesDecision)
{
    const PitchGeometry *g = PITCH_get();
    struct Case {
        uint32_t prior, phase;
        int32_t x, z;
        // This is the team the decision should name. The taker is from team 0 in all the cases, so
        // 1 means his opponents.
        uint32_t decision, team;
    };
    const Case cases[] = {
        // A throw-in straight out over a goal line: a goal kick to the opponents.
        {386, 1, 0, -(g->halfLength + 30), REFDECISION_GOAL_KICK, 1},
        {386, 1, g->halfWidth + 30, 0, REFDECISION_THROW_IN, 1},
        // Another taker's ball out: decision 1 for his own team.
        {387, 2, g->halfWidth + 30, 0, REFDECISION_THROW_IN, 0},
        // On the pitch: play goes on (12 in a shoot-out).
        {387, 2, 0, 0, REFDECISION_PLAY_ON, 0},
        {391, 6, 0, 0, REFDECISION_PLAY_ON_KICK, 0},
    };
    for (const Case &c : cases) {
        afterRestartKick(c.prior, c.phase, c.x, c.z);
        const RefereeState *r = REF_getState();
        EXPECT_TRUE(r->flags & REFFLAG_PENDING) << c.prior << " at " << c.x << "," << c.z;
        EXPECT_EQ(r->pendingDecision, c.decision) << c.prior << " at " << c.x << "," << c.z;
        EXPECT_EQ(r->pendingTeam, c.team) << c.prior << " at " << c.x << "," << c.z;
        EXPECT_EQ(player(0, 9)->stateStep, 7u);
    }
    // The throw-in that left over the touchline marks where it went out.
    afterRestartKick(386, 1, g->halfWidth + 30, 100);
    // The ball lies 30 beyond the line, but the mark is set at the line plus the ball's radius,
    // not where the ball came to rest.
    EXPECT_EQ(MATCH_getBall()->outPoint.x, g->halfWidth + MATCH_getBall()->radius);
}

TEST_F(KickStateTest, AnOutBallWaitsForItsBounce)
{
    const PitchGeometry *g = PITCH_get();
    MatchPlayer *p = player(0, 9);
    AI_getState()->phase = 1;
    PLAYER_setState(p, 386, 0, 0, 0, 0);
    PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
    p->stateStep = 6;
    GamePoint b = {0, 0, -(g->halfLength + 30)};
    BALL_setPosition(&b, 0, 0);
    // The set-up is that of the first goal line case above except for this count, so the missing
    // bounce is what holds the decision back.
    MATCH_getBall()->bounceCount = 0;
    capturedprints().clear();
    PLAYER_handleKick(p);
    EXPECT_FALSE(printedline("decision"));
    EXPECT_EQ(p->stateStep, 6u);
}

TEST_F(KickStateTest, AKickFromTheFeetDriftsOnlyOverWhatIsLeftOfHisRun)
{
    for (int32_t away : {60, 2000}) {
        // A different player serves each case, so that no run or kick state carries over from the
        // first to the second.
        MatchPlayer *p = player(0, away == 60 ? 9 : 8);
        place(p, 0, 0);
        GamePoint b = {0, 0, 20};
        BALL_setPosition(&b, 0, 0);
        BALL_take(p, 1);
        plan(p, 0, 600, KICKCLASS_PASS, KICKSTYLE_GROUND);
        GamePoint run = {away, 0, 0};
        PLAYER_moveTo(p, &run); // the active point of his last run
        PLAYER_setState(p, PS_KICK, 1, 1, 0, 0);
        ASSERT_EQ(p->stateStep, 4u) << away;
        bool drifts = p->actor->drift[0] != 0 || p->actor->drift[2] != 0;
        // With 60 of the run left he drifts across it during the kick; with 2000 left he does not
        // drift at all.
        EXPECT_EQ(drifts, away == 60) << away;
    }
}

} // namespace
