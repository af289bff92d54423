// Interim goalkeeper saves: the standing keeper's five questions to the save
// states all answer no, so he positions and picks up slow ground balls only;
// a loose slow ball in his catch area draws him to it, as a gather would.
// The goalkeeper saves work (saves, dives and rushes) replaces this file.
#include "game/match/player/keeper.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"

int32_t KEEPER_findHighBall(MatchPlayer *keeper, int32_t row, GamePoint *meeting)
{
    (void)keeper;
    (void)row;
    (void)meeting;
    return 0;
}

int32_t KEEPER_chooseSave(MatchPlayer *keeper, int32_t *row)
{
    (void)keeper;
    (void)row;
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

int32_t KEEPER_interimGatherPoint(MatchPlayer *keeper, GamePoint *out)
{
    const MatchBall *ball = MATCH_getBall();
    if (AI_getState()->phase != PHASE_IN_PLAY || ball->owner || ball->handHolder || ball->pos.y != 0 ||
        ball->speed >= 0x20000 || !KEEPER_inCatchArea(keeper, &ball->pos, 0))
        return 0;
    *out = ball->pos;
    return 1;
}
