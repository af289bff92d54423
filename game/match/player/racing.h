// The planned interception of state 778: the step program and approach
// chooser a plan takes, and the approach animation it would play now.
#pragma once

#include "game/match/team.h"

#include <cstdint>

void RACE_chooseProgram(MatchPlayer *player, RacePlan *plan, int32_t tick);
int32_t RACE_chooseAnimation(MatchPlayer *player, const RacePlan *plan);
