// The loose-ball chase's questions: a contest alert read as the step to go
// on in, a user's steering while he chases, and whether a computer chaser
// runs at his chase speed.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// The step the alert sends the chase to (-1 none); kind is the alert's kind
// when it asked him to stop (value 1), else 0.
int32_t CHASE_readAlert(MatchPlayer *player, MatchPlayer *opposingChaser, uint32_t *kind);
// 1 when the user's steer point replaced the target.
int32_t CHASE_userSteer(MatchPlayer *player, GamePoint *target);
int32_t CHASE_shouldSprint(MatchPlayer *player, int32_t shadowing);
