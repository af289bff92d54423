/*
 * Checks the team-level decisions on a bare match: the nearest-player searches, the choice of
 * receiver, mentality, the passing of controllers between team mates and the spots in front of
 * goal. The fixture parks both teams far from the centre; a test then moves or marks the few
 * players that matter, calls one function and compares the player, number or pointer it gives.
 * Score, ball and clock live in match-wide records outside the fixture, so each case writes the
 * ones it depends on before the call.
 */
#include "game/match/team.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/sim/rng.h"
#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Makes side, position and id follow from the indices, so that a test can name a player by his
// slot alone, whether as an expected result or as the id to leave out.
class TeamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bareMatch();
        STATS_reset();
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->onPitch = MATCH_TEAM_PLAYERS;
            team->side = t;
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
                team->players[s]->position = s; // slot 0 keeps goal
                team->players[s]->id = s;
                // The shared parking place is far from the origin, so a player whom a test puts
                // near it wins by distance and not by slot order.
                players.place(team->players[s], 5000, 5000);
            }
        }
        home = MATCH_getTeam(0);
        away = MATCH_getTeam(1);
    }
    void TearDown() override { selectFrontEnd(); }
    TestPlayers players;
    MatchTeam *home = nullptr;
    MatchTeam *away = nullptr;
};

TEST_F(TeamTest, NearestSearchesFindNoneOnAnEmptyTeam)
{
    home->onPitch = 0;
    GamePoint p = {0, 0, 0};
    int32_t d = 0;
    EXPECT_EQ(TEAM_nearestWithDistance(&p, home, TEAM_NO_ID, &d), nullptr);
    EXPECT_EQ(d, TEAM_FAR);
    // Set back to 0 before each search, so TEAM_FAR has to be written by that search and is not
    // left from the last one.
    d = 0;
    EXPECT_EQ(TEAM_nearestAnyWithDistance(&p, home, TEAM_NO_ID, &d), nullptr);
    EXPECT_EQ(d, TEAM_FAR);
    d = 0;
    EXPECT_EQ(TEAM_nearestByTargetWithDistance(&p, home, TEAM_NO_ID, &d), nullptr);
    EXPECT_EQ(d, TEAM_FAR);
    EXPECT_EQ(TEAM_nearestOutfieldTo(&p, home, TEAM_NO_ID), nullptr);
    EXPECT_EQ(TEAM_nearestAvailable(&p, home, TEAM_NO_ID, 0), nullptr);
    EXPECT_EQ(TEAM_nearestToBall(home, TEAM_NO_ID), nullptr);
    EXPECT_EQ(TEAM_bestReceiver(home, TEAM_NO_ID), nullptr);
    EXPECT_EQ(TEAM_getGoalkeeper(home), nullptr);
}

TEST_F(TeamTest, ATieKeepsTheEarlierSlotAndTheMeasureIsMaxPlusHalfMin)
{
    players.place(home->players[3], 100, 41); // 100 + 41/2 = 120
    // The same offsets with the axes exchanged and one sign turned: 100 + 41/2 is again 120, since
    // the half is cut to 20 and signs do not count.
    players.place(home->players[5], 41, -100);
    GamePoint origin = {0, 0, 0};
    int32_t d = 0;
    EXPECT_EQ(TEAM_nearestWithDistance(&origin, home, TEAM_NO_ID, &d), home->players[3]);
    EXPECT_EQ(d, 120);
    // The id excludes its player.
    EXPECT_EQ(TEAM_nearestWithDistance(&origin, home, 3, &d), home->players[5]);
}

// One way of making the nearest player unsuitable, with the answer of three searches. A goalkeeper
// or a reserved player is passed over by the outfield search only, an excluded or controlled one
// is found by the any search alone, and one off the pitch by none of them.
struct SkipCase {
    const char *what;
    void (*setup)(MatchTeam *team, MatchPlayer *near);
    bool outfield, fallback, any;
};

// The nearest player is the one set up; each row says which searches still find him.
TEST_F(TeamTest, WhoEachSearchLeavesOut)
{
    // Static because the setup functions are plain function pointers: their lambdas cannot capture
    // a local variable.
    static ControllerRecord controller;
    const SkipCase cases[] = {
        {"nothing", [](MatchTeam *, MatchPlayer *) {}, true, true, true},
        {"off the pitch", [](MatchTeam *, MatchPlayer *p) { p->playerFlags |= PLAYERFLAG_OFF_PITCH; }, false, false, false},
        {"excluded", [](MatchTeam *, MatchPlayer *p) { p->playerFlags |= PLAYERFLAG_EXCLUDED; }, false, false, true},
        {"controlled", [](MatchTeam *, MatchPlayer *p) { p->controller = &controller; }, false, false, true},
        {"goalkeeper", [](MatchTeam *, MatchPlayer *p) { p->position = 0; }, false, true, true},
        {"reserved", [](MatchTeam *t, MatchPlayer *p) { t->reserved = p; }, false, true, true},
    };
    GamePoint origin = {0, 0, 0};
    for (const SkipCase &c : cases) {
        MatchPlayer *p = home->players[4];
        // All rows use the same player, so the marks of the row before are undone before the next
        // setup runs.
        p->playerFlags = 0;
        p->controller = nullptr;
        p->position = 4;
        home->reserved = nullptr;
        players.place(p, 10, 10);
        c.setup(home, p);
        int32_t d;
        EXPECT_EQ(TEAM_nearestOutfieldTo(&origin, home, TEAM_NO_ID) == p, c.outfield) << c.what;
        EXPECT_EQ(TEAM_nearestFallback(&origin, home, TEAM_NO_ID) == p, c.fallback) << c.what;
        EXPECT_EQ(TEAM_nearestAnyWithDistance(&origin, home, TEAM_NO_ID, &d) == p, c.any) << c.what;
    }
    home->players[4]->controller = nullptr;
}

// Four players, each nearest by one measure only: every search must find the
// one its own measure picks.
TEST_F(TeamTest, EachSearchMeasuresByItsOwnMeasure)
{
    GamePoint origin = {0, 0, 0};
    MATCH_getBall()->pos = {3000, 0, 3000};
    struct Placed {
        int32_t slot, x, z, targetX, targetZ;
    };
    const Placed placed[] = {
        {2, 40, 40, 4000, 4000},       // nearest the origin where he stands
        {3, 4000, -4000, 20, 20},      // nearest the origin by where he is heading
        {4, 3010, 2990, 6000, 6000},   // nearest the ball
        {6, -4800, 1, 4500, 4500},     // nearest the line z = 0, farthest from the rest
    };
    for (const Placed &p : placed) {
        MatchPlayer *m = home->players[p.slot];
        players.place(m, p.x, p.z);
        AnimActor *a = m->actor;
        a->targetPoint[0] = p.targetX;
        a->targetPoint[2] = p.targetZ;
        // The by-target searches read the point a player is heading for through this pointer,
        // which here leads to the actor's own targetPoint.
        a->activePoint = a->targetPoint;
    }
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
        AnimActor *a = home->players[s]->actor;
        if (!a->activePoint) {
            // The remaining players get a far target too, so none of them can win a by-target
            // search through an unset point.
            a->targetPoint[0] = a->targetPoint[2] = 5000;
            a->activePoint = a->targetPoint;
        }
    }
    int32_t d = 0;
    EXPECT_EQ(TEAM_nearestWithDistance(&origin, home, TEAM_NO_ID, &d), home->players[2]);
    // Player 2 at 40, 40 measures 40 + 40/2 = 60. Player 3, by his target at 20, 20, measures 20 +
    // 20/2 = 30 below.
    EXPECT_EQ(d, 60);
    EXPECT_EQ(TEAM_nearestAnyWithDistance(&origin, home, TEAM_NO_ID, &d), home->players[2]);
    EXPECT_EQ(TEAM_nearestOutfieldTo(&origin, home, TEAM_NO_ID), home->players[2]);
    EXPECT_EQ(TEAM_nearestStanding(&origin, home, TEAM_NO_ID), home->players[2]);
    EXPECT_EQ(TEAM_nearestByTargetWithDistance(&origin, home, TEAM_NO_ID, &d), home->players[3]);
    EXPECT_EQ(d, 30);
    EXPECT_EQ(TEAM_nearestByTarget(&origin, home, TEAM_NO_ID), home->players[3]);
    EXPECT_EQ(TEAM_nearestToBall(home, TEAM_NO_ID), home->players[4]);
    EXPECT_EQ(TEAM_nearestAlongLength(0, home, TEAM_NO_ID), home->players[6]);
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
        home->players[s]->actor->activePoint = nullptr;
}

TEST_F(TeamTest, TheBestReceiverWeighsTheAngleFromTheGoalThroughTheBall)
{
    // Team 0 (side 0): the goal at negative z; the ball on the centre spot.
    MATCH_getBall()->pos = {0, 0, 0};
    players.place(home->players[2], 0, -400);  // between that goal and the ball: angle 0
    players.place(home->players[3], -400, 0);  // beside the ball: angle 256
    players.place(home->players[4], 0, 300);   // beyond the ball, nearer: angle 512
    // Players 2 and 3 are both 400 away, so the angle alone parts them; player 4 is nearer at 300
    // and still loses.
    EXPECT_EQ(TEAM_bestReceiver(home, TEAM_NO_ID), home->players[2]);
    // 1180 x 400 against 21180 x 300: the beyond player loses even nearer.
    players.place(home->players[2], 0, -5000);
    // At 5000 the good angle no longer makes up for player 2's distance. Of the other two, player
    // 3 scores 1180 x 400 = 472000 against 6354000 for player 4, and the lowest score wins.
    EXPECT_EQ(TEAM_bestReceiver(home, TEAM_NO_ID), home->players[3]);
    EXPECT_EQ(TEAM_pickReceiver(&MATCH_getBall()->pos, home, TEAM_NO_ID), home->players[3]);
}

// A value outside the range becomes 2 and not the nearest end: both 7 and -1 give 2, while 4 is
// accepted as it is.
TEST_F(TeamTest, MentalityIsClampedToNormal)
{
    home->mentality = 0;
    TEAM_setMentality(home, 7);
    EXPECT_EQ(home->mentality, 2u);
    TEAM_setMentality(home, -1);
    EXPECT_EQ(home->mentality, 2u);
    TEAM_setMentality(home, 4);
    EXPECT_EQ(home->mentality, 4u);
}

struct MentalityCase {
    const char *what;
    int32_t goalsFor, goalsAgainst;
    int32_t ballZ;
    int opponentOnBall; // 1 the opponents own the ball, 0 nobody
    uint32_t periodKind;
    uint32_t secondsLeft;
    uint32_t expected;
};

// The ball at 1500 or -1500 is past a third line, while 100 or -100 only tells the halves apart.
// With 600 seconds left in the second half, the team behind goes to 0 and the team in front to 3
// or 4.
TEST_F(TeamTest, MentalityFollowsTheScoreTheBallAndTheClock)
{
    // Team 0 (end 0): its own half is negative z, the third lines are -944
    // and 944.
    const MentalityCase cases[] = {
        {"drawn, opponents on the ball in the defending third", 0, 0, -1500, 1, 0, 2000, 3},
        {"drawn, opponents on the ball in the middle", 0, 0, 0, 1, 0, 2000, 2},
        {"drawn, nobody on the ball in the attacking third", 0, 0, 1500, 0, 0, 2000, 1},
        {"drawn, nobody on the ball in the defending third", 0, 0, -1500, 0, 0, 2000, 2},
        {"behind late in the second half", 0, 1, 0, 0, 1, 600, 0},
        {"one behind, ball in the own half", 0, 1, -100, 0, 0, 2000, 3},
        {"one behind, ball in the other half", 0, 1, 100, 0, 0, 2000, 2},
        {"three behind, ball in the own half", 0, 3, -100, 0, 1, 2000, 4},
        {"three behind, second half, ball in the other half", 0, 3, 100, 0, 1, 2000, 1},
        {"one up late", 1, 0, 0, 0, 1, 600, 4},
        {"two up late", 2, 0, 1500, 0, 1, 600, 3},
        {"two up, first half, ball in the other half", 2, 0, 100, 0, 0, 2000, 1},
        {"two up, first half, ball in the own half", 2, 0, -100, 0, 0, 2000, 2},
    };
    for (const MentalityCase &c : cases) {
        STATS_get()->goals[0] = (uint32_t)c.goalsFor;
        STATS_get()->goals[1] = (uint32_t)c.goalsAgainst;
        MATCH_getBall()->pos = {0, 0, c.ballZ};
        MATCH_getBall()->owner = c.opponentOnBall ? away->players[9] : nullptr;
        AI_getState()->periodKind = c.periodKind;
        AI_getState()->periodDuration = 2700;
        // The clock counts up, so the time left is turned into time played: 600 left of 2700 is
        // second 2100.
        AI_getState()->periodSeconds = 2700 - c.secondsLeft;
        // No row expects 9, so a row passes only if the update has written a value.
        home->mentality = 9;
        TEAM_updateMentality(home);
        EXPECT_EQ(home->mentality, c.expected) << c.what;
    }
}

TEST_F(TeamTest, AUserTeamWithAnUnflaggedControllerKeepsItsMentality)
{
    home->userControllers = 1;
    home->allControllersFlagged = 0;
    // The score is level after the reset, and none of the drawn rows above gives 4, so an update
    // that went ahead would be likely to show.
    home->mentality = 4;
    TEAM_updateMentality(home);
    EXPECT_EQ(home->mentality, 4u);
}

// The record and the player point at each other, so a swap has to change both ends: q takes over a
// and the control word 7, and a names q. When both have a controller, the two records change
// places.
TEST_F(TeamTest, SwappingControlMovesTheControllerAndItsWords)
{
    ControllerRecord a{}, b{};
    MatchPlayer *p = home->players[2], *q = home->players[3];
    TEAM_swapControl(p, p);
    TEAM_swapControl(p, q); // p has no controller: nothing
    EXPECT_EQ(q->controller, nullptr);
    p->controller = &a;
    p->controlWords[0] = 7;
    p->playerFlags |= PLAYERFLAG_SWAP_CLEARED;
    TEAM_swapControl(p, p);
    EXPECT_EQ(p->controller, &a);
    TEAM_swapControl(p, q);
    EXPECT_EQ(q->controller, &a);
    EXPECT_EQ(a.player, q);
    EXPECT_EQ(p->controller, nullptr);
    EXPECT_EQ(q->controlWords[0], 7u);
    EXPECT_EQ(p->playerFlags & PLAYERFLAG_SWAP_CLEARED, 0u);
    p->controller = &b;
    TEAM_swapControl(q, p); // both controlled: they exchange
    EXPECT_EQ(p->controller, &a);
    EXPECT_EQ(q->controller, &b);
    EXPECT_EQ(b.player, q);
    // The records a and b are locals of this test, so no player may keep a pointer to them once it
    // ends.
    p->controller = q->controller = nullptr;
}

// Players 2 and 7 both hold a controller at distance 300, and the tie goes to the lower slot. The
// result is 1 when control was taken and 0 when the player already had it.
TEST_F(TeamTest, ControlIsTakenFromTheFarthestMate)
{
    ControllerRecord a{}, b{};
    MatchPlayer *p = home->players[5];
    players.place(p, 0, 0);
    home->players[2]->controller = &a;
    players.place(home->players[2], 300, 0);
    home->players[7]->controller = &b;
    players.place(home->players[7], 0, 300); // as far: the earlier one stays
    home->userControllers = 2;
    EXPECT_EQ(TEAM_takeControlFromMate(p, nullptr, 0), 1);
    EXPECT_EQ(p->controller, &a);
    EXPECT_EQ(home->players[2]->controller, nullptr);
    EXPECT_EQ(TEAM_takeControlFromMate(p, nullptr, 0), 0); // he has one now
    p->controller = home->players[7]->controller = nullptr;
}

TEST_F(TeamTest, GoalSpotsLieInFrontOfTheGoalTheTeamAttacks)
{
    RNG_seed(3);
    TEAM_placeGoalSpots(home);
    // Worked out, g is 2544 and d is 432 / 2 = 216; the deep spot is two steps of d back from g,
    // at 2112.
    const int32_t g = 2832 - 288, d = (864 - 288 - 144) / 2;
    const int32_t x[5] = {-768, 768, 0, -384, 384};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(home->goalSpots[0][i].x, x[i]);
        // The depth is drawn at random, so only its range is checked: from 2544 - 216 - 108 = 2220
        // up to, but not including, 2436.
        EXPECT_GE(home->goalSpots[0][i].z, g - d - d / 2);
        EXPECT_LT(home->goalSpots[0][i].z, g - d + d / 2);
    }
    EXPECT_EQ(home->goalSpotDeep.z, g - 2 * d);
    TEAM_placeGoalSpots(away); // end 1: the other way
    EXPECT_EQ(away->goalSpotDeep.z, -(g - 2 * d));
    EXPECT_LT(away->goalSpots[0][0].z, 0);
}

TEST_F(TeamTest, PlayFlagsAndTheGoalkeeper)
{
    EXPECT_EQ(TEAM_getGoalkeeper(home), home->players[0]);
    EXPECT_EQ(TEAM_anyPlayFlag(home), 0);
    TEAM_setPlayFlag(home, 1);
    EXPECT_EQ(TEAM_anyPlayFlag(home), 1);
    TEAM_setPlayFlag(home, 0);
    EXPECT_EQ(TEAM_anyPlayFlag(home), 0);
    home->side = 0;
    EXPECT_EQ(TEAM_attacksPositive(0), 1);
    EXPECT_EQ(TEAM_attacksPositive(1), 0);
}

} // namespace
