// Interim practice modes: no practice scenario runs. The match periphery
// work (practice modes) replaces this file.
#include "game/match/practice.h"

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

uint32_t PRACT_setPlayOption()
{
    return 0;
}
