// Interim on-ball choices: a computer carrier runs with the ball toward the
// goal he attacks and never kicks; a distribution, a first-time kick and a
// one-touch kick are never chosen, nor a run onto a loose ball; the heading
// past a challenger is the heading to the attacked goal; a free run is the
// plain breakaway test, and a supporting player's open space is where he
// stands. The kicks work (on-ball
// option scoring and decision rules) replaces this file.
#include "game/match/player/decide.h"

#include "game/match/ball/ball.h"
#include "engine/math/fix.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"

int32_t DECIDE_breakaway(MatchPlayer *p, GamePoint *out)
{
    const MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    const GamePoint *at = MATCH_getPlayerIntPosition(p);
    const PitchGeometry *pitch = PITCH_get();
    int32_t attacked = t->side == 1 ? -pitch->halfLength : pitch->halfLength;
    if ((b->owner && b->owner != p) || (attacked > 0) != (at->z > 0))
        return 0;
    *out = {-at->x, 0, attacked - at->z};
    const GamePoint &spot = pitch->penaltySpots[t->side == 1 ? 0 : 1];
    int32_t own = FX_octDistance(spot.x - at->x, spot.z - at->z);
    for (uint32_t i = 0; i < t->opponent->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        const GamePoint *q = MATCH_getPlayerIntPosition(t->opponent->players[i]);
        if (FX_octDistance(spot.x - q->x, spot.z - q->z) < own)
            return 0;
    }
    return 1;
}

void DECIDE_spaceTarget(MatchPlayer *p, MatchPlayer *markerA, MatchPlayer *markerB, int32_t distance, GamePoint *out)
{
    (void)markerA;
    (void)markerB;
    (void)distance;
    *out = *MATCH_getPlayerIntPosition(p);
}

namespace {

constexpr int32_t kRunLength = 24;

int32_t headingToGoal(MatchPlayer *p)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(p);
    const PitchGeometry *pitch = PITCH_get();
    int32_t goal = p->team->side == 1 ? -pitch->halfLength : pitch->halfLength;
    return FIX_atan2(-at->x, goal - at->z);
}

} // namespace

int32_t DECIDE_onBall(MatchPlayer *p)
{
    int32_t v[4];
    PLAYER_scaledVelocity(p, kRunLength, headingToGoal(p), v);
    DribbleState *d = PLAYER_getDribbleState();
    d->length = v[0];
    d->dx = v[1];
    d->dz = v[2];
    d->heading = v[3];
    return 0;
}

void DECIDE_distribute(MatchPlayer *p, int32_t asKeeper)
{
    (void)asKeeper;
    DECIDE_onBall(p);
}

int32_t DECIDE_firstTimeAI(MatchPlayer *p)
{
    (void)p;
    return 0;
}

int32_t DECIDE_shouldRunOnto(MatchPlayer *p)
{
    (void)p;
    return 0;
}

int32_t DECIDE_oneTouch(MatchPlayer *p, int32_t height)
{
    (void)p;
    (void)height;
    return 0;
}

int32_t DECIDE_headingPastChallenger(MatchPlayer *p)
{
    return headingToGoal(p);
}
