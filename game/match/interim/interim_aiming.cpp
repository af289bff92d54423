// Interim set-piece aiming: no cursor to move and no manual aim kept (the
// aim heading is the stick's). A taker who begins to aim gets the ball and
// becomes the restart taker; the aim is always receiver aiming, at the
// team-mate nearest the ball, excluding him; a user aims nothing. The set
// pieces work (set-piece aiming) replaces this file.
#include "game/match/aiming.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/team.h"

namespace {

SetPieceAimWords g_aim;
MatchPlayer *g_aiming;

} // namespace

void AIM_tick() {}

MatchPlayer *AIM_aimingPlayer()
{
    return g_aiming;
}

// No manual aim is kept: the stick's heading.
int32_t SETPLAY_getAimHeading(const ControllerRecord *c, int32_t *heading)
{
    if (!c || (c->analog ? c->stickMagnitude == 0 : c->direction == 0))
        return 0;
    *heading = c->analog ? c->stickHeading : FIX_atan2(c->stepX, c->stepZ);
    return 1;
}

SetPieceAimWords *SETPLAY_getAimWords()
{
    return &g_aim;
}

void SETPLAY_beginAim(MatchPlayer *taker, int32_t heading, int32_t announce)
{
    (void)heading;
    MatchStateBlock &b = *AI_getState();
    if (b.phase != b.savedPhase)
        return;
    taker->stateTicks = 0;
    MatchBall *ball = MATCH_getBall();
    if (ball->owner != taker)
        BALL_take(taker, 0);
    b.restartTaker = taker;
    if (!TEAM_takeControlFromMate(taker, nullptr, 1))
        TEAM_takeControlFromMate(taker, nullptr, 0);
    g_aim.mode = AIM_RECEIVER;
    g_aim.cursorActive = 0;
    g_aim.cursorController = nullptr;
    g_aim.receiver = TEAM_nearestAvailable(&ball->placedPos, taker->team, taker->id, 0);
    if (announce)
        EVENT_raise(22, nullptr);
}

void SETPLAY_endAim()
{
    g_aim.mode = AIM_OFF;
    g_aim.cursorActive = 0;
    g_aim.cursorController = nullptr;
    g_aiming = nullptr;
}

void SETPLAY_userAim(MatchPlayer *taker)
{
    (void)taker;
}
