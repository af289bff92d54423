// The steps that carry a decision out: stop play, celebrate a goal, end the
// period, pause, perform substitutions, blow the final whistle, and set a
// restart up and release play. Each step ends itself through REF_nextStep,
// so a chain of instant steps runs within one tick.
#include "game/match/referee/refshare.h"

#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

namespace {

constexpr uint32_t kPauseTicks = 60;
constexpr uint32_t kGoalTicks = 60;
constexpr uint32_t kShootoutSetupTicks = 180;
constexpr uint32_t kReleaseTicks = 60;
constexpr uint32_t kAiFlagSubstituting = 0x4;
constexpr uint32_t kAiFlagAimHeld = 0x1;
constexpr uint32_t kAiFlagAfterPlay = 0x40000;
constexpr uint32_t kAiFlagRestartDone = 0x2000;
constexpr uint32_t kTeamFlagCelebrate = 0x800, kTeamFlagRestartNote = 0x1000;

MatchStateBlock &B()
{
    return REF_block();
}

RefereeState &R()
{
    return REF_module().state;
}

// Waits n ticks in the step's second sub-state, then event 122 and the next
// step.
void waitThen(uint32_t n)
{
    RefereeState &r = R();
    if (r.stepNumber == 0) {
        r.stepNumber = 1;
        r.stepTimer = 0;
        return;
    }
    if (r.stepTimer > n) {
        EVENT_raise(122, nullptr);
        REF_nextStep();
    }
}

void toSubState(uint32_t n)
{
    R().stepNumber = n;
    R().stepTimer = 0;
}

void placeReferee(const GamePoint *facing)
{
    if (AnimActor *a = R().actor)
        ANIM_placeAt(a, ANIM_getActivePoint(a), facing ? &facing->x : nullptr);
}

void bothTeams(void (*step)(MatchTeam *))
{
    step(MATCH_getTeam(0));
    step(MATCH_getTeam(1));
}

void placeTeams(uint32_t kind, int32_t place)
{
    TEAMAI_placeTeam(MATCH_getTeam(0), kind, place);
    TEAMAI_placeTeam(MATCH_getTeam(1), kind, place);
}

// Step 0: the restart spot, the ball on it and everyone at his place.
void restartSetUp()
{
    MatchStateBlock &b = B();
    uint32_t kind = b.savedPhase;
    REF_keepersDropBall();
    if (kind == PHASE_KICKOFF)
        AI_resetPeriodState();
    b.aiFlags &= ~kAiFlagAfterPlay;
    b.aiFlags |= kAiFlagAimHeld | AIFLAG_RESTART_PENDING | AIFLAG_RESTART_SETUP;
    TEAM_setPlayFlag(MATCH_getTeam(0), 1);
    TEAM_setPlayFlag(MATCH_getTeam(1), 1);
    REF_setRestartSpot(kind);
    MatchBall *ball = MATCH_getBall();
    BALL_setPosition(&ball->restartSpot, 0, 0);
    b.attach = ATTACH_BALL;
    FORM_update(kind, 1);
    placeTeams(kind, 0);
    placeReferee(nullptr);
    bothTeams(TEAMAI_syncActors);
    placeTeams(kind, 1);
    bothTeams(TEAMAI_syncActors);
    TEAMAI_setDeepest();
    LINESMAN_placeForRestart();
    AI_setPhase(kind, b.attackingTeam);
}

// Step 2: the referee at his restart place, the assistants too.
void restartPlaced()
{
    uint32_t kind = B().savedPhase;
    REF_setTargetForPhase(kind);
    placeReferee(&MATCH_getBall()->pos);
    bothTeams(TEAMAI_syncActors);
    TEAMAI_setDeepest();
    LINESMAN_placeForRestart();
    if (kind == PHASE_KICKOFF)
        CTRL_autoSwitchAll();
    EVENT_raise(20, nullptr);
}

bool anyPlayFlag()
{
    return TEAM_anyPlayFlag(MATCH_getTeam(0)) || TEAM_anyPlayFlag(MATCH_getTeam(1));
}

// Step 5: play is released once the taker has had a second at a kick.
void restartRelease()
{
    MatchStateBlock &b = B();
    uint32_t phase = b.phase;
    bool waits = phase == PHASE_KICKOFF || phase == PHASE_PENALTY || phase == PHASE_FREE_KICK ||
                 phase == PHASE_SHOOTOUT_KICK;
    if (waits) {
        if (R().stepTimer < kReleaseTicks)
            return;
        if (!(phase == PHASE_FREE_KICK && REF_getIncident()->card == REFCARD_NONE))
            EVENT_raise(88, nullptr);
    }
    b.aiFlags &= ~AIFLAG_RESTART_SETUP;
    AI_clearDelayFlags(3);
    b.aiFlags &= ~kAiFlagRestartDone;
    REF_nextStep();
}

} // namespace

void REF_stepStop()
{
    AI_setPhase(PHASE_STOPPED, B().attackingTeam);
    REF_nextStep();
}

void REF_stepGoal()
{
    if (R().stepNumber == 0) {
        AI_setPhase(PHASE_GOAL, B().attackingTeam);
        EVENT_raise(2, nullptr);
    }
    waitThen(kGoalTicks);
}

void REF_stepMissed()
{
    REF_setTargetForPhase(B().savedPhase);
    AI_setPhase(PHASE_SHOOTOUT_MISS, B().attackingTeam);
    REF_nextStep();
}

void REF_stepEndPeriod()
{
    MatchStateBlock &b = B();
    REF_keepersDropBall();
    // His place after the period is the one his movement gives the phase
    // that follows it (the walk off, or a stop where he is).
    REF_setTargetForPhase(b.nextPhase);
    AI_setPhase(b.nextPhase, b.attackingTeam);
    EVENT_raise(137, nullptr);
    EVENT_raise(9, nullptr);
    REF_nextStep();
}

void REF_stepGoalKickAfterShot()
{
    AI_setPhase(PHASE_SHOT_GOAL_KICK, B().attackingTeam);
    REF_nextStep();
}

void REF_stepSubstitutions()
{
    MatchStateBlock &b = B();
    uint32_t team = 0, slot = 0;
    while (LINEUP_findPendingChange(&team, &slot)) {
        MatchTeam *t = MATCH_getTeam(team);
        b.aiFlags |= kAiFlagSubstituting;
        b.substitutionPlayer = slot < (uint32_t)MATCH_TEAM_PLAYERS ? t->players[slot] : nullptr;
        EVENT_raisePlayer(108, b.substitutionPlayer);
        // A change that cannot be carried out would be found again for ever.
        if (!LINEUP_applyPendingChange(t))
            break;
        EVENT_raise(14, nullptr);
    }
    EVENT_raise(16, nullptr);
    b.aiFlags &= ~(kAiFlagSubstituting | kAiFlagAfterPlay);
    REF_nextStep();
}

void REF_stepPause()
{
    if (R().stepNumber == 0) {
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->flags = (team->flags | kTeamFlagCelebrate) & ~kTeamFlagRestartNote;
        }
    }
    waitThen(kPauseTicks);
}

void REF_stepFinalWhistle()
{
    B().periodFlags |= PERIOD_OVER;
    EVENT_raise(139, nullptr);
    REF_nextStep();
}

void REF_stepRestart()
{
    RefereeState &r = R();
    MatchStateBlock &b = B();
    switch (r.stepNumber) {
    case 0:
        restartSetUp();
        [[fallthrough]];
    case 1: {
        uint32_t team = 0, slot = 0;
        if (b.matchSeconds > 0 && b.periodKind != PERIODKIND_SHOOTOUT && LINEUP_findPendingChange(&team, &slot)) {
            // The restart is set up again after the substitutions.
            EVENT_raise(12, nullptr);
            REF_pushStep(REFSTEP_WAIT_RELEASE);
            REF_pushStep(REFSTEP_SUBSTITUTIONS);
            REF_pushStep(REFSTEP_WAIT_RELEASE);
            REF_pushStep(REFSTEP_RESTART);
            REF_nextStep();
            return;
        }
        restartPlaced();
        toSubState(3);
        if (b.savedPhase == PHASE_SHOOTOUT_KICK)
            return;
        toSubState(4);
        break;
    }
    case 3:
        if (r.stepTimer < kShootoutSetupTicks)
            return;
        toSubState(4);
        break;
    default:
        break;
    }
    if (r.stepNumber == 4) {
        if (anyPlayFlag() && r.stepTimer < REF_RESTART_WAIT_TICKS)
            return;
        b.aiFlags &= ~kAiFlagAimHeld;
        toSubState(5);
    }
    if (r.stepNumber == 5)
        restartRelease();
}
