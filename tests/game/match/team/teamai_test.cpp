// Team AI: the kick-off takers, the corner taker from the sheet, the wall by
// its distance from the near post, the chaser of a high ball and his
// hysteresis, the goalkeeper's attacking flag, the receiver slots, marking
// links and the advantage test; the interceptor and the opponents either
// side of a supporting player against the searches they stand for.
#include "game/match/teamai.h"

#include "engine/math/fix.h"
#include "game/match/ball/ballflight.h"
#include "game/match/paircache.h"
#include "game/match/player/search.h"
#include "game/match/team/formation.h"
#include "tests/game/match/player/player_fixture.h"

#include <random>
#include <vector>

namespace {

// Gives the players of both teams a known identity, so that a test can arrange one situation and
// see a single rule decide. A test puts the players and the ball in place, calls the decision,
// then reads the states, flags or pointers it leaves.
class TeamAi : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
                MatchPlayer *p = player(t, s);
                // Squad index equals slot here, so an entry written by setTaker names a slot
                // directly: 7 is slot 7, while 40 matches nobody.
                p->squadIndex = s;
                p->formationSlot = FORM_NO_SLOT;
            }
    }
    // Every player back in state 4 at his place, no flags.
    void reset()
    {
        AI_getState()->aiFlags = 0;
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
                MatchPlayer *p = player(t, s);
                p->playerFlags = 0;
                PLAYER_setState(p, PS_PLAY, 0, 1, 0, 0);
                place(p, (int32_t)s * 200 - 1000, t ? 600 : -600);
            }
    }
    void phase(uint32_t ph, uint32_t restartTeam, int32_t x = 0, int32_t z = 0)
    {
        MatchStateBlock *b = AI_getState();
        b->phase = ph;
        b->attackingTeam = restartTeam;
        MATCH_getBall()->restartSpot = {x, 0, z};
        GamePoint spot = {x, 0, z};
        BALL_setPosition(&spot, 0, 0);
    }
    uint32_t countIn(uint32_t team, uint32_t state)
    {
        uint32_t n = 0;
        for (uint32_t s = 0; s < MATCH_getTeam(team)->onPitch; s++)
            n += player(team, s)->state == state;
        return n;
    }
    // The team's decision block runs on this tick.
    void ownTurn(uint32_t team)
    {
        AI_getState()->teamOrder = team == 0 ? 1 : 0;
    }
    void setTaker(MatchTeam *t, int32_t entry, uint32_t squad)
    {
        // A squad index takes two bytes, low byte first: entry 1 holding 40 puts 40 at
        // SHEET_TAKERS + 2 and 0 at SHEET_TAKERS + 3.
        t->sheet[SHEET_TAKERS + 2 * entry] = (uint8_t)squad;
        t->sheet[SHEET_TAKERS + 2 * entry + 1] = (uint8_t)(squad >> 8);
    }
};

TEST_F(TeamAi, AKickOffNamesATakerAndAPartnerButOnePlayerIsTakerAlone)
{
    // Nothing is reset between the two passes, so the full team starts with the state the lone
    // player was given. A count of exactly one taker therefore also shows that no old taker is
    // left beside a new one.
    for (uint32_t onPitch : {1u, 11u}) {
        MatchTeam *t = MATCH_getTeam(0);
        t->onPitch = onPitch;
        player(0, 0)->position = onPitch == 1 ? 4 : 0; // a lone player is an outfield player
        phase(0, 0);
        TEAMAI_assignRoles(t);
        EXPECT_EQ(countIn(0, 384), 1u) << onPitch;
        EXPECT_EQ(countIn(0, 385), onPitch == 1 ? 0u : 1u) << onPitch;
        TEAMAI_assignRoles(MATCH_getTeam(1));
        EXPECT_EQ(countIn(1, 384) + countIn(1, 385), 0u) << "the other team takes nothing";
    }
}

// z is positive in all rows, so the sign of x alone picks the entry. When the squad index named
// there belongs to nobody, a team of 11 gets no taker, while a team of 10 falls back on its
// nearest player.
TEST_F(TeamAi, ACornerTakerNamingNobodyOnAFullPitchNamesNoTaker)
{
    MatchTeam *t = MATCH_getTeam(0);
    const int32_t x = PITCH_get()->halfWidth, z = PITCH_get()->halfLength;
    struct Case {
        uint32_t onPitch, entryA, entryB;
        int32_t x;
        int32_t taker; // slot, -1 none, -2 the nearest
    } cases[] = {
        {11, 7, 9, -x, 7},  // x z < 0: entry A
        {11, 7, 9, x, 9},   // x z > 0: entry B
        {11, 40, 40, x, -1},
        {10, 40, 40, x, -2},
    };
    for (const Case &c : cases) {
        reset();
        t->onPitch = c.onPitch;
        setTaker(t, 0, c.entryA);
        setTaker(t, 1, c.entryB);
        // Slot 3 stands 40 inside both lines at this row's corner. The others keep their places
        // from reset at z -600, which makes him the nearest.
        place(player(0, 3), c.x - 40 * (c.x > 0 ? 1 : -1), z - 40);
        phase(2, 0, c.x, z);
        TEAMAI_assignRoles(t);
        int32_t found = -1;
        for (uint32_t s = 0; s < t->onPitch; s++)
            if (player(0, s)->state == 387)
                found = (int32_t)s;
        EXPECT_EQ(found, c.taker == -2 ? 3 : c.taker) << c.onPitch << " " << c.entryA << " " << c.x;
    }
}

TEST_F(TeamAi, AFreeKick2500FromTheNearPostFormsNoWall2400FormsOne)
{
    MatchTeam *defending = MATCH_getTeam(1); // defends positive z
    const PitchGeometry *pitch = PITCH_get();
    for (int32_t distance : {2500, 2400}) {
        reset();
        // The spot is level with a post, so the distance to that post runs along z only and equals
        // the loop's number. The limit lies somewhere from 2400 up to just under 2500.
        int32_t x = pitch->goalHalfWidth;
        phase(5, 0, x, pitch->halfLength - distance);
        TEAMAI_assignRoles(defending);
        uint32_t inWall = 0;
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            inWall += (player(1, s)->playerFlags & PLAYERFLAG_IN_WALL) != 0;
        bool formed = (AI_getState()->aiFlags & AIFLAG_WALL_FORMED) != 0;
        EXPECT_EQ(formed, distance == 2400) << distance;
        EXPECT_EQ(inWall, distance == 2400 ? 4u : 0u) << distance;
        EXPECT_EQ(countIn(1, 394), inWall);
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            EXPECT_EQ(player(1, s)->playerFlags & PLAYERFLAG_RESERVED, 0u) << "the reservations are given back";
    }
}

// One player stands 20 from the point under the ball, another 20 from where it first bounces. As
// the offsets are equal, the outcome shows which of the two points the chaser is measured from.
TEST_F(TeamAi, AHighBallWithMostOfItsFlightLeftMakesTheLandingPlayerTheChaser)
{
    MatchTeam *t = MATCH_getTeam(0);
    MatchBall *b = MATCH_getBall();
    BALL_launch(&b->path, 0, 12 << 16, 6 << 16, 0, 300);
    while (b->pos.y < 130)
        BALL_step();
    // Precondition of the case: more than half of the ticks up to the first bounce are still to
    // come. With a bounce at tick 60, fewer than 30 may have been played.
    ASSERT_GT(b->firstBounceTick - b->ticksPlayed, b->firstBounceTick / 2);
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
        place(player(0, s), -2000, -2000 + (int32_t)s * 10);
    MatchPlayer *under = player(0, 4), *landing = player(0, 8);
    place(under, b->pos.x + 20, b->pos.z);
    place(landing, b->bouncePoint.x + 20, b->bouncePoint.z);
    ownTurn(0);
    TEAMAI_tick(t);
    EXPECT_EQ(t->chaser, landing);
    EXPECT_EQ(t->nearestToLanding, landing);
}

TEST_F(TeamAi, TheChaserStaysWhileTheNewNearestIsWithin128OfHim)
{
    MatchTeam *t = MATCH_getTeam(0);
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
        place(player(0, s), -2000, -2000 + (int32_t)s * 10);
    MatchPlayer *chaser = player(0, 4), *rival = player(0, 8);
    t->chaser = chaser;
    place(chaser, 400, 0);
    // Both players stand on z 0, so the gap is a plain difference in x: 128 puts the rival at 272
    // and the chaser stays, 129 puts the rival at 271 and he takes over.
    for (int32_t gap : {128, 129}) {
        place(rival, 400 - gap, 0);
        // The rival has just been moved, and a distance cached in the previous pass would still
        // describe his old place.
        PLAYER_clearPairCache();
        t->chaser = chaser;
        ownTurn(0);
        TEAMAI_tick(t);
        EXPECT_EQ(t->chaser, gap <= 128 ? chaser : rival) << gap;
    }
}

TEST_F(TeamAi, AGoalkeeperReleasingAfter61TicksSetsTheAttackingFlag60DoesNot)
{
    MatchTeam *t = MATCH_getTeam(0);
    MatchPlayer *keeper = player(0, 0);
    for (uint32_t held : {60u, 61u}) {
        BALL_take(player(1, 5), 1); // a previous owner
        BALL_take(keeper, 0);
        // Taking the ball sets this flag, so it is cleared after the take; what is seen at the end
        // comes from the release.
        t->flags &= ~TEAMFLAG_ATTACKING;
        // Backdating the possession after the take gives the hold its exact length without running
        // ticks: the present count less 61 means 61 ticks held.
        MATCH_getBall()->possessionTick = AI_getTickCount() - held;
        BALL_release(keeper);
        EXPECT_EQ((t->flags & TEAMFLAG_ATTACKING) != 0, held >= 61) << held;
    }
}

TEST_F(TeamAi, TakingTheBallSetsTheTeamsFlagAndClearsTheOpponents)
{
    MatchTeam *t = MATCH_getTeam(0), *o = MATCH_getTeam(1);
    o->flags |= TEAMFLAG_ATTACKING;
    BALL_take(player(0, 5), 1);
    EXPECT_TRUE(t->flags & TEAMFLAG_ATTACKING);
    EXPECT_FALSE(o->flags & TEAMFLAG_ATTACKING);
    MATCH_getBall()->flags |= BALL_OUT;
    BALL_release(player(0, 5));
    EXPECT_FALSE(t->flags & TEAMFLAG_ATTACKING) << "out of play both go";
}

// Traced as slots 0, 1, 2: the first two calls give a, b, none; the swap gives b, a, none; the
// move gives b, none, a; and the last call gives c, none, a. The player pushed out has no slot to
// go to, so his number becomes -1, and slots and numbers keep agreeing.
TEST_F(TeamAi, AReceiverSlotSwapsOrMovesAndNamesOnePlayerEach)
{
    MatchTeam *t = MATCH_getTeam(0);
    TEAMAI_clearReceivers(t);
    MatchPlayer *a = player(0, 3), *b = player(0, 4), *c = player(0, 5);
    TEAMAI_setReceiver(t, a, 0);
    TEAMAI_setReceiver(t, b, 1);
    TEAMAI_setReceiver(t, a, 1); // held by b: they swap
    EXPECT_EQ(t->receivers[1], a);
    EXPECT_EQ(t->receivers[0], b);
    EXPECT_EQ(b->receiverNumber, 0);
    TEAMAI_setReceiver(t, a, 2); // empty: a moves
    EXPECT_EQ(t->receivers[1], nullptr);
    EXPECT_EQ(a->receiverNumber, 2);
    TEAMAI_setReceiver(t, c, 0); // c takes b's slot
    EXPECT_EQ(b->receiverNumber, -1);
    EXPECT_EQ(t->receivers[0], c);
}

TEST_F(TeamAi, ThrowInReceiversAreThreeDifferentPlayers)
{
    MatchTeam *t = MATCH_getTeam(0);
    const int32_t edge = PITCH_get()->halfWidth;
    phase(1, 0, edge, 0);
    t->ballPlayer = player(0, 9);
    place(t->ballPlayer, edge, 0);
    TEAMAI_pickReceivers(t);
    for (int32_t k = 0; k < 3; k++) {
        ASSERT_NE(t->receivers[k], nullptr);
        EXPECT_NE(t->receivers[k], t->ballPlayer);
        EXPECT_NE(t->receivers[k]->position, 0u);
        EXPECT_EQ(t->receivers[k]->receiverNumber, k);
        for (int32_t j = 0; j < k; j++)
            EXPECT_NE(t->receivers[j], t->receivers[k]);
    }
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
        EXPECT_EQ(player(0, s)->playerFlags & PLAYERFLAG_RESERVED, 0u);
}

// A link is held at both ends but counted once, on the marker's team. Undoing it, for one marker
// or for his whole team, has to clear the opponent's pointer as well, or he would still point at a
// marker who has let him go.
TEST_F(TeamAi, MarkingLinksCountOnceAndClearBothWays)
{
    MatchTeam *t = MATCH_getTeam(0);
    MatchPlayer *d = player(0, 2), *o = player(1, 9);
    TEAMAI_linkMarker(d, o);
    EXPECT_EQ(d->markingLink, o);
    EXPECT_EQ(o->markingLink, d);
    EXPECT_EQ(d->markHold, 120);
    EXPECT_EQ(t->markingLinks, 1u);
    TEAMAI_unlinkMarker(d);
    EXPECT_EQ(o->markingLink, nullptr);
    EXPECT_EQ(t->markingLinks, 0u);
    TEAMAI_unlinkMarker(d);
    EXPECT_EQ(t->markingLinks, 0u) << "never below 0";
    TEAMAI_linkMarker(d, o);
    TEAMAI_clearMarkers(t);
    EXPECT_EQ(o->markingLink, nullptr);
    EXPECT_EQ(t->markingLinks, 0u);
}

TEST_F(TeamAi, ALooseBallInTheLastQuarterIsAnAdvantage)
{
    MatchTeam *t = MATCH_getTeam(0); // attacks positive z
    // Measured from the centre spot, a quarter of the length is the middle of the attacked half,
    // so the last quarter begins at this z.
    const int32_t quarter = PITCH_get()->length / 4;
    GamePoint deep = {0, 0, quarter + 100}, shallow = {0, 0, quarter - 600};
    BALL_setPosition(&deep, 0, 0);
    EXPECT_EQ(TEAMAI_hasAdvantage(t), 1);
    BALL_setPosition(&shallow, 0, 0);
    EXPECT_EQ(TEAMAI_hasAdvantage(t), 0);
    BALL_take(player(1, 5), 1);
    EXPECT_EQ(TEAMAI_hasAdvantage(t), 0) << "the opponents have the ball";
}

TEST_F(TeamAi, TheOffsideDepthIsTheDeepestOpponentInTheirHalfElseTheHalfwayLine)
{
    MatchTeam *t = MATCH_getTeam(0);
    MatchTeam *o = MATCH_getTeam(1);
    int32_t z = 1;
    o->lastDefender = nullptr;
    // The result is 1 only when a defender sets the depth. Without a last defender it is 0 with z
    // at the negative goal line; with one who has crossed to -200 it is 0 with z on the halfway
    // line.
    EXPECT_EQ(TEAMAI_offsideDepth(t, &z), 0);
    EXPECT_EQ(z, -PITCH_get()->halfLength);
    o->lastDefender = player(1, 3);
    place(player(1, 3), 0, 900);
    EXPECT_EQ(TEAMAI_offsideDepth(t, &z), 1);
    EXPECT_EQ(z, 900);
    place(player(1, 3), 0, -200);
    EXPECT_EQ(TEAMAI_offsideDepth(t, &z), 0);
    EXPECT_EQ(z, 0);
}

// The interceptor by the rule in full: every available player's distance
// and heading to the ball, the nearest of those close to it or in its path.
MatchPlayer *interceptorInFull(MatchTeam *team)
{
    const MatchBall *b = MATCH_getBall();
    MatchPlayer *best = nullptr;
    int32_t bestDistance = 0;
    for (uint32_t i = 0; i < team->onPitch; i++) {
        MatchPlayer *p = team->players[i];
        if (p->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH))
            continue;
        int32_t d = PLAYER_distanceToBall(p);
        // Adding 512, half a turn, changes the heading from the player to the ball into the one
        // from the ball to him. It may differ from the travel heading by up to 171, about 60
        // degrees. For a ball travelling at heading 0, a player who sees it at 512 stands straight
        // ahead: 512 + 512 wraps to 0.
        bool toward = std::abs(FX_wrapHeading(PLAYER_headingToBall(p) + 512 - b->travelHeading)) <= 171;
        // Within 96 the heading does not matter. The strict comparison leaves a tie with the
        // earlier slot.
        if ((d <= 96 || toward) && (!best || d < bestDistance))
            best = p, bestDistance = d;
    }
    return best;
}

TEST_F(TeamAi, TheInterceptorIsTheOneTheWholeRuleNames)
{
    std::mt19937 rng(62);
    MatchTeam *t = MATCH_getTeam(0);
    MatchBall *b = MATCH_getBall();
    // Points on a coarse grid round the ball, so that players stand equally
    // far from it and right at the near radius and the cone's edge.
    auto coarse = [&](int32_t reach, int32_t step) {
        // Draws one of the grid points from -reach upwards: reach 600 with step 48 has 1200 / 48 +
        // 1 = 26 of them, from -600 to 600. When the step does not divide the span, the last point
        // falls short of reach.
        return (int32_t)(rng() % (uint32_t)(2 * reach / step + 1)) * step - reach;
    };
    uint32_t decidedByHeading = 0, fallback = 0;
    for (int32_t trial = 0; trial < 300; trial++) {
        reset();
        GamePoint ball = {coarse(600, 48), 0, coarse(600, 48)};
        BALL_setPosition(&ball, 0, 0);
        b->travelHeading = coarse(512, 1);
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            MatchPlayer *p = player(0, s);
            // Step 48 can put a player exactly on the near radius, as 2 x 48 = 96, and makes equal
            // distances likely; step 7 gives finer positions between.
            int32_t step = trial % 2 ? 48 : 7;
            place(p, ball.x + coarse(480, step), ball.z + coarse(480, step));
            if (rng() % 8 == 0)
                p->playerFlags |= rng() % 2 ? PLAYERFLAG_EXCLUDED : PLAYERFLAG_OFF_PITCH;
        }
        MatchPlayer *want = interceptorInFull(t);
        ownTurn(0);
        TEAMAI_tick(t);
        // With nobody close or in the path, the player nearest to the landing point is expected,
        // and he is read after the tick has run.
        if (!want)
            want = t->nearestToLanding, fallback++;
        else if (PLAYER_distanceToBall(want) > 96)
            decidedByHeading++;
        ASSERT_EQ(t->interceptor, want) << "trial " << trial;
    }
    // Guards the random trials themselves: without these counts the test could pass while the
    // heading rule or the fallback was hardly ever reached.
    EXPECT_GT(decidedByHeading, 30u);
    EXPECT_GT(fallback, 0u);
}

// Two separate box searches serve as the reference. The combined search has to name the same two
// players and also leave the same pair cache.
TEST_F(TeamAi, TheOpponentsEitherSideOfAPlayerAreEachBoxsOwnSearch)
{
    std::mt19937 rng(1);
    const int32_t halfWidth = PITCH_get()->halfWidth;
    auto coarse = [&](int32_t reach, int32_t step) {
        return (int32_t)(rng() % (uint32_t)(2 * reach / step + 1)) * step - reach;
    };
    // What the searches leave in the pair cache: each entry's distance and tick.
    auto cacheWords = [] {
        std::vector<int32_t> words;
        for (int32_t i = 0; i < PAIRCACHE_ENTRIES; i++) {
            const PlayerPairEntry *e = PLAYER_getPairEntry(i);
            words.push_back(e->distance);
            words.push_back((int32_t)e->distanceTick);
            words.push_back((int32_t)e->known);
        }
        return words;
    };
    uint32_t both = 0, onSplit = 0, ties = 0;
    for (int32_t trial = 0; trial < 2000; trial++) {
        MatchPlayer *p = player(0, (uint32_t)trial % MATCH_TEAM_PLAYERS);
        int32_t step = trial % 2 ? 40 : 3;
        place(p, coarse(400, step), coarse(400, step));
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            MatchPlayer *q = player(1, s);
            q->playerFlags = rng() % 10 == 0 ? (uint32_t)PLAYERFLAG_OFF_PITCH : 0u;
            // About one opponent in twelve carries TEAM_NO_ID, the same value the box searches get
            // as their last argument, so both ways have to treat him alike.
            q->id = rng() % 12 == 0 ? TEAM_NO_ID : s;
            place(q, coarse(800, step), coarse(800, step));
        }
        const GamePoint at = *MATCH_getPlayerIntPosition(p);
        int32_t zLow = at.z - (int32_t)(rng() % 800), zHigh = at.z + (int32_t)(rng() % 800);
        // Now and then exactly one opponent's distance: the first at the limit counts.
        int32_t radius = trial % 4 ? (int32_t)(rng() % 960) : PLAYER_distanceTo(p, player(1, rng() % 11));
        // The two boxes share the edge at his own x, so an opponent level with him there lies in
        // both and may be the answer on either side.
        const int32_t left[4] = {-halfWidth, at.x, zLow, zHigh};
        const int32_t right[4] = {at.x, halfWidth, zLow, zHigh};
        // Choosing the radius may already have measured a pair, so both ways are started from an
        // empty cache.
        PLAYER_clearPairCache();
        MatchPlayer *wantLeft = TEAMAI_nearestOpponentInBox(p, left, radius, TEAM_NO_ID);
        MatchPlayer *wantRight = TEAMAI_nearestOpponentInBox(p, right, radius, TEAM_NO_ID);
        std::vector<int32_t> wantCache = cacheWords();
        PLAYER_clearPairCache();
        const int32_t box[4] = {-halfWidth, halfWidth, zLow, zHigh};
        MatchPlayer *gotLeft = nullptr, *gotRight = nullptr;
        TEAMAI_nearestOpponentsBeside(p, box, at.x, radius, &gotLeft, &gotRight);
        ASSERT_EQ(gotLeft, wantLeft) << "trial " << trial;
        ASSERT_EQ(gotRight, wantRight) << "trial " << trial;
        ASSERT_EQ(cacheWords(), wantCache) << "the same pairs asked, trial " << trial;
        // These counts show that the trials reached the interesting cases: an opponent on both
        // sides, one man answering for both because he is on the shared edge, and a left answer
        // lying exactly at the radius.
        both += wantLeft && wantRight;
        onSplit += wantLeft && wantLeft == wantRight;
        ties += wantLeft && PLAYER_distanceTo(p, wantLeft) == radius;
    }
    EXPECT_GT(both, 100u);
    EXPECT_GT(onSplit, 0u);
    EXPECT_GT(ties, 0u);
}

} // namespace
