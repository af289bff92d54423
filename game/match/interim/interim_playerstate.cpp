// Interim player states: a state request is stored and nothing acts on it;
// placing puts the actor on the point (or leaves him where he stands) facing
// the ball. Players stand. The player core work (state machine) replaces
// this file.
#include "game/match/playerstate.h"

#include "game/match/ball/ball.h"
#include "game/match/team.h"
#include "game/motion/anim.h"

void PLAYER_initModule() {}
void PLAYER_resetModule() {}
void PLAYER_resetForPeriod() {}

void PLAYER_setState(MatchPlayer *player, uint32_t state, uint32_t runNow, uint32_t force, int32_t arg,
                     int32_t arg2)
{
    (void)runNow;
    (void)force;
    (void)arg;
    (void)arg2;
    player->state = state;
}

void PLAYER_place(MatchPlayer *player, const GamePoint *point, int32_t mode)
{
    (void)mode;
    if (!player->actor || !point)
        return;
    const GamePoint &ball = MATCH_getBall()->pos;
    ANIM_placeAt(player->actor, &point->x, &ball.x);
}

int32_t PLAYER_hasKickRequest(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

void PLAYER_clearKickRequest(MatchPlayer *player)
{
    (void)player;
}

void PLAYER_playStart(MatchPlayer *player)
{
    (void)player;
}

int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver)
{
    (void)player;
    *receiver = nullptr;
    return -1;
}
