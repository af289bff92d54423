// Interim kick-target aim points: the kick-target choice is not built yet, so
// there are no aim points to recompute when the pitch changes. The kicks work
// (kick target choice) replaces this file.
#include "game/match/kickaim.h"

void KICK_initAimPoints() {}
