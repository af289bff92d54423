// Movement and steering as the AI module and the team records call them:
// the players' animation speeds for their team's level, the movement
// countdown the tick runs down, and the ball-relative measures.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

void PLAYER_initAnimSpeeds(MatchPlayer *player);
// The movement module's countdown, in ticks.
int32_t *MOVE_getCountdown();
// Octagonal distance from the player to the ball.
int32_t PLAYER_distanceToBall(MatchPlayer *player);
// The player's heading to the ball.
int32_t PLAYER_headingToBall(MatchPlayer *player);
// The speed (16.16) of the player's actor.
int32_t PLAYER_getSpeed(MatchPlayer *player);
// Run when the player takes the ball: calls him offside when he is marked.
void PLAYER_checkOffside(MatchPlayer *player);
// The point kept onside for the player.
void PLAYER_onsidePoint(MatchPlayer *player, const GamePoint *point, GamePoint *out);
