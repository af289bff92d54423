// The position predicates of the commentary: side 0 attacks toward +z, the
// thirds' lines lie at a sixth of the pitch length either side of centre.
#include "game/audio/comm/commwhere.h"

#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

namespace {

// Answers where a player stands from his whole-number z and his team's side, mirroring the tests
// for side 1. A null player gives 0 in each predicate, and those that need a side also give 0
// without a team. goalPredicted reads the ball's predicted path instead.
int32_t sideOf(const MatchPlayer *p)
{
    return (int32_t)(p->team->side & 1);
}

int32_t zOf(const MatchPlayer *p)
{
    return MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(p))->z;
}

int32_t third()
{
    return PITCH_get()->length / 6;
}

} // namespace

int32_t inAttackingThird(const MatchPlayer *p)
{
    if (!p || !p->team)
        return 0;
    int32_t z = zOf(p), t = third();
    // With a length of 600 the line is at 100: z = 100 counts as inside for side 0, but z = -100
    // is still the middle third for side 1.
    return sideOf(p) == 0 ? z >= t : z < -t;
}

int32_t inOwnThird(const MatchPlayer *p)
{
    if (!p || !p->team)
        return 0;
    int32_t z = zOf(p), t = third();
    return sideOf(p) == 0 ? z < -t : z >= t;
}

int32_t inOwnHalf(const MatchPlayer *p)
{
    if (!p || !p->team)
        return 0;
    int32_t z = zOf(p);
    return sideOf(p) == 0 ? z < 0 : z >= 0;
}

int32_t inPenaltyArea(const MatchPlayer *p)
{
    return p && PITCH_inPenaltyArea(MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(p)));
}

int32_t isKeeper(const MatchPlayer *p)
{
    return p && p->position == 0;
}

int32_t goalPredicted(int32_t g)
{
    const MatchBall *b = MATCH_getBall();
    int32_t t = b->path.tickGoal;
    // A negative tick means that no goal is predicted.
    if (t < 0)
        return 0;
    // The path is looked up by ticks from now, hence the subtraction; a negative slot also answers
    // no.
    int32_t slot = BALL_predictIndex(&b->path, t - b->ticksPlayed);
    return slot >= 0 && (b->path.slots[slot].z > 0) == (g == 1);
}
