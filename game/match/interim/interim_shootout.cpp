// Interim penalty shoot-out: no kicks are taken. A match that reaches its
// shoot-out ends there drawn: the shoot-out's first decision stops play and
// queues the end of the period and the final whistle; no team has a
// shoot-out order, so nobody is the next kicker. The duels work (the
// penalty shoot-out) replaces this file.
#include "game/match/referee.h"

#include "game/match/ai.h"

void REF_dispatchShootout(uint32_t decision, uint32_t team)
{
    (void)decision;
    (void)team;
    MatchStateBlock *b = AI_getState();
    REF_clearQueue();
    b->periodFlags |= PERIOD_STOPPED | PERIOD_DECIDED;
    b->savedPhase = PHASE_STOPPED;
    REF_setResult(2, PHASE_DRAWN, 2);
    REF_pushStep(REFSTEP_STOP);
    REF_pushStep(REFSTEP_END_PERIOD);
    REF_pushStep(REFSTEP_WAIT_RELEASE);
    REF_pushStep(REFSTEP_FINAL_WHISTLE);
    REF_nextStep();
}

void REF_stepAwaitKick()
{
    REF_nextStep();
}

MatchPlayer *REF_shootoutKicker(MatchTeam *team)
{
    (void)team;
    return nullptr;
}
