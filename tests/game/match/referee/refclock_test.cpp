/*
 * Drives the referee's period clock frame by frame and checks when a period ends, how stoppages
 * become added time and when the whistle is held back. The tests write the clock's fields straight
 * into the match state b, call REF_runClock or REF_tick, then read the pending decision in r and
 * the events heard. The periods here last 120 seconds. Queued releases are a second way for frames
 * to reach the clock, through a waiting step. The last test asks REF_mayDelayWhistle directly,
 * building one situation for each rule.
 */
#include "game/match/referee.h"

#include "game/match/ai.h"
#include "game/match/settings.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

namespace {

class RefereeClock : public RefereeTest {
protected:
    // Seconds of the clock, a frame a call, with play on or stopped.
    void run(uint32_t seconds, bool stopped)
    {
        // The assignment replaces all the period flags, so an announcement or hold set earlier is
        // forgotten at the start of each run.
        b.periodFlags = stopped ? (uint32_t)PERIOD_STOPPED : 0u;
        // One frame a call matters, because a call carries at most one second; a single call with
        // all the frames would leave the seconds behind.
        for (uint32_t f = 0; f < seconds * 60; f++)
            REF_runClock(1);
    }
    // The period's end decision reached the referee.
    bool ended() { return (r.flags & REFFLAG_PENDING) && r.pendingDecision == REFDECISION_PERIOD_END; }
};

TEST_F(RefereeClock, WithoutAddedTimeThePeriodEndsAtItsDurationUnannounced)
{
    SETTINGS_setClockRule(SETTINGS_get(), 1); // no whistle delay

    // Stopping one second short and then playing it pins the end to exactly 120 seconds.
    run(119, false);
    EXPECT_FALSE(ended());
    run(1, false);
    EXPECT_EQ(b.periodSeconds, 120u);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(heard(85));
    EXPECT_FALSE(heard(11));
    EXPECT_EQ(b.periodFlags & PERIOD_ADDED_ANNOUNCED, 0u);
}

TEST_F(RefereeClock, StoppagesGiveTheirFirstTenSecondsFreeAndTheRestUpToAQuarter)
{
    // Added time is the stoppage less 10 seconds, up to a quarter of the period: 25 - 10 = 15,
    // while 60 - 10 = 50 is cut to 120 / 4 = 30.
    struct Case {
        uint32_t stoppedSeconds;
        uint32_t added;
    };
    // 9 s: nothing; 25 s: 15 s; 60 s against a 2-minute half: capped at 30 s.
    for (Case c : {Case{9, 0}, Case{25, 15}, Case{60, 30}}) {
        // Without this the added time of one case would count towards the next. Even the longest
        // case, 60 seconds and one more, stays short of the period's end.
        b.addedTime = b.periodSeconds = b.periodFrames = b.stoppage[0] = b.stoppage[1] = 0;
        run(c.stoppedSeconds, true);
        EXPECT_EQ(b.addedTime, c.added) << c.stoppedSeconds;
        run(1, false); // play on: the next stoppage starts its free seconds again
        EXPECT_EQ(b.stoppage[1], 0u);
        EXPECT_EQ(b.addedTime, c.added);
    }
}

TEST_F(RefereeClock, AddedTimeIsAnnouncedAtTheDurationOnce)
{
    b.addedTime = 5;
    // With 119 seconds and 59 frames on the clock, a single frame reaches the duration.
    b.periodSeconds = 119;
    b.periodFrames = 59;
    REF_runClock(1);
    EXPECT_TRUE(heard(85));
    EXPECT_TRUE(heard(11));
    EXPECT_NE(b.periodFlags & PERIOD_ADDED_ANNOUNCED, 0u);
    // The events are emptied so that the second check hears only what the second call sends.
    events().clear();
    REF_runClock(1);
    EXPECT_FALSE(heard(85));
}

TEST_F(RefereeClock, ClockRuleOneStandsStillWhileStoppedAndEndsWithoutDelay)
{
    SETTINGS_setClockRule(SETTINGS_get(), 1);
    // Without this rule a stoppage of 30 seconds would add 20.
    run(30, true);
    EXPECT_EQ(b.periodSeconds, 0u);
    EXPECT_EQ(b.addedTime, 0u);
    // Ball in play with an owner deep in the opponents' box: the whistle
    // would wait, but not under this rule.
    b.phase = PHASE_IN_PLAY;
    MatchPlayer *owner = player(0, 9);
    place(owner, 0, 2300);
    BALL_take(owner, 1);
    // One second of play brings the clock to 120. The same owner in the same place holds the
    // whistle in the table of the last test, so an end here comes from the clock rule.
    b.periodSeconds = 119;
    run(1, false);
    EXPECT_TRUE(ended());
}

TEST_F(RefereeClock, AHeldOrDecidedPeriodKeepsItsClock)
{
    for (uint32_t flag : {PERIOD_CLOCK_HELD, PERIOD_DECIDED}) {
        b.periodFlags = flag;
        // The 120 frames would be two seconds on a running clock; with either flag not one of them
        // is counted.
        REF_runClock(120);
        EXPECT_EQ(b.periodFrames, 0u) << flag;
    }
}

TEST_F(RefereeClock, AReleaseOfManyFramesCarriesOneSecondATick)
{
    // A waiting step takes the release: its 150 frames go on the clock.
    b.periodFlags = 0;
    b.phase = PHASE_STOPPED;
    REF_pushStep(REFSTEP_WAIT_RELEASE);
    REF_nextStep();
    ASSERT_EQ(r.stepSlot, (uint32_t)REFSTEP_WAIT_RELEASE);
    REF_queueRequest(150);
    // The clock's own frames are zeroed, so what it gains comes from the release.
    b.frameTicks = 1;
    b.clockFrames = 0;
    REF_tick();
    // Of the 150 frames 60 become a second and 90 stay over.
    EXPECT_EQ(b.periodSeconds, 1u);
    EXPECT_EQ(b.periodFrames, 90u);
    // Passing no new frames still carries a second from those left: 90 - 60 = 30. The next call
    // finds fewer than 60 and changes nothing.
    REF_runClock(0);
    EXPECT_EQ(b.periodSeconds, 2u);
    EXPECT_EQ(b.periodFrames, 30u);
    REF_runClock(0);
    EXPECT_EQ(b.periodSeconds, 2u);
}

TEST_F(RefereeClock, FiveReleasesAreKeptASixthRefused)
{
    for (uint32_t i = 0; i < 5; i++)
        EXPECT_EQ(REF_queueRequest(i), 1);
    EXPECT_EQ(REF_queueRequest(9), 0);
    EXPECT_EQ(r.releaseCount, 5u);
    // The last place still holds 4, so the refused value 9 has not overwritten a kept one.
    EXPECT_EQ(r.releaseValues[4], 4u);
    // An idle referee forgets them.
    tick();
    EXPECT_EQ(r.releaseCount, 0u);
}

// Each rule of the whistle delay once, in the rules' order.
TEST_F(RefereeClock, TheWhistleWaitsWhileAnAttackIsOn)
{
    MatchBall *ball = MATCH_getBall();
    MatchPlayer *attacker = player(0, 9); // team 0 attacks positive z
    struct Case {
        const char *name;
        // A lambda without captures converts to this plain pointer, so the fixture is handed in as
        // an argument.
        void (*set)(RefereeClock *, MatchPlayer *);
        uint32_t answer;
    };
    // Each entry sets only what differs from the state built in the loop below: a loose ball on
    // the centre spot, in play, with the duration just reached.
    const Case cases[] = {
        {"a team abandoned", [](RefereeClock *t, MatchPlayer *) { t->b.phase = PHASE_STOPPED; MATCH_getTeam(1)->onPitch = 6; }, 0},
        {"a restart being taken", [](RefereeClock *t, MatchPlayer *) { t->b.phase = PHASE_THROW_IN; }, 1},
        {"the ball scored", [](RefereeClock *, MatchPlayer *) { MATCH_getBall()->flags |= BALL_SCORED; }, 1},
        {"a card shown", [](RefereeClock *t, MatchPlayer *) { t->r.stepSlot = REFSTEP_CARD; }, 1},
        {"a player down", [](RefereeClock *, MatchPlayer *) { MATCH_getTeam(1)->players[3]->state = PS_FALLEN; }, 1},
        {"a loose ball deep", [](RefereeClock *t, MatchPlayer *) {
             GamePoint p{0, 0, 1500};
             BALL_setPosition(&p, 0, 0);
             // The restart is 1000 ticks past, so only the ball's depth can hold the whistle here.
             t->b.phaseTick = 0;
             t->b.tickCount = 1000;
         }, 1},
        {"a loose ball in midfield, long after the restart", [](RefereeClock *t, MatchPlayer *) {
             t->b.phaseTick = 0;
             t->b.tickCount = 300;
         }, 0},
        {"a loose ball in midfield, just after the restart", [](RefereeClock *t, MatchPlayer *) {
             // The restart is 200 ticks past and still holds the whistle; in the case before, at
             // 300 ticks, it no longer does.
             t->b.phaseTick = 100;
             t->b.tickCount = 300;
         }, 1},
        {"the owner in the opponents' box, 29 s over", [](RefereeClock *t, MatchPlayer *p) {
             t->place(p, 0, 2300);
             BALL_take(p, 1);
             t->b.periodSeconds = 120 + 29;
         }, 1},
        {"the owner in the opponents' box, 30 s over", [](RefereeClock *t, MatchPlayer *p) {
             t->place(p, 0, 2300);
             BALL_take(p, 1);
             t->b.periodSeconds = 120 + 30;
         }, 0},
        {"the owner in his own half, held a second", [](RefereeClock *t, MatchPlayer *p) {
             t->place(p, 0, -100);
             BALL_take(p, 1);
             t->b.possessionTicks = 60;
         }, 0},
        {"the owner in his own half, just got it", [](RefereeClock *t, MatchPlayer *p) {
             t->place(p, 0, -100);
             BALL_take(p, 1);
             t->b.possessionTicks = 10;
             // At nine seconds over, an owner who has had the ball for 10 ticks is still waited
             // for.
             t->b.periodSeconds = 129;
         }, 1},
        {"the owner in his attacking third, dawdling", [](RefereeClock *t, MatchPlayer *p) {
             t->place(p, 1500, 1500);
             BALL_take(p, 1);
             t->b.slowPossessionTicks = 301;
         }, 0},
        {"the owner in his attacking third, running", [](RefereeClock *t, MatchPlayer *p) {
             t->place(p, 1500, 1500);
             BALL_take(p, 1);
             // The slow count stays at 0 from the loop's reset, which sets this case apart from
             // the dawdling one with 301.
             t->b.possessionTicks = 100;
         }, 1},
    };
    for (const Case &c : cases) {
        // Ball loose at rest on the centre spot, two minutes played exactly.
        if (ball->owner)
            BALL_release(ball->owner);
        // An owner left by an earlier case is released first, and the previous position is then
        // made equal to the new one so the ball shows no movement.
        BALL_setPosition(&PITCH_get()->centreSpot, 0, 0);
        ball->prevPos = ball->pos;
        ball->flags &= ~BALL_SCORED;
        for (uint32_t t = 0; t < 2; t++) {
            // Earlier cases leave a team at six and a player fallen; either would decide the
            // answer before the rule under test.
            MATCH_getTeam(t)->onPitch = MATCH_TEAM_PLAYERS;
            for (MatchPlayer *p : MATCH_getTeam(t)->players)
                p->state = PS_PLAY;
        }
        b.phase = PHASE_IN_PLAY;
        b.periodSeconds = 120;
        b.possessionTicks = b.slowPossessionTicks = 0;
        b.phaseTick = b.tickCount = 0;
        r.stepSlot = 0;
        // The case's changes come last, or the common state would wipe them out.
        c.set(this, attacker);
        EXPECT_EQ(REF_mayDelayWhistle(), c.answer) << c.name;
    }
}

} // namespace
