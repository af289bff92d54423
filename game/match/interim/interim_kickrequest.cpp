// Interim kick requests: nobody plans a kick, so no request is pending or
// executing, carrying one out only drops it, and it aims at the ball. The kicks work (kick
// request and kick state) replaces this file.
#include "game/match/player/kickrequest.h"

#include "game/match/ball/ball.h"

int32_t PLAYER_hasKickRequest(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

void PLAYER_clearKickRequest(MatchPlayer *player)
{
    (void)player;
}

void PLAYER_initKickRequest(MatchPlayer *player)
{
    (void)player;
}

int32_t PLAYER_kickExecuting(const MatchPlayer *player, uint32_t *style)
{
    (void)player;
    *style = 0;
    return 0;
}

int32_t PLAYER_performKick(MatchPlayer *player)
{
    PLAYER_clearKickRequest(player);
    return 0;
}

void PLAYER_kickTarget(const MatchPlayer *player, GamePoint *out)
{
    (void)player;
    *out = MATCH_getBall()->pos;
}

int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver)
{
    (void)player;
    *receiver = nullptr;
    return -1;
}
