// Interim dribble: a computer carrier decides on the ball every step and,
// while he keeps the ball, runs along the dribble vector with the ball held
// 32 ahead of him, facing along it; no touches, no special animations, no
// shielding. A user carrier, a carrier who lost the ball, or play stopped
// returns to the default state. The team AI work (dribble, shield and
// special moves) replaces this file.
#include "game/match/player/statehandlers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

namespace {

constexpr int32_t kAhead = 32;
constexpr int32_t kLost = 192;
constexpr int32_t kRunAhead = 96; // how far ahead along the vector he is sent

} // namespace

void PLAYER_handleDribble(MatchPlayer *p)
{
    MatchBall *ball = MATCH_getBall();
    if (p->controller || ball->owner != p || AI_getState()->phase != PHASE_IN_PLAY ||
        PLAYER_distanceToBall(p) > kLost) {
        PLAYER_setDefaultState(p);
        return;
    }
    if (DECIDE_onBall(p))
        return;
    const DribbleState *d = PLAYER_getDribbleState();
    const GamePoint pos = *MATCH_getPlayerIntPosition(p);
    int32_t heading = d->length ? d->heading : (p->actor ? ANIM_getFacing(p->actor) : 0);
    GamePoint target;
    FX_offsetPolar(&pos, kRunAhead, heading, &target);
    target.y = 0;
    PITCH_clampToPitch(&target);
    PLAYER_moveTo(p, &target);
    if (p->actor)
        ANIM_setTargetHeading(p->actor, heading);
    GamePoint at;
    FX_offsetPolar(&pos, kAhead, heading, &at);
    at.y = 0;
    PITCH_clampToPitch(&at);
    BALL_setPosition(&at, 0, 0);
    BALL_setAtFeet(0);
}
