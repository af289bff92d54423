// Saving a cup into the module's save block and rebuilding it from there by
// building it again from its set-up and replaying the recorded rounds.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Fills the module's block (the extra block, the caller's settings record,
// at its position) and copies it out when copyOut is 1: KVTM_SAVE.
int32_t TOURN_saveCup(TournamentRecord *cup, uint8_t *out, const uint8_t *extra, int32_t extraLength,
                      int32_t copyOut);
// Rebuilds the cup from the given block (fromBuffer 1: a saved game) or from
// the module's own (0: back from a user match, voidMatch when it was
// abandoned): 1, or -2 with the cup, the tables and the block unchanged when
// the block is refused.
int32_t TOURN_loadCup(TournamentRecord *cup, const uint8_t *buffer, uint8_t *extraOut, int32_t extraLength,
                      int32_t fromBuffer, int32_t voidMatch);
void TOURN_prepareSave(TournamentRecord *cup);
void TOURN_replaySaved(TournamentRecord *cup);
// 1 when a block of length bytes can be restored, else -2 (reported).
int32_t TOURN_checkSaveBlock(const uint8_t *block, int32_t length);
// Set by the first save, never cleared.
int32_t TOURN_hasSavedCup();
