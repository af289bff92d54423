// Where a player or the ball stands, as every commentary routine and the
// match audio cues ask it: thirds and halves by the team's side, the
// goalkeeper, a predicted goal and the ball's apex.
#pragma once

#include <cstdint>

struct MatchPlayer;

int32_t inAttackingThird(const MatchPlayer *p);
int32_t inOwnThird(const MatchPlayer *p);
int32_t inOwnHalf(const MatchPlayer *p);
int32_t inPenaltyArea(const MatchPlayer *p);
int32_t isKeeper(const MatchPlayer *p);
// The ball's predicted entry into goal g (1 at positive z) lies ahead.
int32_t goalPredicted(int32_t g);
