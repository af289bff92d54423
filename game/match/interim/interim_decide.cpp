// Interim on-ball choices: a free run is the plain breakaway test, and a
// supporting player's open space is where he stands. The kicks work (on-ball
// option scoring and decision rules) replaces this file.
#include "game/match/player/decide.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"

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
