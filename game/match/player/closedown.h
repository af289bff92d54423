// Closing down the ball carrier: the challenge threshold, the challenge
// score, the goal-side gap and line a closing-down player keeps, and the
// point he approaches.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// The score a challenge needs now, for a ball point and a row (0..2).
int32_t CLOSE_threshold(MatchPlayer *player, const GamePoint *ball, uint32_t row);
// How good a challenge of the owner would be, for the player's distance d to
// the ball.
int32_t CLOSE_challengeScore(MatchPlayer *player, MatchPlayer *owner, int32_t d);
int32_t CLOSE_goalSideGap(uint32_t row, MatchPlayer *owner);
// The line (holdLine) the player keeps goal-side of the owner.
void CLOSE_initLine(MatchPlayer *player, MatchPlayer *owner, uint32_t row, int32_t d);
// The point to approach, for the heading h from the player's goal centre to
// the ball: 1 when it lies more than 64 away.
int32_t CLOSE_approachPoint(MatchPlayer *player, MatchPlayer *owner, GamePoint *target, int32_t h, int32_t d,
                            int32_t now);
