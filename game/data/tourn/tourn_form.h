// A team's recent form for the match preview: the points of its last matches
// in the order the competition lists its fixtures.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// The points (3 a win, 1 a draw) of the team's last n matches before
// competition 0's current fixture; -1 when it has played fewer.
int32_t TOURN_getForm(TournamentRecord *cup, int32_t team, int32_t n);
