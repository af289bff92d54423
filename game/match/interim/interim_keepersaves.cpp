// Interim goalkeeper saves: the standing keeper's questions to the high-ball,
// gather and low-block states answer no.
// The goalkeeper saves work (high balls, gathers, low blocks and scoops)
// replaces this file.
#include "game/match/player/keeper.h"

int32_t KEEPER_findHighBall(MatchPlayer *keeper, int32_t row, GamePoint *meeting)
{
    (void)keeper;
    (void)row;
    (void)meeting;
    return 0;
}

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
