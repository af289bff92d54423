// Interim set-piece aiming: no cursor to move, nobody aiming, no aim
// heading. The set pieces work (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

void AIM_tick() {}

MatchPlayer *AIM_aimingPlayer()
{
    return nullptr;
}

int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading)
{
    (void)controller;
    (void)heading;
    return 0;
}
