// The scoop (state 519): the goalkeeper picks up the ball he has at his feet
// in his own area: he steps to where the clip's contact meets it, slowing a
// ball that runs on, and takes it into his hands.
#include "game/match/player/keeper.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"

#include <cstdlib>

using decide::at;
using decide::octTo;

namespace {

// Works as a step machine on stateStep. Step 0 runs until the keeper stands within 8 of the point
// from which clip 171 meets the ball, then starts the clip; step 2 watches for the touch and takes
// the ball; the last step waits for the clip to end before the hold state begins. In step 0 he
// gives up if he no longer owns the ball or it has left his area.
constexpr int32_t kScoopId = 171;
constexpr int32_t kOnStand = 8;
constexpr int32_t kSlowFrom = 1 << 16, kSlowing = 0xe666; // 1.0 and 0.9
constexpr uint32_t kPlayOn = 4;

} // namespace

void PLAYER_handleKeeperScoop(MatchPlayer *k)
{
    MatchBall *ball = MATCH_getBall();
    switch (k->stateStep) {
    case 0: {
        if (ball->owner != k || !PITCH_inOwnPenaltyArea(k->team->side & 1, &ball->pos)) {
            PLAYER_setDefaultState(k);
            return;
        }
        // f is the frames to the clip's contact, so the stand point is built from the ball's place
        // f frames ahead, or from its present place when no prediction comes back.
        int32_t distance = 0, heading = 0;
        int32_t f = Animate_getRange(kScoopId, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
        GamePoint p = ball->pos;
        uint32_t flags = 0;
        if (!BALL_positionAhead(f, 1, &p, &flags))
            p = ball->pos;
        GamePoint s = p;
        PLAYER_contactStand(k, kScoopId, &p, 0, 0, &at(k), &s);
        if (octTo(s, at(k)) > kOnStand) {
            PLAYER_moveTo(k, &s);
            const GamePoint &v = ball->velocity;
            // Only x and z are tested and scaled: a component of 2.0 leaves one pass at about 1.8,
            // and the vertical speed is kept.
            if (std::abs(v.x) > kSlowFrom || std::abs(v.z) > kSlowFrom) {
                GamePoint slower = {FX_mul(v.x, kSlowing), v.y, FX_mul(v.z, kSlowing)};
                KICK_launchVector(k, &slower, 0, 0, 0);
            }
            return;
        }
        GamePoint q = s;
        int32_t hd = 0;
        PLAYER_stepToward(k, &s, &p, f, &q, &hd);
        // The clip's own movement heading is taken off, so that the movement itself points along
        // hd.
        KEEPER_playSave(k, kScoopId, hd - heading, &q, f);
        k->stateStep = 2;
        return;
    }
    case 2: {
        KeeperProgress p;
        KEEPER_animProgress(k, kScoopId, &p);
        // An actor already free ends the scoop here, before the touch is looked at.
        if (p.done) {
            PLAYER_setDefaultState(k);
            return;
        }
        if (p.touch)
            KEEPER_takeInHands(k);
        if (p.past)
            k->stateStep = 3;
        return;
    }
    default:
        if (k->actor && ANIM_isActing(k->actor))
            return;
        REF_decide(kPlayOn, k->team->index);
        PLAYER_setState(k, PS_KEEPER_HOLD, 1, 0, 0, 0);
        return;
    }
}
