// What the off-ball states share with the rest of the player code: a
// player's formation spot kept onside, the restart holds, a user's targets
// at stoppages, following a marked man, keeping a run off the ball's
// circle, and the set-piece stumble.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

GamePoint PLAYER_formationSpot(MatchPlayer *player);
// 1 with the heading a user's stick or pad points, 0 when it is neutral or
// the player has no controller.
int32_t PLAYER_stickHeading(const MatchPlayer *player, int32_t *heading);
// 1 when the player may go on with his play; 0 while he is held and walks
// to his spot.
int32_t PLAYER_keepRestartPlace(MatchPlayer *player, GamePoint *out);
// A user's target with a neutral stick at a stoppage.
void PLAYER_stoppageTarget(MatchPlayer *player, GamePoint *target);
void PLAYER_followMarked(MatchPlayer *player);
// Keeps the run to target off the near side of the circle (centre, radius).
void PLAYER_roundBall(MatchPlayer *player, const GamePoint *centre, int32_t radius, GamePoint *target);
// Off (0), off-ball play works out the first speed of a player about to
// mark even where the marking step's own speed replaces it; for tests
// that compare the two.
void PLAYER_setMarkingStartShortcut(int32_t on);
// 1 when a player standing in animation 43 or 44 at a free kick or corner
// stumbles.
int32_t PLAYER_stumbleAtSetPiece(MatchPlayer *player);
