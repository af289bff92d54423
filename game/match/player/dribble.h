// The ball carrier's geometry: whether the ball lies ahead of his run,
// following a rolling ball, a user's steer heading turned along the lines at
// the pitch's edges, and the points of a shielding turn.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

int32_t PLAYER_isBallAheadOfRun(MatchPlayer *player);
// To the point; a ball rolling on ahead more than 80 away is slowed to
// 0.8 x his speed so that he catches up.
void PLAYER_followBall(MatchPlayer *player, const GamePoint *point);
// The steer heading h (-512..511) near a touchline or goal line, for the
// ball's position: turned to run along the line.
int32_t PLAYER_edgeSteerHeading(MatchPlayer *player, const GamePoint *ball, int32_t h);
// For turning animation 175 or 176: the turn heading and the ball's point at
// its event A, and where it leaves the player; 0 without those frames.
int32_t PLAYER_shieldTurnPoints(MatchPlayer *player, int32_t animation, int32_t *turnHeading, GamePoint *ballPoint,
                                GamePoint *endPoint);
