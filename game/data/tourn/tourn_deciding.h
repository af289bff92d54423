// The competition's words in the match's side records: which result thresholds
// decide the match, and the side bits a competition clears.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// The three thresholds of both sides (trailer's, level, leader's) from the
// cup type, the current fixture's place in its group and the round.
void TOURN_setDecidingMatchWords(TournamentRecord *cup);
void TOURN_clearSideFlags(TournamentRecord *cup);
