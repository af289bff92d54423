/*
 * Exercises the period clock, the referee's rulings, its release queue and the shell's request
 * queue without loading a match. A test writes the global match-state block or the ball, calls one
 * step such as REF_runClock, REF_tick or MATCH_processRequests, and reads the outcome from the
 * same globals or the statistics. Because that state outlives a test, the fixture rebuilds it
 * before each one and resets the shell, the freeze, the events and the settings copy after it.
 */
#include "game/match/referee.h"

#include "game/fe/fe.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "game/present/chore.h"

#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The stand-in referee, choreography and shell over a bare match: a period
// of 2 seconds under way, the ball in play.
class InterimReferee : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This zeroes the match-state block, so it has to come before the period's fields are
        // written.
        bareMatch();
        MATCH_clearRecords();
        STATS_reset();
        REF_create();
        REF_startPeriod(PERIODKIND_FIRST_HALF);
        // Written after REF_startPeriod, so the two seconds and the phase hold whatever the start
        // put there.
        b.periodDuration = 2;
        b.phase = PHASE_IN_PLAY;
        MATCH_resetShell();
        MATCH_unfreezeAI();
    }
    void TearDown() override
    {
        MATCH_resetShell();
        MATCH_unfreezeAI();
        EVENT_reset();
        selectFrontEnd();
    }
    // Bound before SetUp runs. It stays valid because bareMatch clears the block in place.
    MatchStateBlock &b = *AI_getState();
};

TEST_F(InterimReferee, TheClockEndsThePeriodAndTheSecondHalfIsFinal)
{
    // 59 frames make no second. With 61 more there are 120, of which one second is taken and 60
    // frames stay over, so a call with 0 frames can still complete the second one.
    REF_runClock(59);
    EXPECT_EQ(b.periodSeconds, 0u);
    REF_runClock(61);
    EXPECT_EQ(b.periodSeconds, 1u);
    EXPECT_EQ(b.periodFrames, 60u); // one second at most a call
    REF_runClock(0);
    EXPECT_EQ(b.periodSeconds, 2u);
    EXPECT_EQ(b.periodFlags, PERIOD_OVER);
    // The seconds already stand at the period's length, so the next full second raises PERIOD_OVER
    // again, and index 1 adds PERIOD_FINAL.
    b.periodFlags = 0;
    b.periodIndex = 1;
    REF_runClock(60);
    EXPECT_EQ(b.periodFlags, PERIOD_OVER | PERIOD_FINAL);
}

TEST_F(InterimReferee, APracticeRunsItsOwnClockToThePeriodsEnd)
{
    SETTINGS_setGameMode(SETTINGS_get(), 4); // practice
    // Started again after the mode change, since SetUp started its period in mode 0.
    REF_startPeriod(PERIODKIND_FIRST_HALF);
    EXPECT_EQ(REF_getState()->mode, 1u);
    // Each tick then counts 60 frames, so two ticks reach the end at 2 seconds.
    b.clockFrames = 60;
    REF_tick();
    REF_tick();
    EXPECT_EQ(b.periodSeconds, 2u);
    EXPECT_EQ(b.periodFlags, PERIOD_OVER);
}

TEST_F(InterimReferee, AHeldClockOrAStoppageUnderClockRuleOneStandsStill)
{
    // Frames passed while the clock is held are dropped, not saved for later.
    b.periodFlags = PERIOD_CLOCK_HELD;
    REF_runClock(120);
    EXPECT_EQ(b.periodFrames, 0u);
    // A stoppage alone lets the clock run. The same flag stops it once the clock rule is 1, so the
    // last 10 frames are not added.
    b.periodFlags = PERIOD_STOPPED;
    REF_runClock(30);
    EXPECT_EQ(b.periodFrames, 30u);
    SETTINGS_setClockRule(SETTINGS_get(), 1);
    REF_runClock(10);
    EXPECT_EQ(b.periodFrames, 30u);
}

TEST_F(InterimReferee, TheKickOffDropsTheBallAtTheCentre)
{
    b.phase = 0;
    b.periodFlags = PERIOD_STOPPED | PERIOD_CLOCK_HELD;
    MATCH_getBall()->pos = {100, 0, 200};
    REF_decide(REFDECISION_KICKOFF, 1);
    EXPECT_EQ(b.periodFlags, 0u);
    EXPECT_EQ(b.phase, PHASE_IN_PLAY);
    EXPECT_EQ(b.attackingTeam, 1u);
    EXPECT_EQ(MATCH_getBall()->pos.z, 0);
}

TEST_F(InterimReferee, AGoalCountsForTheKickersTeamAndRestartsAtTheCentre)
{
    MatchBall *ball = MATCH_getBall();
    MatchPlayer *kicker = MATCH_getPlayer(3);
    // Selects the row of the team's statistics that the goal is booked to.
    kicker->squadIndex = 3;
    MATCH_getTeam(0)->side = 0;
    ball->lastKicker = kicker;
    // The half length is 2832, so this is 8 units past the goal line at the positive end.
    ball->pos = {0, 0, 2840};
    ball->flags = BALL_OUT | BALL_GOAL;
    REF_tick();
    EXPECT_EQ(STATS_get()->goals[0], 1u);
    EXPECT_EQ(STATS_get()->teams[0].rows[3].goals, 1u);
    EXPECT_EQ(ball->pos.z, 0);
    EXPECT_EQ(ball->flags & (BALL_OUT | BALL_GOAL), 0u);
    EXPECT_EQ(ball->lastKicker, nullptr); // placing forgets him
    // Into his own goal: an own goal, the other team's.
    ball->lastKicker = kicker;
    // The kicker had to be set again because the first restart cleared him.
    ball->pos = {0, 0, -2840};
    ball->flags = BALL_OUT | BALL_GOAL;
    REF_tick();
    EXPECT_EQ(STATS_get()->goals[1], 1u);
    EXPECT_EQ(STATS_get()->teams[0].rows[3].ownGoals, 1u);
}

TEST_F(InterimReferee, AnOutBallRestsInsideTheLines)
{
    MatchBall *ball = MATCH_getBall();
    // The resting place comes from outPoint, not pos. Each axis is brought 48 units inside its
    // line and keeps its sign, so z becomes -2784.
    ball->outPoint = {5000, 0, -3000};
    ball->flags = BALL_OUT;
    REF_tick();
    const PitchGeometry *pitch = PITCH_get();
    EXPECT_EQ(ball->pos.x, pitch->halfWidth - 48);
    EXPECT_EQ(ball->pos.z, -(pitch->halfLength - 48));
    EXPECT_EQ(ball->flags & BALL_OUT, 0u);
}

TEST_F(InterimReferee, FiveReleasesAreKeptASixthRefused)
{
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(REF_queueRequest((uint32_t)i), 1);
    EXPECT_EQ(REF_queueRequest(9), 0);
    EXPECT_EQ(REF_getState()->releaseCount, 5u);
    EXPECT_EQ(REF_getState()->releaseValues[4], 4u);
}

TEST_F(InterimReferee, TheChoreographyReleasesAWaitingStep)
{
    EVENT_reset();
    CHORE_registerEvents();
    // An update with no event raised must queue nothing, which ties the later release to event
    // 123.
    CHORE_update();
    EXPECT_EQ(REF_getState()->releaseCount, 0u);
    EVENT_raise(123, nullptr);
    CHORE_update();
    EXPECT_EQ(REF_getState()->releaseCount, 1u);
    EXPECT_EQ(REF_getState()->releaseValues[0], 0u);
}

TEST_F(InterimReferee, AMenuClosesAtTheNextPauseUpdateAndResumes)
{
    MATCH_openMenu(MENU_CONTROLLERS, 1);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_MENU);
    EXPECT_EQ(MATCH_isFrozen(), 1u);
    // The headless controllers screen was asked for and closed at once.
    ASSERT_GT(FE_screenCount(), 0u);
    EXPECT_STREQ(FE_screenName(FE_screenCount() - 1), "pmcontr");
    // The update only queues the resume. The shell stays in the menu until the requests are
    // processed.
    PAUSE_update(0x10000);
    EXPECT_EQ(MATCH_requestCount(), 1u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
    EXPECT_EQ(MATCH_isFrozen(), 0u);
    EXPECT_EQ(MATCH_getOpenMenu(), 0u);
}

TEST_F(InterimReferee, ShellRequestsDecideFromTheOldModeAndKeepFour)
{
    // Both requests are judged from the live mode, so the resume, coming last, cancels the menu
    // and no change is reported.
    MATCH_pushRequest3(SHELLREQ_MENU, 12, 0);
    MATCH_pushRequest(SHELLREQ_RESUME);
    EXPECT_EQ(MATCH_processRequests(), 0u); // live, and live again
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
    for (int i = 0; i < 6; i++)
        MATCH_pushRequest(SHELLREQ_REPLAY);
    EXPECT_EQ(MATCH_requestCount(), 4u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_REPLAY);
}

TEST_F(InterimReferee, AFinalResultWithThePeriodOverEndsTheMatch)
{
    // PERIOD_OVER without PERIOD_FINAL must leave the exit code at 0.
    b.periodFlags = PERIOD_OVER;
    MATCH_processRequests();
    EXPECT_EQ(MATCH_getExitCode(), 0u);
    b.periodFlags = PERIOD_OVER | PERIOD_FINAL;
    MATCH_processRequests();
    EXPECT_EQ(MATCH_getExitCode(), (uint32_t)MATCHEXIT_OVER);
}

} // namespace
