// The computer's choices on the ball: the carrier's decision each step, a
// goalkeeper's or taker's distribution, the first-time kick of a ball met on
// the run, whether to run onto a loose ball, a one-touch kick of a high
// ball, the heading past a challenger, whether a player has a free run at
// goal, and the open space a supporting player runs into.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// 1 when the step's decision ends the carrier's step (a kick was planned).
int32_t DECIDE_onBall(MatchPlayer *player);
void DECIDE_distribute(MatchPlayer *player, int32_t asKeeper);
// 1 when the ball's meeting is more than 25 ticks away.
int32_t DECIDE_firstTimeAI(MatchPlayer *player);
int32_t DECIDE_shouldRunOnto(MatchPlayer *player);
// 1 when a kick was filled for a ball met at the height.
int32_t DECIDE_oneTouch(MatchPlayer *player, int32_t height);
int32_t DECIDE_headingPastChallenger(MatchPlayer *player);

// 1 when the player is nearer the attacked penalty spot than every
// opponent; out the vector to the centre of the attacked goal line.
int32_t DECIDE_breakaway(MatchPlayer *player, GamePoint *out);
// The open space a player runs into between two markers (either may be
// null), within the distance.
void DECIDE_spaceTarget(MatchPlayer *player, MatchPlayer *markerA, MatchPlayer *markerB, int32_t distance,
                        GamePoint *out);
