// Interim set-piece aiming: no cursor to move. The set pieces work
// (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

void AIM_tick() {}
