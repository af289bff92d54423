// Interim stamina: nobody tires, so a condition update never changes
// anything. The player core work (stamina) replaces this file.
#include "game/match/stamina.h"

int32_t PLAYER_updateCondition(MatchPlayer *player)
{
    (void)player;
    return 0;
}

void PLAYER_conditionChanged(MatchPlayer *player)
{
    (void)player;
}
