// The script of a cup the user designed (cup types 31 and 32), written from
// the user-cup fields of the cup's set-up.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// 1 when the set-up builds a sound cup, -2 when it is refused (reported):
// a saved game carries the set-up, so its fields are outside input.
int32_t TOURN_checkUserCup(const CupSetup *setup);
// Writes the script into the static buffer and runs its first stage on
// competition 0; a refused set-up gets TMSL_END alone (no stage). 1 or -2.
int32_t TOURN_buildUserScript(TournamentRecord *cup);
// The buffer's words (the last script built).
const uint32_t *TOURN_getUserScript(int32_t *count);
