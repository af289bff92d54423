// Interim assistant referees: they do not run the lines or listen to the
// match. The referee work (assistant referees) replaces this file.
#include "game/match/referee.h"

uint32_t LINESMAN_init()
{
    return 1;
}

void LINESMAN_shutdown() {}
void LINESMAN_reset() {}
void LINESMAN_startPeriod() {}
void LINESMAN_update() {}
void LINESMAN_registerListener() {}
