// Interim set-piece aiming: no cursor to move, nobody aiming. The set pieces
// work (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

void AIM_tick() {}

MatchPlayer *AIM_aimingPlayer()
{
    return nullptr;
}
