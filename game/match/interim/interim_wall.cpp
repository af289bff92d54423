// Interim wall points: no wall is formed yet, so no play finds one. The team
// AI work (the free-kick wall) replaces this file.
#include "game/match/wall.h"

int32_t TEAMAI_wallPoint(int32_t which, GamePoint *out)
{
    (void)which;
    (void)out;
    return 0;
}
