// Interim tackles: no challenges, so nothing to set up or reset. The duels
// work (tackles and challenges) replaces this file.
#include "game/match/tackle.h"

void TACKLE_initMatch() {}
void TACKLE_resetWords() {}
