// Interim goalkeeper saves: the standing keeper's questions to the gather and
// low-block states answer no.
// The goalkeeper saves work (gathers, low blocks and scoops)
// replaces this file.
#include "game/match/player/keeper.h"

int32_t KEEPER_planGather(MatchPlayer *keeper, int32_t *row)
{
    (void)keeper;
    (void)row;
    return 0;
}

int32_t KEEPER_findLowGather(MatchPlayer *keeper)
{
    (void)keeper;
    return 0;
}
