// Interim goalkeeper saves: the standing keeper's five questions to the save
// states all answer no, so he positions and picks up slow ground balls only.
// The goalkeeper saves work (saves, dives and rushes) replaces this file.
#include "game/match/player/keeper.h"

int32_t KEEPER_findHighBall(MatchPlayer *keeper, int32_t row, GamePoint *meeting)
{
    (void)keeper;
    (void)row;
    (void)meeting;
    return 0;
}

int32_t KEEPER_shouldChallenge(MatchPlayer *keeper)
{
    (void)keeper;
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
