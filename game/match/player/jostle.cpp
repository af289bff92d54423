// Leaning on the ball carrier: an opponent close beside a carrier who has
// held the ball a while makes him lean away (his actor's lean flag picks
// the leaning locomotion); the flags go once nobody is near.
#include "game/match/player/jostle.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/paircache.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr int32_t kLeanReach = 112;
constexpr int32_t kLeanNear = 28, kLeanFar = 484;
constexpr uint32_t kLeanHeld = 15;
constexpr int32_t kLeanGone = 176;
constexpr int32_t kNearBall = 144;

bool moving(const MatchPlayer *p)
{
    return p->actor && ANIM_getMoveSpeed(p->actor) > 0;
}

bool leans(const MatchPlayer *p)
{
    return p->actor && (ANIM_getFlags(p->actor) & ANIMFLAG_LEANS);
}

// Nobody of the other team within the distance of the player.
bool nobodyNear(MatchPlayer *p, int32_t distance)
{
    int32_t d = TEAM_FAR;
    TEAM_nearestWithDistance(MATCH_getPlayerIntPosition(p), p->team->opponent, TEAM_NO_ID, &d);
    return d > distance;
}

bool inPlayPhase(uint32_t phase)
{
    return phase == 1 || phase == 2 || phase == 3 || phase == 5 || phase == PHASE_IN_PLAY;
}

} // namespace

int32_t PLAYER_checkJostle(MatchPlayer *a, MatchPlayer *b)
{
    const MatchStateBlock *s = AI_getState();
    if (!a || !b || a->team == b->team || !inPlayPhase(s->phase) || !b->actor)
        return 0;
    if (s->phase != PHASE_IN_PLAY)
        return 0;
    const MatchBall *ball = MATCH_getBall();
    if (!moving(b) || b->state == PS_RUN_ON || b->team->passReceiver == b || ball->owner != b ||
        s->possessionTicks < kLeanHeld)
        return 0;
    if (PLAYER_distanceTo(a, b) > kLeanReach)
        return 0;
    int32_t travel = ANIM_getTravelHeading(b->actor);
    int32_t toA = PLAYER_headingTo(b, a);
    int32_t off = std::abs(FX_wrapHeading(travel - toA));
    if (off < kLeanNear || off > kLeanFar)
        return 0;
    ANIM_setFlags(b->actor, FX_wrapHeading(travel - toA) > 0 ? ANIMFLAG_LEAN_POSITIVE : ANIMFLAG_LEAN_NEGATIVE);
    return 1;
}

void PLAYER_clearJostle(MatchPlayer *p)
{
    if (!p->actor)
        return;
    ANIM_clearFlags(p->actor, ANIMFLAG_LEANS);
    if ((!moving(p) || p->state == PS_GREET) && ANIM_isActing(p->actor))
        ANIM_stop(p->actor);
}

void PLAYER_updateJostle(MatchPlayer *p)
{
    if (leans(p) && nobodyNear(p, kLeanGone))
        PLAYER_clearJostle(p);
    bool inPlay = AI_getState()->phase == PHASE_IN_PLAY;
    MatchTeam *o = p->team->opponent;
    for (uint32_t i = 0; i < o->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *q = o->players[i];
        if (leans(q)) {
            if (nobodyNear(q, kLeanGone))
                PLAYER_clearJostle(q);
            continue;
        }
        if (q->position == 0)
            continue;
        // Out of play no lean starts (PLAYER_checkJostle refuses every
        // phase but play, asking nothing), so only the leans above are let go.
        if (inPlay && moving(q) && PLAYER_distanceToBall(q) <= kNearBall && PLAYER_checkJostle(q, p))
            return;
    }
}
