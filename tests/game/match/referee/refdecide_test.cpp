/*
 * Checks how the referee turns a ball out of play, a foul or the end of a period into one pending
 * decision, and how that decision then runs as queued steps to a restart or a whistle. The usual
 * path is to put the ball out with outAt, let REF_checkBallOut fill pendingDecision and
 * pendingTeam, and either read those or let REF_processPending or tick() act on them. The match
 * block b, the referee state r, the ball and the statistics are shared by all of this, so a test
 * that loops over cases has to clear what the last case left pending.
 */
#include "game/match/referee.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/stoppage.h"
#include "game/match/team/lineup.h"
#include "game/motion/anim.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Team 0 defends negative z and attacks the goal at positive z.
class RefereeDecisions : public RefereeTest {
public:
    // Bound while the fixture is constructed, before SetUp runs, so the tests rely on the ball and
    // the pitch keeping their addresses; RestartSpots sets up the pitch again and reads the new
    // sizes through the same reference.
    MatchBall &ball = *MATCH_getBall();
    const PitchGeometry &pitch = *PITCH_get();

    // The ball out of play at (x, z), last touched by a kick of the player.
    void outAt(MatchPlayer *kicker, int32_t x, int32_t z, bool goal)
    {
        // The release has to come first, because the owner pointer it is given is wiped further
        // down.
        if (ball.owner)
            BALL_release(ball.owner);
        GamePoint p{x, 0, z};
        BALL_setPosition(&p, 0, 0);
        // With the owners gone, lastKicker is left to name the last toucher. A test that needs an
        // owner or a previous owner must set it after this call. lastKickerBySide is not reset
        // here.
        ball.owner = ball.prevOwner = ball.prevOwner2 = nullptr;
        ball.lastKicker = kicker;
        ball.outPoint = p;
        ball.flags |= BALL_OUT | (goal ? BALL_GOAL : 0u);
        // REF_checkBallOut gives no throw-in outside play, so the phase is put back for callers
        // whose earlier steps changed it.
        b.phase = PHASE_IN_PLAY;
    }
    void clearPending() { r.flags &= ~(REFFLAG_PENDING | REFFLAG_WAIT_TEST); }
};

// The side of the last toucher picks between goal kick and corner, and where an attacker stood
// picks between the two kinds of goal kick.
TEST_F(RefereeDecisions, OverTheGoalLineTheLastToucherGivesAGoalKickOrACorner)
{
    struct Case {
        const char *name;
        uint32_t team;
        int32_t standX, standZ;
        uint32_t decision, forTeam;
    };
    int32_t front = pitch.penaltyLine; // |z| of the penalty area's front line
    // The front line is measured from the halfway line, so front - 100 lies 100 short of the box.
    // There x = 200 counts as a shot from the edge, while x = goalAreaWidth + 400 is too wide and
    // gives the plain goal kick.
    const Case cases[] = {
        {"an attacker's shot far out", 0, 0, 0, REFDECISION_GOAL_KICK, 1},
        {"a defender's clearance", 1, 300, 2000, REFDECISION_CORNER, 0},
        {"an attacker too wide of it", 0, pitch.goalAreaWidth + 400, front - 100, REFDECISION_GOAL_KICK, 1},
        {"an attacker just outside the box (last: carried out below)", 0, 200, front - 100,
         REFDECISION_SHOT_GOAL_KICK, 1},
    };
    for (const Case &c : cases) {
        clearPending();
        MatchPlayer *p = player(c.team, 8);
        place(p, c.standX, c.standZ);
        // The ball leaves at the same point in all cases, well wide of the goal and at team 1's
        // end, so only the kicker's team and place can change the answer.
        outAt(p, 1500, pitch.halfLength + 10, false);
        REF_checkBallOut();
        EXPECT_EQ(r.pendingDecision, c.decision) << c.name;
        EXPECT_EQ(r.pendingTeam, c.forTeam) << c.name;
    }
    // The shot from the edge: phase 20 on the way to the goal kick, not 8.
    r.flags &= ~REFFLAG_PENDING;
    // Clearing the flag left pendingDecision and pendingTeam as the last case set them, and those
    // are what is carried out here. This is why the shot from the edge must stay last in the
    // table.
    REF_processPending();
    EXPECT_EQ(b.phase, (uint32_t)PHASE_SHOT_GOAL_KICK);
    EXPECT_EQ(b.savedPhase, (uint32_t)PHASE_GOAL_KICK);
}

TEST_F(RefereeDecisions, ThrowInsGoToTheOpponentsOfTheLastToucher)
{
    MatchPlayer *p = player(1, 4);
    outAt(p, pitch.halfWidth + 20, 300, false);
    REF_checkBallOut();
    EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_THROW_IN);
    EXPECT_EQ(r.pendingTeam, 0u);
    // Outside play no throw-in is given.
    clearPending();
    // Apart from the cleared flags, the phase is the one thing changed since the first check, so
    // it alone must hold back the second throw-in.
    b.phase = PHASE_STOPPED;
    REF_checkBallOut();
    EXPECT_EQ(r.flags & REFFLAG_PENDING, 0u);
}

TEST_F(RefereeDecisions, AThrowInIntoTheGoalIsNoGoal)
{
    MatchPlayer *thrower = player(0, 7);
    place(thrower, 0, 2000);
    outAt(thrower, 0, pitch.halfLength + 20, true);
    // These two fields make it a direct throw: the last toucher is the recorded taker, and the
    // phase before play was the throw-in. The goal is then refused, and since team 0 threw it over
    // team 1's goal line, team 1 gets a goal kick.
    b.takerOfRecord = thrower;
    b.previousPhase = PHASE_THROW_IN;
    REF_checkBallOut();
    EXPECT_TRUE(heard(106));
    EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_GOAL_KICK);
    EXPECT_EQ(r.pendingTeam, 1u);
}

TEST_F(RefereeDecisions, GoalsAreAttributedToTheScorerOrAsOwnGoals)
{
    MatchPlayer *striker = player(0, 9), *defender = player(1, 4), *keeper = player(1, 0);
    MatchPlayer *other = player(1, 6);
    struct Case {
        const char *name;
        MatchPlayer *kicker, *owner, *bySide, *previous2;
        uint32_t kickMark;
        MatchPlayer *scorer, *own;
    };
    // Team 0 gets the goal in all rows, as the ball is in team 1's net. A defender who puts it in
    // is both scorer and own goal player. With kickMark 1 the keeper is passed over: the goal goes
    // to the striker, team 0's last kicker, and prevOwner2, if there is one, is named for the own
    // goal.
    const Case cases[] = {
        {"the striker's shot", striker, nullptr, striker, nullptr, 0, striker, nullptr},
        {"the defender's own goal", defender, nullptr, nullptr, nullptr, 0, defender, defender},
        {"carried in by the defender", nullptr, defender, nullptr, nullptr, 0, defender, defender},
        {"the keeper's punch, the defender before him", keeper, nullptr, striker, other, 1, striker, other},
        {"the keeper's punch, nobody before him", keeper, nullptr, striker, nullptr, 1, striker, nullptr},
    };
    for (const Case &c : cases) {
        clearPending();
        outAt(c.kicker, 0, pitch.halfLength + 20, true);
        // Set after outAt, which would wipe owner and prevOwner2; lastKickerBySide is written in
        // each round because outAt leaves the last row's value there.
        ball.owner = c.owner;
        ball.lastKickerBySide[0] = c.bySide;
        ball.prevOwner2 = c.previous2;
        ball.kickMark = c.kickMark;
        REF_checkBallOut();
        EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_GOAL) << c.name;
        EXPECT_EQ(r.pendingTeam, 0u) << c.name;
        EXPECT_EQ(b.scorer, c.scorer) << c.name;
        EXPECT_EQ(b.ownGoalPlayer, c.own) << c.name;
    }
}

TEST_F(RefereeDecisions, AnOwnGoalCountsForTheOtherSide)
{
    MatchPlayer *defender = player(1, 4);
    // Pins the player to the statistics row that is read back below.
    defender->squadIndex = 4;
    outAt(defender, 0, pitch.halfLength + 20, true);
    REF_checkBallOut();
    REF_processPending();
    EXPECT_EQ(STATS_get()->goals[0], 1u);
    EXPECT_EQ(STATS_get()->goals[1], 0u);
    EXPECT_EQ(STATS_get()->teams[1].rows[4].ownGoals, 1u);
    EXPECT_EQ(b.attackingTeam, 1u); // the side that conceded kicks off
    // While the goal phase runs, the saved phase already holds the kick-off that follows it.
    EXPECT_EQ(b.savedPhase, (uint32_t)PHASE_KICKOFF);
    EXPECT_EQ(b.phase, (uint32_t)PHASE_GOAL);
    EXPECT_TRUE(heard(31));
}

TEST_F(RefereeDecisions, AFoulReplacesAPendingKeeperBallOtherLateDecisionsAreDropped)
{
    SETTINGS_setBookings(SETTINGS_get(), 0);
    REF_decide(REFDECISION_KEEPER_BALL, 0);
    REF_decide(REFDECISION_THROW_IN, 1);
    EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_KEEPER_BALL);
    // A forced foul is always whistled.
    REF_recordIncident(REFINCIDENT_CHARGE, player(1, 5), player(0, 8), nullptr, 0, 1);
    // The incident goes on record before the foul is decided; the foul then pushes out the keeper
    // ball that the throw-in above could not.
    REF_decide(REFDECISION_FOUL, 0);
    EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_FOUL);
    clearPending();
    REF_decide(REFDECISION_THROW_IN, 1);
    // Between two ordinary decisions the first one stands, so the corner is dropped.
    REF_decide(REFDECISION_CORNER, 0);
    EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_THROW_IN);
    // The period's end replaces anything.
    SETTINGS_setClockRule(SETTINGS_get(), 1);
    REF_decide(REFDECISION_PERIOD_END, 0);
    EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_PERIOD_END);
}

TEST_F(RefereeDecisions, AnUninterruptibleStepIgnoresEveryDecision)
{
    REF_pushStep(REFSTEP_SIGNAL_OFFSIDE);
    // A pushed step only waits in the queue; this call makes it the running step, and it is the
    // running step that shuts decisions out.
    REF_nextStep();
    REF_decide(REFDECISION_THROW_IN, 1);
    EXPECT_EQ(r.flags & REFFLAG_PENDING, 0u);
}

TEST_F(RefereeDecisions, DecisionsThatPlayOnLeaveTheRefereeIdleInTheSameTick)
{
    for (uint32_t d : {REFDECISION_KEEPER_BALL, REFDECISION_PLAY_ON, REFDECISION_PLAY_ON_KICK}) {
        clearPending();
        // Starts from a stopped throw-in with the clock held, so that a return to open play shows
        // in both the phase and the flags.
        b.phase = PHASE_THROW_IN;
        b.periodFlags = PERIOD_STOPPED | PERIOD_CLOCK_HELD;
        REF_decide(d, 1);
        tick();
        EXPECT_EQ(r.stepHandler, nullptr) << d;
        EXPECT_EQ(r.flags & REFFLAG_PENDING, 0u) << d;
        // For a keeper ball only the idle referee is checked, not the phase or the clock flags.
        if (d != REFDECISION_KEEPER_BALL) {
            EXPECT_EQ(b.phase, PHASE_IN_PLAY) << d;
            EXPECT_EQ(b.periodFlags & (PERIOD_STOPPED | PERIOD_CLOCK_HELD), 0u) << d;
        }
    }
}

TEST_F(RefereeDecisions, TheRingHoldsTheRunningStepAndSixWaiting)
{
    REF_clearQueue();
    for (int32_t i = 0; i < 7; i++)
        REF_pushStep(REFSTEP_PAUSE);
    // queued() walks from read to write and takes equal indices as empty, so seven entries need a
    // ring of at least eight slots. Starting from a cleared queue, the seventh push leaves write
    // at 7, not yet wrapped round.
    EXPECT_EQ(queued().size(), 7u); // the running slot and six waiting
    EXPECT_EQ(REF_getQueue()->write, 7);
    REF_clearQueue();
}

TEST_F(RefereeDecisions, AThrowInRunsItsStepsToTheRestart)
{
    MatchPlayer *p = player(1, 4);
    // Team 1 touches it last, so the throw is team 0's, and the negative x puts it on the left
    // touch line.
    outAt(p, -(pitch.halfWidth + 20), -700, false);
    REF_checkBallOut();
    tick(); // dispatched: stop, pause, wait, restart
    EXPECT_EQ(b.phase, (uint32_t)PHASE_STOPPED);
    EXPECT_EQ(r.stepSlot, (uint32_t)REFSTEP_PAUSE);
    EXPECT_NE(b.periodFlags & PERIOD_STOPPED, 0u);
    tick(61);
    EXPECT_EQ(r.stepSlot, (uint32_t)REFSTEP_WAIT_RELEASE);
    // The wait step does not end by itself. Request 0 releases it, as runSteps does for steps
    // flagged REFSTEPFLAG_WAITS.
    REF_queueRequest(0);
    // Everyone is put where the throw-in wants him, so play is released to
    // the taker in the same tick.
    tick();
    EXPECT_EQ(b.phase, (uint32_t)PHASE_THROW_IN);
    EXPECT_EQ(b.attackingTeam, 0u);
    // The spot lies 32 further out than the point where the ball crossed, away from the pitch.
    EXPECT_EQ(ball.restartSpot.x, -(pitch.halfWidth + 20) - 32);
    EXPECT_TRUE(heard(20));
    EXPECT_EQ(r.stepHandler, nullptr);
    EXPECT_EQ(b.aiFlags & AIFLAG_RESTART_SETUP, 0u);
}

TEST_F(RefereeDecisions, ARestartWaitsForThePlayersAtMostFortySeconds)
{
    b.attackingTeam = 0;
    b.savedPhase = PHASE_THROW_IN;
    ball.outPoint = {pitch.halfWidth + 10, 0, 0};
    REF_pushStep(REFSTEP_RESTART);
    REF_nextStep();
    // Set up, it waits for the players (step 4) from here.
    r.stepHandler = REF_stepRestart;
    r.stepSlot = REFSTEP_RESTART;
    // Entering at step 4 with the timer at zero makes the count of ticks below start exactly here.
    r.stepNumber = 4;
    r.stepTimer = 0;
    // Nobody ever gets ready: the referee alone ticks.
    auto neverReady = [&](int32_t n) {
        for (int32_t i = 0; i < n; i++) {
            for (uint32_t t = 0; t < 2; t++)
                TEAM_setPlayFlag(MATCH_getTeam(t), 1);
            b.frameTicks = 1;
            b.tickCount++;
            // REF_tick is called without the team AI that tick() would run, as that could move the
            // players into place and end the wait early.
            REF_tick();
        }
    };
    // At sixty ticks a second forty seconds are 2400 ticks: after 2398 the step still waits, and
    // two more end it with the players not ready.
    neverReady(2398);
    EXPECT_EQ(r.stepSlot, (uint32_t)REFSTEP_RESTART);
    neverReady(2);
    EXPECT_EQ(r.stepHandler, nullptr);
}

TEST_F(RefereeDecisions, APendingSubstitutionComesBeforeTheRestart)
{
    LineupRecord *lineup = LINEUP_getRecord(MATCH_getTeam(1));
    for (uint32_t kind : {PERIODKIND_FIRST_HALF, PERIODKIND_SHOOTOUT}) {
        std::memset(lineup, 0, sizeof *lineup);
        lineup->pending = 1;
        lineup->next[3] = 12; // a change waits in slot 3
        b.matchSeconds = 10;
        b.periodKind = kind;
        b.savedPhase = PHASE_THROW_IN;
        ball.outPoint = {pitch.halfWidth + 10, 0, 0};
        // Without this reset the first round's steps would still be queued and its event 12 still
        // on the list, and the shoot-out round would seem to announce a substitution.
        REF_clearQueue();
        events().clear();
        REF_pushStep(REFSTEP_RESTART);
        REF_nextStep();
        if (kind == PERIODKIND_SHOOTOUT) {
            EXPECT_FALSE(heard(12));
            continue;
        }
        EXPECT_TRUE(heard(12));
        // The restart step puts itself off: it queues the substitutions between two waits and then
        // itself again at the end.
        EXPECT_EQ(queued(), (std::vector<uint32_t>{REFSTEP_WAIT_RELEASE, REFSTEP_SUBSTITUTIONS, REFSTEP_WAIT_RELEASE,
                                                   REFSTEP_RESTART}));
    }
    // The lineup record belongs to the match, not to this test, so the waiting change must not
    // outlive it.
    std::memset(lineup, 0, sizeof *lineup);
}

TEST_F(RefereeDecisions, RestartSpots)
{
    // Gives the numbers below a known pitch: hw is 2040 and hl is 2832.
    PITCH_init(0); // 4080 x 5664
    const int32_t hw = pitch.halfWidth, hl = pitch.halfLength;
    struct Case {
        const char *name;
        uint32_t kind;
        GamePoint out, place;
        uint32_t attacking;
        GamePoint spot;
    };
    // Traced with those sizes, the left throw-in goes out at x = -2045 and is taken from -2077,
    // and the right one loses its height of 30. The corner is set at (2024, 2804) and the goal
    // kick at (-464, -2576). A free kick at x = 2020 moves in to 1960; one at z = 2732 inside the
    // goal area moves out to 2544, but at x = 600 it is beside the area and stays. Any other kind
    // is held to 64 outside the touch line, so 2540 becomes 2104.
    const Case cases[] = {
        {"throw-in, left", PHASE_THROW_IN, {-hw - 5, 0, 700}, {}, 0, {-hw - 37, 0, 700}},
        {"throw-in, right", PHASE_THROW_IN, {hw + 5, 30, -900}, {}, 0, {hw + 37, 0, -900}},
        {"corner", PHASE_CORNER, {900, 0, hl + 3}, {}, 0, {hw - 16, 0, hl - 28}},
        {"goal kick", PHASE_GOAL_KICK, {-900, 0, -hl - 3}, {}, 1, {-(480 - 16), 0, -(hl - 288 + 32)}},
        {"penalty, attacking positive z", PHASE_PENALTY, {}, {}, 0, pitch.penaltySpots[1]},
        {"penalty, attacking negative z", PHASE_PENALTY, {}, {}, 1, pitch.penaltySpots[0]},
        {"free kick near the touch line", PHASE_FREE_KICK, {}, {hw - 20, 0, 100}, 0, {hw - 80, 0, 100}},
        {"free kick in the goal area", PHASE_FREE_KICK, {}, {100, 0, hl - 100}, 0, {100, 0, hl - 288}},
        {"free kick beside the goal area", PHASE_FREE_KICK, {}, {600, 0, hl - 100}, 0, {600, 0, hl - 100}},
        {"kick-off", PHASE_KICKOFF, {500, 0, 500}, {}, 0, {0, 0, 0}},
        {"anything else", 9, {hw + 500, 0, 100}, {}, 0, {hw + 64, 0, 100}},
    };
    for (const Case &c : cases) {
        ball.outPoint = c.out;
        // Free kicks are placed from the incident, while throw-ins, corners and goal kicks go by
        // the ball's outPoint, so both are written for each case.
        REF_getIncident()->place = c.place;
        b.attackingTeam = c.attacking;
        REF_setRestartSpot(c.kind);
        EXPECT_EQ(ball.restartSpot.x, c.spot.x) << c.name;
        EXPECT_EQ(ball.restartSpot.y, c.spot.y) << c.name;
        EXPECT_EQ(ball.restartSpot.z, c.spot.z) << c.name;
    }
}

TEST_F(RefereeDecisions, ThePeriodsEndRunsToTheFinalWhistle)
{
    SETTINGS_setClockRule(SETTINGS_get(), 1);
    REF_decide(REFDECISION_PERIOD_END, 0);
    tick();
    EXPECT_EQ(b.resultKind, 1u);
    EXPECT_TRUE(heard(87));
    EXPECT_EQ(b.savedPhase, (uint32_t)PHASE_STOPPED);
    // Releases the waiting steps on the way, so the queue runs until the referee is idle.
    runSteps();
    EXPECT_EQ(b.phase, (uint32_t)PHASE_NEXT_PERIOD);
    EXPECT_NE(b.periodFlags & PERIOD_OVER, 0u);
    // The first half is over but the match is not, so PERIOD_FINAL must stay off.
    EXPECT_EQ(b.periodFlags & PERIOD_FINAL, 0u);
    EXPECT_TRUE(heard(139));
}

TEST_F(RefereeDecisions, TheStoppageWordsFollowTheDecisions)
{
    uint32_t team = 0;
    EXPECT_EQ(REF_lastDecision(&team), (uint32_t)REFDECISION_KICKOFF);
    // Team 2 stands for neither side, here and in REF_scoringTeam.
    EXPECT_EQ(team, 2u);
    EXPECT_EQ(REF_scoringTeam(), 2u) << "no goal yet";
    // A period that runs out is decided, with no final result: everyone
    // walks off.
    SETTINGS_setClockRule(SETTINGS_get(), 1);
    REF_decide(REFDECISION_PERIOD_END, 0);
    tick();
    runSteps();
    EXPECT_EQ(REF_lastDecision(&team), (uint32_t)REFDECISION_PERIOD_END);
    // Of the two bits masked, a period that merely ran out sets 0x8; the deciding goal at the end
    // of this test sets 0x10 as well.
    EXPECT_EQ(REF_stoppageFlags() & 0x18, 0x8u);
    // A golden goal by team 1 (attacking negative z) decides the match: its
    // scorer is celebrated, then its side gathers while the other walks off.
    b.periodFlags = 0;
    b.periodKind = PERIODKIND_EXTRA_TIME;
    REF_startPeriod(PERIODKIND_EXTRA_TIME);
    MatchPlayer *striker = player(1, 9);
    outAt(striker, 0, -(pitch.halfLength + 20), true);
    REF_checkBallOut();
    tick();
    EXPECT_EQ(REF_lastDecision(&team), (uint32_t)REFDECISION_GOAL);
    EXPECT_EQ(team, 1u);
    EXPECT_EQ(REF_scoringTeam(), 1u);
    EXPECT_EQ(b.phase, (uint32_t)PHASE_GOAL);
    // Read before runSteps, while the goal phase still concerns the scorer.
    EXPECT_EQ(REF_concernedPlayer(), striker);
    runSteps();
    EXPECT_EQ(REF_stoppageFlags() & 0x18, 0x18u);
}

TEST_F(RefereeDecisions, DuringAThrowInsPauseOnePlayerOfItsTeamClaimsIt)
{
    outAt(player(1, 4), -(pitch.halfWidth + 20), -700, false);
    REF_checkBallOut();
    std::set<const MatchPlayer *> claimed[2];
    // One tick dispatches the decision and 61 more cover the pause, the same count as in
    // AThrowInRunsItsStepsToTheRestart.
    for (int32_t i = 0; i < 62; i++) {
        tick();
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t n = 0; n < 11; n++) {
                MatchPlayer *p = player(t, n);
                // The animation lasts over several ticks; collecting players in a set counts each
                // claimant once.
                if (p->actor && ANIM_getAnimId(p->actor) == 390)
                    claimed[t].insert(p);
            }
    }
    // This has to be an ASSERT, as the next line dereferences the first element and an empty set
    // has none.
    ASSERT_EQ(claimed[0].size(), 1u);
    EXPECT_NE((*claimed[0].begin())->position, 0u) << "an outfield player";
    EXPECT_TRUE(MATCH_getTeam(0)->flags & TEAMFLAG_RESTART_NOTE);
    EXPECT_TRUE(claimed[1].empty()) << "the throw-in is not theirs";
}

} // namespace
