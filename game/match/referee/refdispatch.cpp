// The dispatcher of a normal match: each decision sets the restart kind,
// the team it is for and the period flags, raises its events and queues the
// steps that carry it out; a goal is entered in the statistics and may
// decide the match.
#include "game/match/referee/refshare.h"

#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/stats.h"
#include "game/match/teamai.h"

#include <initializer_list>

namespace {

constexpr uint32_t kAiFlagGoalScene = 0x200;

MatchStateBlock &B()
{
    return REF_block();
}

// Play is stopped before the restart kind is stored and the steps are queued. Callers raise their
// own event first, and the order of the slots is the order of the steps.
void restartAfterStop(uint32_t kind, std::initializer_list<uint32_t> slots)
{
    REF_stopPlay();
    B().savedPhase = kind;
    REF_pushSteps(slots);
}

// The offender's opponents take the free kick or penalty.
void forOffendersOpponents(uint32_t fallback)
{
    // A team index of 2 or more means the offender has no side. Sides 0 and 1 swap by the
    // exclusive or, while 2 would become 3, so the fallback is used instead.
    uint32_t offender = REF_teamOf(REF_getIncident()->offender);
    B().attackingTeam = offender < 2 ? offender ^ 1 : fallback;
}

// The entry of a goal: the scoring side s always gains it. An own goal is
// entered for the own-goal player's side, the statistics giving own goals to
// the other side.
void recordGoal(uint32_t s, MatchPlayer *scorer, MatchPlayer *own)
{
    MatchStateBlock &b = B();
    // The goal counts as a penalty only if the scorer is also the taker of record, so a team-mate
    // scoring in that phase gets 0, as does a goal without a scorer.
    uint32_t penalty = b.previousPhase == PHASE_PENALTY && scorer && scorer == b.takerOfRecord ? 1 : 0;
    // With s = 0 and an own goal, team 1 is passed together with the own-goal mark.
    uint32_t team = own ? s ^ 1 : s;
    STATS_recordGoal(team, scorer, own ? 1 : 0, (int32_t)penalty, (uint16_t)REF_eventMinute(), 1);
    if (!own && scorer)
        STATS_get()->teams[REF_teamOf(scorer) & 1].shotsOnTarget++;
    b.aiFlags &= ~kAiFlagGoalScene;
}

// The goal event: the side that kicks off next is the one that conceded.
void raiseGoal()
{
    // Reads attackingTeam as the conceding side, so that field must be set first. The goalkeeper
    // sent is therefore the beaten one.
    MatchStateBlock &b = B();
    REF_raiseGoal(MATCH_getTeam(b.attackingTeam & 1)->goalkeeper, b.ownGoalPlayer ? b.ownGoalPlayer : b.scorer);
}

// A goal that decides the match (golden goal, the goal target).
void decidingGoal(bool announce)
{
    MatchStateBlock &b = B();
    b.periodFlags |= PERIOD_DECIDED;
    EVENT_raise(31, nullptr);
    // Must come before the result is set: REF_setResult overwrites attackingTeam with the winner,
    // and the event would then name the wrong goalkeeper.
    raiseGoal();
    if (announce)
        EVENT_raise(86, nullptr);
    REF_pushSteps({REFSTEP_STOP, REFSTEP_GOAL, REFSTEP_WAIT_RELEASE});
    b.savedPhase = PHASE_STOPPED;
    if (SETTINGS_getShortExtraTime(SETTINGS_get())) {
        REF_decideGoldenGoalResult();
    } else {
        // A value of 0 or 1 is a winner by the set-up thresholds. 2 means they decide nothing, and
        // the winner is then asked of the statistics.
        uint32_t w = REF_compareScore();
        if (w < 2)
            REF_setResult(2, PHASE_WON_ON_SCORE, w);
        else
            REF_setResult(0, PHASE_WON, STATS_getWinner());
    }
    // These follow the three steps already queued, so the goal is shown and released before the
    // period ends.
    REF_pushSteps({REFSTEP_END_PERIOD, REFSTEP_WAIT_RELEASE, REFSTEP_FINAL_WHISTLE});
}

void goal(uint32_t s)
{
    MatchStateBlock &b = B();
    REF_stopPlay();
    MatchPlayer *scorer = b.scorer, *own = b.ownGoalPlayer;
    // Leaves the conceding side in attackingTeam, which takes the next kick-off. An own goal by
    // team 1 gives 1, a goal scored by team 0 also gives 1, and with neither player known the side
    // opposite s is taken. The own-goal player is tested first and so outranks a scorer.
    if (own)
        b.attackingTeam = REF_teamOf(own) & 1;
    else if (scorer)
        b.attackingTeam = (REF_teamOf(scorer) & 1) ^ 1;
    else
        b.attackingTeam = (s & 1) ^ 1;
    // Entered before the target test below, which reads the goals from the statistics.
    recordGoal(s, scorer, own);
    if (b.periodKind == PERIODKIND_EXTRA_TIME) {
        decidingGoal(true);
        return;
    }
    int32_t target = SETTINGS_getGoalTarget(SETTINGS_get());
    // Reaching the target is enough: with a target of 3, the third goal decides. Widening to 64
    // bits compares the unsigned count with the signed target by value.
    if (b.periodKind == PERIODKIND_GOAL_TARGET && (int64_t)STATS_get()->goals[s & 1] >= target) {
        decidingGoal(false);
        return;
    }
    EVENT_raise(31, nullptr);
    b.savedPhase = PHASE_KICKOFF;
    raiseGoal();
    REF_setRestartSpot(PHASE_KICKOFF);
    REF_pushSteps({REFSTEP_STOP, REFSTEP_GOAL, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
}

} // namespace

// The payload holds two 32-bit player indices, lowest byte first: bytes 0 to 3 the goalkeeper, 4
// to 7 the credited player, the other 16 zero. An index of 258 is written as 2, 1, 0, 0.
void REF_raiseGoal(MatchPlayer *keeper, MatchPlayer *credited)
{
    uint8_t words[24] = {};
    int32_t who[2] = {MATCH_playerIndex(keeper), MATCH_playerIndex(credited)};
    for (int32_t i = 0; i < 8; i++)
        words[i] = (uint8_t)((uint32_t)who[i / 4] >> (8 * (i % 4)));
    EVENT_raise(105, words);
}

void REF_pushSteps(std::initializer_list<uint32_t> slots)
{
    for (uint32_t s : slots)
        REF_pushStep(s);
}

// Undoes a stoppage: the stop, clock and pending-restart flags and the ball's out flag are cleared
// before the phase changes and event 0 is raised.
void REF_releasePlay(uint32_t phase, uint32_t team)
{
    MatchStateBlock &b = B();
    b.periodFlags &= ~(PERIOD_STOPPED | PERIOD_CLOCK_HELD);
    b.aiFlags &= ~AIFLAG_RESTART_PENDING;
    MATCH_getBall()->flags &= ~BALL_OUT;
    b.attach = ATTACH_BALL;
    AI_setPhase(phase, team);
    EVENT_raise(0, nullptr);
}

void REF_dispatchMatch(uint32_t d, uint32_t team)
{
    MatchStateBlock &b = B();
    // Steps left from an earlier decision are dropped, so that they cannot run ahead of the new
    // ones.
    REF_clearQueue();
    // A default only: goals, fouls, infringements and cards work out the side again from the
    // players involved.
    b.attackingTeam = team;
    switch (d) {
    case REFDECISION_KICKOFF:
        // The flags are set here because this case does not call REF_stopPlay, and the test after
        // the switch depends on PERIOD_STOPPED.
        b.periodFlags |= PERIOD_STOPPED | PERIOD_CLOCK_HELD;
        b.savedPhase = PHASE_KICKOFF;
        AI_setPhase(PHASE_KICKOFF_SETUP, team);
        EVENT_raise(1, nullptr);
        REF_pushSteps({REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    case REFDECISION_THROW_IN:
        REF_stopPlay();
        b.savedPhase = PHASE_THROW_IN;
        EVENT_raise(53, nullptr);
        REF_pushSteps({REFSTEP_STOP, REFSTEP_PAUSE, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    case REFDECISION_CORNER:
        EVENT_raise(b.phase == PHASE_PENALTY ? 55 : 54, nullptr);
        STATS_get()->teams[team & 1].corners++;
        restartAfterStop(PHASE_CORNER, {REFSTEP_STOP, REFSTEP_PAUSE, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    case REFDECISION_GOAL_KICK:
        EVENT_raise(55, nullptr);
        restartAfterStop(PHASE_GOAL_KICK, {REFSTEP_STOP, REFSTEP_PAUSE, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    case REFDECISION_KEEPER_BALL:
        TEAMAI_assignRoles(MATCH_getTeam(0));
        TEAMAI_assignRoles(MATCH_getTeam(1));
        break;
    case REFDECISION_GOAL:
        goal(team);
        break;
    case REFDECISION_FOUL:
        REF_stopPlay();
        forOffendersOpponents(team);
        // inOwnBox was worked out when the incident was recorded, from its place and the
        // offender's end.
        b.savedPhase = REF_getIncident()->inOwnBox ? PHASE_PENALTY : PHASE_FREE_KICK;
        STATS_recordFoul();
        REF_pushSteps({REFSTEP_CARD, REFSTEP_WAIT_RELEASE, REFSTEP_SEND_OFF, REFSTEP_RESTART});
        break;
    case REFDECISION_INFRINGEMENT:
        REF_stopPlay();
        forOffendersOpponents(team);
        b.savedPhase = PHASE_FREE_KICK;
        STATS_recordInfringement();
        REF_pushSteps({REFSTEP_SIGNAL_OFFSIDE, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    case REFDECISION_PERIOD_END:
        // Runs first because the events below depend on resultKind: 1 for a match that goes on, 2
        // for a final result. Other values raise neither event.
        REF_decidePeriodResult();
        b.periodFlags |= PERIOD_STOPPED | PERIOD_DECIDED;
        b.savedPhase = PHASE_STOPPED;
        b.aiFlags |= AIFLAG_RESTART_SETUP;
        if (b.resultKind == 1)
            EVENT_raise(87, nullptr);
        else if (b.resultKind == 2)
            EVENT_raise(86, nullptr);
        REF_pushStep(REFSTEP_STOP);
        // With a team abandoned the pause is left out and the period ends straight after the stop.
        if (!STATS_isTeamAbandoned(0) && !STATS_isTeamAbandoned(1))
            REF_pushStep(REFSTEP_PAUSE);
        REF_pushSteps({REFSTEP_END_PERIOD, REFSTEP_WAIT_RELEASE, REFSTEP_FINAL_WHISTLE});
        break;
    case REFDECISION_PLAY_ON:
    case REFDECISION_PLAY_ON_KICK:
        REF_releasePlay(PHASE_IN_PLAY, team);
        break;
    case REFDECISION_SHOT_GOAL_KICK:
        EVENT_raise(55, nullptr);
        restartAfterStop(PHASE_GOAL_KICK,
                         {REFSTEP_SHOT_GOAL_KICK, REFSTEP_PAUSE, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    case REFDECISION_CARD:
        REF_stopPlay();
        // No side is passed on here, so an offender without a team gives the kick to team 0.
        forOffendersOpponents(0);
        b.savedPhase = PHASE_FREE_KICK;
        EVENT_raise(133, nullptr);
        REF_pushSteps({REFSTEP_STOP, REFSTEP_WAIT_RELEASE, REFSTEP_SEND_OFF, REFSTEP_RESTART});
        break;
    default:
        break;
    }
    // Tested after the switch so that it sees the decision's own flags: a play-on has just cleared
    // PERIOD_STOPPED and skips this.
    if (b.periodFlags & PERIOD_STOPPED)
        SETPLAY_onStoppage();
    REF_nextStep();
}
