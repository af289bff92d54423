// Interim movement: players do not move, so the speeds for their team's
// level are not set and the countdown is only kept; the ball-relative
// measures read the actors where they stand; nobody is marked offside and
// every point counts as onside. The player core work (movement and
// steering) replaces this file.
#include "game/match/movement.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"

namespace {

int32_t g_countdown;

} // namespace

void PLAYER_initAnimSpeeds(MatchPlayer *player)
{
    (void)player;
}

int32_t *MOVE_getCountdown()
{
    return &g_countdown;
}

int32_t PLAYER_distanceToBall(MatchPlayer *player)
{
    const GamePoint *p = MATCH_getPlayerIntPosition(player);
    const GamePoint &b = MATCH_getBall()->pos;
    return FX_octDistance(b.x - p->x, b.z - p->z);
}

int32_t PLAYER_headingToBall(MatchPlayer *player)
{
    const GamePoint *p = MATCH_getPlayerIntPosition(player);
    const GamePoint &b = MATCH_getBall()->pos;
    return FIX_atan2(b.x - p->x, b.z - p->z);
}

int32_t PLAYER_getSpeed(MatchPlayer *player)
{
    return player->actor ? ANIM_getSpeed(player->actor) : 0;
}

void PLAYER_checkOffside(MatchPlayer *player)
{
    (void)player;
}

void PLAYER_onsidePoint(MatchPlayer *player, const GamePoint *point, GamePoint *out)
{
    (void)player;
    *out = *point;
}
