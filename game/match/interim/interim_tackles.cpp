// Interim tackles: no challenges, so nothing to set up or reset, and a
// goalkeeper letting the ball go hands nothing on. The duels
// work (tackles and challenges) replaces this file.
#include "game/match/tackle.h"

void TACKLE_initMatch() {}
void TACKLE_resetWords() {}

void KEEPER_onRelease(MatchPlayer *keeper)
{
    (void)keeper;
}
