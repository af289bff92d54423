// What the team AI's files share: the team's frame along the pitch (z
// measured toward the goal it attacks), the thirds, the ball's landing
// point, and the availability of a player for its searches.
#pragma once

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

#include <cstdint>
#include <cstdlib>

// +1 for a team that attacks positive z, -1 for the other.
inline int32_t TEAMAI_dir(const MatchTeam *team)
{
    return team->side == 1 ? -1 : 1;
}

// z toward the attacked goal: -half length at the team's own goal line.
inline int32_t TEAMAI_along(const MatchTeam *team, int32_t z)
{
    return z * TEAMAI_dir(team);
}

inline int32_t TEAMAI_ownGoalLine(const MatchTeam *team)
{
    return -TEAMAI_dir(team) * PITCH_get()->halfLength;
}

// The lines at length / 6 from the centre that bound the thirds.
inline int32_t TEAMAI_thirdLine()
{
    return PITCH_get()->length / 6;
}

inline bool TEAMAI_inDefendingThird(const MatchTeam *team, int32_t z)
{
    return TEAMAI_along(team, z) < -TEAMAI_thirdLine();
}

inline bool TEAMAI_inAttackingThird(const MatchTeam *team, int32_t z)
{
    return TEAMAI_along(team, z) > TEAMAI_thirdLine();
}

inline bool TEAMAI_inOwnHalf(const MatchTeam *team, int32_t z)
{
    return TEAMAI_along(team, z) < 0;
}

// On the pitch and not out of play.
inline bool TEAMAI_available(const MatchPlayer *p)
{
    return !(p->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH));
}

inline uint32_t TEAMAI_count(const MatchTeam *team)
{
    return team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : (uint32_t)MATCH_TEAM_PLAYERS;
}

// Where the ball comes down: its bounce point, the ground point once it
// rolls.
inline GamePoint TEAMAI_groundPoint()
{
    const GamePoint &b = MATCH_getBall()->bouncePoint;
    return {b.x, 0, b.z};
}

inline int32_t TEAMAI_octTo(MatchPlayer *p, const GamePoint &point)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(p);
    return FX_octDistance(point.x - at->x, point.z - at->z);
}

// A team's breakthrough note is its breakawayRunner.
bool TEAMAI_freeRun(MatchPlayer *player);
