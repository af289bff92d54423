// Taking a moving ball: whether a volley at goal is on, whether the ball's
// ground meeting can be reached, the body-control animation for the wanted
// direction, a goalkeeper taking the ball, and the contest alert a receiver
// posts on the opponents' chaser.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// The meetings of the ball's path (BALL_timeToEvent kinds): within reach
// from the ground (down through 120), and down through volley height (76).
enum : int32_t { MEET_GROUND = 0, MEET_VOLLEY = 1 };

int32_t PLAYER_canVolley(MatchPlayer *player, const GamePoint *meeting, int32_t ticks);
int32_t PLAYER_canReachBall(MatchPlayer *player);
// Reach at sprint toward the point in n ticks, less the octagonal distance.
int32_t PLAYER_reachMargin(MatchPlayer *player, const GamePoint *point, int32_t ticks);
int32_t PLAYER_chooseBodyControl(MatchPlayer *player);
// The body-control animation for a wanted direction relative to the ball's
// travel.
int32_t PLAYER_bodyControlAnim(int32_t relativeHeading);
void PLAYER_keeperTakesBall(MatchPlayer *player);
// A contest alert of the kind on the opponents' chaser.
void PLAYER_postContest(MatchPlayer *player, uint32_t kind);
