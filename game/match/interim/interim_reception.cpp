// Interim ball reception: nobody reaches a loose ball for a first-time
// kick, so a call for it notes a run. The team AI and open play work (ball
// reception states) replaces this file.
#include "game/match/player/reception.h"

int32_t PLAYER_canReachBall(MatchPlayer *player)
{
    (void)player;
    return 0;
}
