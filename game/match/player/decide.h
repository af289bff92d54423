// The computer's choices on the ball, as team AI asks them: whether a player
// has a free run at goal, and the open space a supporting player runs into.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// 1 when the player is nearer the attacked penalty spot than every
// opponent; out the vector to the centre of the attacked goal line.
int32_t DECIDE_breakaway(MatchPlayer *player, GamePoint *out);
// The open space a player runs into between two markers (either may be
// null), within the distance.
void DECIDE_spaceTarget(MatchPlayer *player, MatchPlayer *markerA, MatchPlayer *markerB, int32_t distance,
                        GamePoint *out);
