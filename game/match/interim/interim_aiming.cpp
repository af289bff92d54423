// Interim set-piece aiming: no cursor to move, nobody aiming, no manual aim
// kept. The set pieces work (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

#include "engine/math/fix.h"
#include "game/match/controllers.h"

void AIM_tick() {}

MatchPlayer *AIM_aimingPlayer()
{
    return nullptr;
}

// No manual aim is kept: the stick's heading.
int32_t SETPLAY_getAimHeading(const ControllerRecord *c, int32_t *heading)
{
    if (!c || (c->analog ? c->stickMagnitude == 0 : c->direction == 0))
        return 0;
    *heading = c->analog ? c->stickHeading : FIX_atan2(c->stepX, c->stepZ);
    return 1;
}
