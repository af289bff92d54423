// Interim set-piece aiming: no cursor to move and no aim heading. The set pieces work
// (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

void AIM_tick() {}

int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading)
{
    (void)controller;
    (void)heading;
    return 0;
}
