#include "game/match/player/decide.h"
#include "game/match/player/search.h"

#include "game/match/curves.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/kickrequest.h"
#include "game/sim/rng.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Team 0 attacks +z. Everybody starts far out of the way: team 0 along its
// own goal line, team 1 along the touchline at +x.
class Decide : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        const PitchGeometry *g = PITCH_get();
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            place(player(0, s), (int32_t)s * 120 - 600, -(g->halfLength - 40));
            place(player(1, s), g->halfWidth - 40, (int32_t)s * 120 - 2400);
        }
        place(player(1, 0), 0, g->halfLength - 40); // their goalkeeper on his line
        for (uint32_t t = 0; t < 2; t++)
            MATCH_getTeam(t)->goalkeeper = player(t, 0);
    }
    MatchPlayer *carrier(int32_t x, int32_t z, int32_t facing = 0)
    {
        MatchPlayer *p = player(0, 9);
        place(p, x, z);
        p->actor->facing = facing;
        GamePoint b = {x, 0, z + 16};
        BALL_setPosition(&b, 0, 0);
        BALL_take(p, 1);
        return p;
    }
    void facePlus(MatchPlayer *p) { p->actor->facing = 0; }
};

TEST_F(Decide, ATeamMateTooNearIsNeverAnOption)
{
    MatchPlayer *p = carrier(0, -1000);
    MatchPlayer *mate = player(0, 8);
    place(mate, 0, -1000 + 150);
    PassOption options[MATCH_TEAM_PLAYERS];
    PassBest best;
    DECIDE_evaluatePasses(p, options, &best, 3);
    EXPECT_EQ(options[8].total, 0);
    EXPECT_EQ(options[8].safety, 0);
    EXPECT_NE(best.overall[0], 8);
    EXPECT_EQ(options[0].total, 0) << "the goalkeeper is never a candidate";
    EXPECT_EQ(options[9].total, 0) << "nor the passer";
}

TEST_F(Decide, ALongPassIsLofted)
{
    MatchPlayer *p = carrier(0, -1500), *mate = player(0, 8);
    GamePoint point = {0, 0, 500};
    GameDeltaHeading delta;
    FX_deltaOctHeading(MATCH_getPlayerIntPosition(p), &point, &delta);
    ASSERT_EQ(delta.distance, 2000);
    int32_t loft = -1;
    DECIDE_passSafety(p, mate, &point, &delta, &loft);
    EXPECT_EQ(loft, 2000 / 8 + 2000 / 64);
    point.z = -1500 + 1600; // a short pass stays on the ground
    FX_deltaOctHeading(MATCH_getPlayerIntPosition(p), &point, &delta);
    DECIDE_passSafety(p, mate, &point, &delta, &loft);
    EXPECT_EQ(loft, 0);
    // At the kick-off a pass reaches 1200 at most.
    place(mate, 0, point.z);
    EXPECT_GT(DECIDE_passSafety(p, mate, &point, &delta, &loft), 0);
    AI_getState()->phase = 0;
    EXPECT_EQ(DECIDE_passSafety(p, mate, &point, &delta, &loft), 0);
    point.z = -1500 + 1200;
    FX_deltaOctHeading(MATCH_getPlayerIntPosition(p), &point, &delta);
    place(mate, 0, point.z);
    EXPECT_GT(DECIDE_passSafety(p, mate, &point, &delta, &loft), 0);
}

TEST_F(Decide, LoftedSafetyFallsAsTheOpponentGetsThereFirst)
{
    // An opponent on the point; the receiver ever farther from it.
    MatchPlayer *p = carrier(0, -2000), *mate = player(0, 8), *o = player(1, 5);
    GamePoint point = {600, 0, 200};
    place(o, point.x, point.z);
    int32_t previous = 101;
    int32_t first = -1, last = -1;
    for (int32_t away = 0; away <= 4000; away += 400) {
        place(mate, point.x - 1000 - away / 4, point.z - away);
        GameDeltaHeading delta;
        FX_deltaOctHeading(MATCH_getPlayerIntPosition(p), &point, &delta);
        int32_t loft = 0;
        int32_t s = DECIDE_passSafety(p, mate, &point, &delta, &loft);
        ASSERT_GE(loft, 97) << "a lofted pass";
        EXPECT_LE(s, previous) << away;
        previous = s;
        if (first < 0)
            first = s;
        last = s;
    }
    EXPECT_LE(first, 40 + 25);
    EXPECT_EQ(last, 0);
}

TEST_F(Decide, ShotsBeyondTheLaneLimitOrBlockedInLineScoreNothing)
{
    const PitchGeometry *g = PITCH_get();
    ShotOption shots[DECIDE_SHOT_POINTS];
    MatchPlayer *far = carrier(0, g->halfLength - 1800);
    for (int32_t i = 0; i < 5; i++)
        far->attributes[i] = 6; // the longest shooting range
    EXPECT_EQ(DECIDE_evaluateShot(far, shots), -1);
    for (const ShotOption &s : shots)
        EXPECT_EQ(s.total, 0);
    MatchPlayer *p = carrier(0, g->halfLength - 700);
    EXPECT_GE(DECIDE_evaluateShot(p, shots), 0) << "the keeper alone leaves a lane";
    // A defender straight in line vetoes every aim point.
    place(player(1, 4), 0, g->halfLength - 400);
    EXPECT_EQ(DECIDE_evaluateShot(p, shots), -1);
}

TEST_F(Decide, AForwardShootsFullyFacedWhateverHisTurn)
{
    // Facing away from the goal: a forward's shot keeps the full facing
    // factor; anyone else's is cut to 35. His attack role in the lanes
    // (a partner's 3) is not his line.
    const PitchGeometry *g = PITCH_get();
    struct Case {
        uint32_t roleClass, lineRole;
        int32_t facing;
    };
    const Case cases[] = {{3, 6, 100}, {3, 4, 100}, {2, 3, 35}, {1, 3, 35}, {2, 6, 35}};
    for (const Case &c : cases) {
        MatchPlayer *p = carrier(0, g->halfLength - 700, 512);
        p->roleClass = c.roleClass;
        p->lineRole = c.lineRole;
        ShotOption shots[DECIDE_SHOT_POINTS];
        int32_t best = DECIDE_evaluateShot(p, shots);
        ASSERT_GE(best, 0) << "role class " << c.roleClass;
        EXPECT_EQ(shots[best].facing, c.facing) << "role class " << c.roleClass << ", lane role " << c.lineRole;
    }
}

TEST_F(Decide, TheShotDistanceScoreFollowsMentality)
{
    MatchPlayer *p = carrier(0, 0);
    struct Case {
        uint32_t mentality;
        int32_t distance, loft, score;
    };
    const Case cases[] = {
        {3, 1000, -1, 0}, {4, 1343, -1, 0}, {3, 1000, 172, 40}, {4, 1200, 200, 40},
        {0, 1000, -1, 20}, {2, 900, -1, 50}, {2, 200, -1, 200}, {1, 2000, -1, 5},
    };
    for (const Case &c : cases) {
        p->team->mentality = c.mentality;
        EXPECT_EQ(DECIDE_shotDistanceScore(p, c.distance, c.loft), c.score)
            << "mentality " << c.mentality << " at " << c.distance;
    }
}

TEST_F(Decide, TheTurnSafetyHoldsForFastOpponentsAtWideTurns)
{
    // He faces +z with an opponent 200 behind him running at 12.0.
    MatchPlayer *p = carrier(0, 0, 0), *o = player(1, 5);
    place(o, 0, -200);
    o->actor->moveSpeed = 12 * 65536;
    o->actor->distance = 0;
    struct Case {
        int32_t running; // the opponent's travel heading
        int32_t heading;
        int32_t safe;
    };
    const Case cases[] = {
        {512, 0, 1},   // no turn
        {512, 512, 0}, // the whole turn back toward him: a reach of 240
        {512, 300, 1}, // away from him by 212
        // A reach whose product outgrows 32 bits (off by 100 at a turn of
        // 512): negative, so safe; a 32-bit product wrapped to 688.
        {412, 512, 1},
    };
    for (const Case &c : cases) {
        o->actor->moveHeading = c.running;
        o->actor->facing = c.running;
        EXPECT_EQ(DECIDE_turnIsSafe(p, o, c.heading), c.safe) << c.running << " " << c.heading;
    }
    EXPECT_EQ(DECIDE_turnIsSafe(p, nullptr, 512), 0);
}

TEST_F(Decide, TheShotTakerShootsAtOnce)
{
    const PitchGeometry *g = PITCH_get();
    MatchPlayer *p = carrier(0, g->halfLength - 700);
    MatchPlayer *mate = player(0, 8);
    place(mate, 300, g->halfLength - 500); // a free mate in a fine spot
    p->team->shotTaker = p;
    EXPECT_EQ(DECIDE_onBall(p), 1);
    EXPECT_STREQ(DECIDE_lastReport()->rule, "1");
    EXPECT_EQ(DECIDE_lastReport()->outcome, DECIDE_OUT_SHOOT);
    EXPECT_EQ(p->state, PS_KICK);
    EXPECT_EQ(p->kickRequest.kickClass, KICKCLASS_SHOT);
}

TEST_F(Decide, DifficultyZeroRaisesThePassThresholds)
{
    // No challenger and no shot from here: rule 3.7 passes forward when the
    // best forward option is good (88, 108 at difficulty 0), else dribbles.
    MatchPlayer *p = carrier(0, -1400);
    place(player(0, 8), 0, 300);
    PassOption options[MATCH_TEAM_PLAYERS];
    PassBest best;
    DECIDE_evaluatePasses(p, options, &best, 3);
    int32_t forward = best.byClass[0][0];
    ASSERT_GE(forward, 0);
    int32_t total = options[forward].total;
    ASSERT_GE(total, 88);
    ASSERT_LT(total, 108);
    MatchTeam *t = p->team;
    for (uint32_t d : {1u, 0u}) {
        t->difficulty = d;
        carrier(0, -1400);
        DECIDE_onBall(p);
        EXPECT_EQ(DECIDE_lastReport()->outcome, d == 0 ? DECIDE_OUT_DRIBBLE : DECIDE_OUT_PASS) << d;
    }
}

TEST_F(Decide, ASpecialMoveIsKeptOneTimeInSixteenAtDifficultyZero)
{
    // A challenger sliding in is what row 4 (the flick over, 84) waits for;
    // nothing slides here, so rows 0 and 1 serve: a challenger 200 away
    // facing the carrier.
    MatchPlayer *p = carrier(0, 200, 0), *c = player(1, 5);
    place(c, 0, 400);
    c->actor->facing = 512;
    p->actor->moveHeading = 0;
    int32_t facingRel = FX_wrapHeading(c->actor->facing - 0);
    ASSERT_GE(DECIDE_pickSkillMove(p, c, 200, 0, facingRel), 85);
    MatchTeam *t = p->team;
    struct Case {
        uint32_t difficulty;
        int32_t low, high; // moves kept of 1600
    };
    const Case cases[] = {{0, 60, 150}, {1, 1600, 1600}};
    for (const Case &cs : cases) {
        t->difficulty = cs.difficulty;
        RNG_seed(5);
        int32_t kept = 0;
        for (int32_t i = 0; i < 1600; i++) {
            GameDeltaHeading out;
            DECIDE_dribbleAway(p, c, 200, 0, 0, &out);
            kept += p->skillMove != PLAYER_NO_SKILL_MOVE;
        }
        EXPECT_GE(kept, cs.low) << cs.difficulty;
        EXPECT_LE(kept, cs.high) << cs.difficulty;
    }
}

TEST_F(Decide, ATouchlineTurnsADribblerAlongItTheSameOnBothSides)
{
    const PitchGeometry *g = PITCH_get();
    struct Case {
        int32_t x, heading;
    };
    const Case cases[] = {{-(g->halfWidth - 30), -100}, {g->halfWidth - 30, 100}};
    for (const Case &c : cases) {
        MatchPlayer *p = carrier(c.x, 0, c.heading);
        EXPECT_EQ(DECIDE_steerOffLines(p, c.heading), 0) << c.x;
        EXPECT_EQ(DECIDE_steerOffLines(p, 300 * (c.x < 0 ? -1 : 1)), 512) << c.x;
        EXPECT_EQ(DECIDE_steerOffLines(p, -c.heading), -c.heading) << "away from the line";
    }
}

// Near both lines at once the two turns must not undo each other: a dribbler
// in the attacked corner runs along the goal line toward the goal, never over
// it (which gave away goal kick after goal kick) nor into the touchline.
TEST_F(Decide, ADribblerInTheAttackedCornerRunsInwardAlongTheGoalLine)
{
    const PitchGeometry *g = PITCH_get();
    struct Case {
        int32_t x, z, facing;
    };
    const Case cases[] = {
        {g->halfWidth - 200, g->halfLength - 250, 0},   {-(g->halfWidth - 200), g->halfLength - 250, 0},
        {g->halfWidth - 260, g->halfLength - 200, 100}, {-(g->halfWidth - 260), g->halfLength - 200, -100},
    };
    for (const Case &c : cases) {
        int32_t dribbles = 0;
        for (uint32_t seed = 1; seed <= 20; seed++) {
            RNG_seed(seed);
            MatchPlayer *p = carrier(c.x, c.z, c.facing);
            DECIDE_onBall(p);
            const DecideReport *r = DECIDE_lastReport();
            if (r->outcome != DECIDE_OUT_DRIBBLE && r->outcome != DECIDE_OUT_AWAY)
                continue;
            dribbles++;
            const DribbleState *d = PLAYER_getDribbleState();
            EXPECT_LE(d->dz, 0) << c.x << " seed " << seed << ": over the goal line";
            EXPECT_LT(d->dx * c.x, 0) << c.x << " seed " << seed << ": inward";
        }
        EXPECT_GT(dribbles, 0) << c.x;
    }
}

TEST_F(Decide, ACalledPlayerGetsThePassAboveSafetyFifty)
{
    MatchPlayer *p = carrier(0, -1400, 0);
    MatchPlayer *called = player(0, 7), *better = player(0, 8);
    place(called, -1200, 900);
    place(better, 0, -300);
    MatchTeam *t = p->team;
    PassOption options[MATCH_TEAM_PLAYERS];
    PassBest best;
    DECIDE_evaluatePasses(p, options, &best, 3);
    ASSERT_GT(options[7].safety, 50);
    ASSERT_GT(options[8].total, options[7].total);
    t->calledPlayer = called;
    // After 30 ticks on the ball a call no longer turns him to the caller;
    // rule 3.7 passes to the best, and the call takes the pass.
    AI_getState()->possessionTicks = 100;
    EXPECT_EQ(DECIDE_onBall(p), 1);
    const DecideReport *r = DECIDE_lastReport();
    EXPECT_EQ(r->outcome, DECIDE_OUT_PASS);
    EXPECT_EQ(r->receiver, called);
    EXPECT_EQ(t->passReceiver, called);
    // At 50 the best keeps it.
    place(called, 0, 1500);
    DECIDE_evaluatePasses(p, options, &best, 3);
    ASSERT_EQ(options[7].safety, 50);
    t->calledPlayer = called;
    DECIDE_onBall(p);
    EXPECT_EQ(DECIDE_lastReport()->receiver, better);
}

TEST_F(Decide, ACarrierFacingHisOwnGoalAfterTheDribbleLimitPassesAtOnce)
{
    MatchPlayer *p = carrier(0, -400, 512); // facing his own goal
    MatchPlayer *c = player(1, 5), *mate = player(0, 8);
    place(c, 0, -650);          // closing him down from in front
    place(player(1, 6), 0, 1500); // in the way forward: the dribble limit is not raised
    place(mate, -900, -300);
    p->team->opponent->challenger = c;
    p->team->difficulty = 1; // a dribble limit of 3000 here
    c->actor->facing = 0;
    AI_getState()->possessionTicks = 3100;
    EXPECT_EQ(DECIDE_onBall(p), 1);
    EXPECT_STREQ(DECIDE_lastReport()->rule, "5.3");
    EXPECT_EQ(DECIDE_lastReport()->outcome, DECIDE_OUT_PASS);
    EXPECT_EQ(p->state, PS_KICK);
    // Within the limit he holds on.
    carrier(0, -400, 512);
    AI_getState()->possessionTicks = 100;
    DECIDE_onBall(p);
    EXPECT_STRNE(DECIDE_lastReport()->rule, "5.3");
}

TEST_F(Decide, TheKickClassTableBySrengthHeightAndTurn)
{
    struct Case {
        int32_t facing, actorHeight, ballHeight, keeper, strength, dz;
        uint8_t kickClass;
        uint32_t style;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 16, 100, 1, 1},   {0, 0, 0, 0, 32, 100, 2, 0},   {0, 0, 0, 0, 64, 100, 3, 2},
        {0, 0, 60, 0, 64, 100, 6, 4},  {0, 0, 100, 0, 64, 100, 4, 6}, {0, 0, 100, 0, 64, -100, 5, 5},
        {0, 0, 0, 1, 64, 100, 3, 1},   {0, 0, 0, 1, 64, -100, 2, 0},  {0, 10, 0, 0, 32, 100, 4, 6},
        {0, 10, 0, 0, 32, -100, 5, 5},
    };
    for (const Case &c : cases) {
        KickClassEntry e = DECIDE_kickClass(c.facing, c.actorHeight, c.ballHeight, c.keeper, c.strength, 0, c.dz);
        EXPECT_EQ(e.kickClass, c.kickClass) << c.strength << " " << c.ballHeight << " " << c.dz;
        EXPECT_EQ(e.style, c.style) << c.strength << " " << c.ballHeight << " " << c.dz;
    }
}

// The lane count between a passer at the centre spot and a receiver ahead:
// near the passer within clamp(d - 288, 48, 288), near the receiver within
// clamp(d - 240, 48, 384); each opponent in either band closes it by one.
TEST_F(Decide, TheLaneCountClosesForOpponentsInTheNearAndFarBands)
{
    struct Opp {
        int32_t x, z;
    };
    const Opp kAway = {0, 0}; // not placed
    struct Case {
        const char *name;
        int32_t receiverZ;
        Opp first, second;
        int32_t count;
    } cases[] = {
        {"nobody near", 1000, kAway, kAway, 2},
        {"inside the passer's 288", 1000, {200, 0}, kAway, 1},
        {"on the passer's 288", 1000, {288, 0}, kAway, 1},
        {"just beyond the passer's 288", 1000, {289, 0}, kAway, 2},
        {"inside the receiver's 384", 1000, {384, 1000}, kAway, 1},
        {"just beyond the receiver's 384", 1000, {385, 1000}, kAway, 2},
        {"one at each end", 1000, {200, 0}, {300, 1000}, 0},
        {"a short pass narrows the passer's band", 400, {150, 0}, kAway, 2},
        {"to 112", 400, {112, 0}, kAway, 1},
        {"and the receiver's to 160", 400, {161, 400}, kAway, 2},
    };
    MatchPlayer *a = player(0, 9), *b = player(0, 8);
    MatchPlayer *o1 = player(1, 5), *o2 = player(1, 6);
    const PitchGeometry *g = PITCH_get();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        place(a, 0, 0);
        place(b, 0, c.receiverZ);
        const Opp *opp[2] = {&c.first, &c.second};
        MatchPlayer *who[2] = {o1, o2};
        for (int32_t i = 0; i < 2; i++) {
            if (opp[i]->x == 0 && opp[i]->z == 0)
                place(who[i], g->halfWidth - 40, -2000 - 120 * i);
            else
                place(who[i], opp[i]->x, opp[i]->z);
        }
        EXPECT_EQ(DECIDE_laneCount(a, b, 0), c.count);
        // The rating the commentary asks is the same count.
        int32_t distance = c.receiverZ;
        EXPECT_EQ(PLAYER_passLaneRating(a, b, nullptr), c.count);
        EXPECT_EQ(PLAYER_passLaneRating(a, b, &distance), c.count);
    }
}

} // namespace

// Each option the evaluation scores keeps the class, safety, loft and facing
// a single pass's scoring gives it, over scattered line-ups with some
// opponents on the narrow lane cone, some off the pitch or excluded from the
// nearest search, some standing on one spot (a tie for the nearest) and each
// at his own pace; and the evaluation takes (and so refreshes the rounded
// copy of) the positions of the same opponents as the single scorings do.
TEST_F(Decide, EveryScoredOptionMatchesItsPassScoredAlone)
{
    const PitchGeometry *g = PITCH_get();
    uint32_t draw = 12345;
    auto next = [&draw](int32_t span) {
        draw = draw * 1103515245u + 12345u;
        return (int32_t)((draw >> 8) % (uint32_t)span);
    };
    const GamePoint kUnread = {-77777, -77777, -77777};
    MatchTeam *them = MATCH_getTeam(1);
    auto unread = [&] {
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            them->players[s]->intPosition = kUnread;
    };
    auto readMask = [&] {
        uint32_t mask = 0;
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            if (them->players[s]->intPosition.x != kUnread.x)
                mask |= 1u << s;
        return mask;
    };
    int32_t compared = 0, blocked = 0, partlyRead = 0;
    for (int32_t layout = 0; layout < 90; layout++) {
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
                MatchPlayer *q = player(t, s);
                place(q, next(2 * g->halfWidth - 64) - g->halfWidth + 32,
                      next(2 * g->halfLength - 64) - g->halfLength + 32);
                q->flags = t == 1 && next(4) == 0 ? q->flags | 0x4 : q->flags & ~0x4u;
                q->attributes[6] = (uint8_t)next(7); // pace
            }
        uint32_t ids[MATCH_TEAM_PLAYERS];
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            MatchPlayer *o = them->players[s];
            ids[s] = o->id;
            o->playerFlags &= ~(uint32_t)PLAYERFLAG_OFF_PITCH;
            if (layout % 3 == 1 && next(5) == 0)
                o->playerFlags |= PLAYERFLAG_OFF_PITCH;
            if (layout % 3 == 2 && next(6) == 0)
                o->id = TEAM_NO_ID;
        }
        if (layout % 4 == 3) // two on one spot
            place(player(1, 3), MATCH_getPlayerIntPosition(player(1, 7))->x, MATCH_getPlayerIntPosition(player(1, 7))->z);
        MatchPlayer *p = carrier(next(1600) - 800, next(3000) - 1500, next(1024) - 512);
        if (layout % 5 == 4) {
            // One pass on, blocked by the second opponent: the rest are
            // never asked about.
            const GamePoint at = *MATCH_getPlayerIntPosition(p);
            for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                if (player(0, s) != p)
                    place(player(0, s), at.x + 10 * (int32_t)s - 50, at.z - 60);
            place(player(0, 8), at.x, at.z + 800);
            place(player(1, 1), at.x, at.z + 400);
            player(1, 1)->flags &= ~0x4u;
        }
        PassOption options[MATCH_TEAM_PLAYERS];
        PassBest best;
        unread();
        uint32_t draws[6];
        RNG_getState(draws);
        DECIDE_evaluatePasses(p, options, &best, 3);
        uint32_t readTogether = readMask();
        unread();
        for (uint32_t i = 1; i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
            MatchPlayer *r = player(0, i);
            if (r == p)
                continue;
            PassOption alone{};
            GameDeltaHeading delta;
            DECIDE_classifyPass(p, r, &options[i].target, 70, 35, decide::forwardHeading(p->team), &alone, &delta);
            EXPECT_EQ(options[i].passClass, alone.passClass) << "layout " << layout << " receiver " << i;
            EXPECT_EQ(options[i].safety, alone.safety) << "layout " << layout << " receiver " << i;
            EXPECT_EQ(options[i].loft, alone.loft) << "layout " << layout << " receiver " << i;
            EXPECT_EQ(options[i].facing, alone.facing) << "layout " << layout << " receiver " << i;
            compared++;
            blocked += alone.safety == 0 && alone.passClass != 2;
        }
        uint32_t readAlone = readMask();
        EXPECT_EQ(readTogether, readAlone) << "layout " << layout;
        // The forward cone's headings to the opponents, taken by the
        // evaluation instead of its own, score every option alike.
        OpponentHeadings seen;
        GameDeltaHeading cone;
        int32_t near = 0;
        DECIDE_forwardCone(p, &cone, &near, &seen);
        EXPECT_NE(seen.known, 0u) << "layout " << layout;
        PassOption given[MATCH_TEAM_PLAYERS];
        PassBest givenBest;
        RNG_setState(draws);
        DECIDE_evaluatePasses(p, given, &givenBest, 3, &seen);
        for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
            EXPECT_EQ(given[i].total, options[i].total) << "layout " << layout << " receiver " << i;
            EXPECT_EQ(given[i].safety, options[i].safety) << "layout " << layout << " receiver " << i;
            EXPECT_EQ(given[i].loft, options[i].loft) << "layout " << layout << " receiver " << i;
        }
        EXPECT_EQ(std::memcmp(&givenBest, &best, sizeof best), 0) << "layout " << layout;
        partlyRead += readAlone != 0 && readAlone != (1u << MATCH_TEAM_PLAYERS) - 1;
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            them->players[s]->id = ids[s];
            them->players[s]->playerFlags &= ~(uint32_t)PLAYERFLAG_OFF_PITCH;
        }
    }
    EXPECT_GT(compared, 600);
    EXPECT_GT(blocked, 10) << "the line-ups put opponents in the lanes";
    EXPECT_GT(partlyRead, 0) << "some line-ups leave some opponents unasked";
}
