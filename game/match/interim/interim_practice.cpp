// Interim practice modes: no practice scenario runs (scenario type 0), so a
// practice match is refereed as a match: its decisions go to the match's
// dispatcher, and the practice steps only hand on to the next step. The
// match periphery work (practice modes) replaces this file.
#include "game/match/practice.h"

#include "game/match/referee.h"

namespace {

struct PracticeState {
    uint32_t endReason;
};
PracticeState g_practice;

} // namespace

uint32_t PRACT_getState()
{
    return 0;
}

uint32_t PRACT_getScenarioType()
{
    return 0;
}

void PRACT_onPhase(uint32_t phase)
{
    (void)phase;
}

void PRACT_setEndReason(uint32_t reason)
{
    g_practice.endReason = reason;
}

void PRACT_dispatch(uint32_t decision, uint32_t team)
{
    REF_dispatchMatch(decision, team);
}

void PRACT_stepAim()
{
    REF_nextStep();
}

void PRACT_stepAttemptOver()
{
    REF_nextStep();
}

void PRACT_stepRestart()
{
    REF_nextStep();
}

uint32_t PRACT_setPlayOption()
{
    return 0;
}
