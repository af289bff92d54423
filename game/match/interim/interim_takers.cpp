// Interim takers of corners, free kicks, penalties, goal kicks and shoot-out
// kicks: once the restart's hold is over the taker takes the ball, clears
// his play flag and passes to his nearest team-mate through the kick state,
// so every restart is taken. The group's other states return to the default
// state. The set pieces work (set-piece takers) replaces this file.
#include "game/match/setpiece/takers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/team.h"

#include "engine/math/fix.h"

void SETPIECE_otherState(MatchPlayer *p)
{
    const MatchStateBlock &b = *AI_getState();
    bool taker = p->state >= PS_CORNER_TAKER && p->state <= PS_SHOOTOUT_TAKER;
    if (!taker || b.phase == PHASE_IN_PLAY || b.phase != b.savedPhase) {
        PLAYER_setDefaultState(p);
        return;
    }
    p->flags &= ~PFLAG_HELD;
    if (b.aiFlags & AIFLAG_RESTART_SETUP)
        return;
    MatchBall *ball = MATCH_getBall();
    if (ball->owner != p)
        BALL_take(p, 0);
    int32_t distance = 0;
    MatchPlayer *mate = TEAM_nearestWithDistance(&ball->pos, p->team, p->id, &distance);
    const GamePoint *at = mate ? MATCH_getPlayerIntPosition(mate) : &ball->pos;
    int32_t length = FIX_hypot(at->x - ball->pos.x, at->z - ball->pos.z);
    SETPIECE_planPass(p, *at, length / 16, mate);
    PLAYER_setState(p, PS_KICK, 0, 0, 1, 0);
}
