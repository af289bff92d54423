// Interim kick requests: a request is filled and kept but no kick is
// planned (no animation, contact at once) and carrying one out only drops
// it; its target is the absolute target or the ball plus its vector; the
// kick target choice chooses nothing. The kicks work (kick request and kick
// state, kick target choice) replaces this file.
#include "game/match/player/kickrequest.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/team.h"
#include "game/motion/anim.h"

#include <cstring>

int32_t PLAYER_hasKickRequest(const MatchPlayer *player)
{
    return (player->kickRequest.flags & KICKFLAG_FILLED) ? 1 : 0;
}

void PLAYER_clearKickRequest(MatchPlayer *player)
{
    KickRequest &r = player->kickRequest;
    MatchBall *ball = MATCH_getBall();
    if (ball->handHolder == player)
        ball->handHolder = nullptr;
    r.startTick = r.contactTick = 0;
    r.flags &= ~(KICKFLAG_EXECUTING | KICKFLAG_FILLED);
}

void PLAYER_initKickRequest(MatchPlayer *player)
{
    std::memset(&player->kickRequest, 0, sizeof(KickRequest));
    player->kickRequest.player = player;
    player->kickRequest.kickKind = -1;
}

int32_t PLAYER_kickExecuting(const MatchPlayer *player, uint32_t *style)
{
    *style = 0;
    return (player->kickRequest.flags & KICKFLAG_EXECUTING) ? 1 : 0;
}

int32_t PLAYER_performKick(MatchPlayer *player)
{
    PLAYER_clearKickRequest(player);
    return 0;
}

void PLAYER_kickTarget(const MatchPlayer *player, GamePoint *out)
{
    const KickRequest &r = player->kickRequest;
    const GamePoint &ball = MATCH_getBall()->pos;
    *out = r.hasTarget ? r.target : GamePoint{ball.x + r.vector[1], 0, ball.z + r.vector[2]};
}

int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver)
{
    const KickRequest &r = player->kickRequest;
    *receiver = r.receiver;
    return (r.flags & KICKFLAG_FILLED) ? r.kickKind : -1;
}

void PLAYER_requestKick(MatchPlayer *player, const GameDelta *vector, const GamePoint *target, int32_t power,
                        int32_t height, int32_t spin, uint32_t kickClass, uint32_t style)
{
    (void)style;
    KickRequest &r = player->kickRequest;
    r.player = player;
    r.receiver = player->team->passReceiver;
    r.vector[1] = vector->dx;
    r.vector[2] = vector->dz;
    r.vector[0] = FIX_hypot(vector->dx, vector->dz);
    r.vector[3] = FIX_atan2(vector->dx, vector->dz);
    r.operation = 6;
    r.hasTarget = target ? 1 : 0;
    r.target = target ? *target : GamePoint{vector->dx, height, vector->dz};
    r.target.y = height;
    r.power = power;
    r.early = 0;
    r.spin = spin;
    r.kickKind = -1;
    r.kickClass = (uint8_t)kickClass;
    r.kickHeading = (uint16_t)(r.vector[3] & 0x3FF);
    r.animHeading = r.kickHeading;
    r.contactFrame = 0;
    r.contactDistance = r.contactHeading = 0;
    r.flags = (r.flags & ~(KICKFLAG_EXECUTING | KICKFLAG_PERFORMED)) | KICKFLAG_FILLED;
}

int32_t PLAYER_setKickAnim(MatchPlayer *player, int32_t animation, int32_t contactFrame, int32_t contactDistance,
                           int32_t kickHeading, int32_t animHeading)
{
    KickRequest &r = player->kickRequest;
    if (r.flags & KICKFLAG_EXECUTING)
        return 0;
    r.animation = (uint16_t)animation;
    r.contactFrame = (int16_t)contactFrame;
    r.contactDistance = contactDistance;
    r.kickHeading = (uint16_t)(kickHeading & 0x3FF);
    r.animHeading = (uint16_t)(animHeading & 0x3FF);
    return 1;
}

void PLAYER_startKickAnim(MatchPlayer *player)
{
    KickRequest &r = player->kickRequest;
    if (r.flags & KICKFLAG_EXECUTING)
        return;
    r.flags = (r.flags | KICKFLAG_EXECUTING) & ~KICKFLAG_PERFORMED;
    if (player->actor && r.animation)
        ANIM_play(player->actor, r.animation, FX_wrapHeading(r.kickHeading), nullptr, 0, 0);
}

void PLAYER_firstTimeContest(MatchPlayer *player)
{
    (void)player;
}

void KICK_prepare(MatchPlayer *player, int32_t kind, int32_t height)
{
    (void)player;
    (void)kind;
    (void)height;
}
