// The competition script interpreter: each opcode stores one value of the
// competition's stage, groups or flags; a run builds one stage.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Runs from word start of the script until STAGE_END or TMSL_END and returns
// the index after the terminator (also left in the competition's cursor).
uint32_t TOURN_runScript(CompetitionRecord *comp, const uint32_t *script, uint32_t start);
// Clears the stage block first, then the same: the next stage from the cursor.
void TOURN_runStageScript(CompetitionRecord *comp, const uint32_t *script, uint32_t start);
