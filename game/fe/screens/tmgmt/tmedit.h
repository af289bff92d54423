// The team edit record: the sheet the team-management screens change, as
// loaded (to compare against) and as edited, for a database team in the
// front end or for one side of the running match. One exists at a time.
#pragma once

#include "game/match/teamsheet.h"

#include <cstdint>

constexpr int32_t TMEDIT_FORMATIONWORDS = 8;

struct TeamEditRecord {
    uint32_t team; // the database team id, or the match side 0/1
    uint32_t tacticSet;
    TeamSheet loaded;
    TeamSheet working;
    // Per tactic set its four line counts, the number 3 and three words unused.
    uint32_t formations[SHEET_SETCOUNT][TMEDIT_FORMATIONWORDS];
    uint32_t endWords[SHEET_SETCOUNT]; // each set's closing word
    uint32_t inMatch;
    uint32_t lastFormationSum;
};

// A fresh record for the mode (an earlier one is freed); null when none
// could be had.
TeamEditRecord *TMEDIT_create(uint32_t inMatch);
TeamEditRecord *TMEDIT_get();
void TMEDIT_free();

// Reads the team's (or side's) sheet into both copies; the blocks are
// copied out when given. 0 when there is no record or no such team.
int32_t TMEDIT_load(uint32_t team, uint32_t tacticSet, uint32_t formations[SHEET_SETCOUNT][TMEDIT_FORMATIONWORDS],
                    uint32_t endWords[SHEET_SETCOUNT]);
void TMEDIT_setTacticSet(uint32_t set);
// The working copy into the buffer, clamped (front end) or applied to the
// side and read back (match); the result becomes the working copy.
void TMEDIT_applySheet(TeamSheet *sheet);
// The team list's sheet hook: the working copy as TMEDIT_applySheet leaves it.
TeamSheet *TMEDIT_sheetHook(int32_t team);
// 1 when stored (or applied to the side).
int32_t TMEDIT_store();
// Whether the working copy differs from the loaded one beyond the active
// set; in the front end the table's room after storing it and whether the
// team has its record already (both 0 in a match).
int32_t TMEDIT_changes(int32_t *freeCount, int32_t *hasRecord);
int32_t TMEDIT_reload(uint32_t formations[SHEET_SETCOUNT][TMEDIT_FORMATIONWORDS], uint32_t endWords[SHEET_SETCOUNT]);
void TMEDIT_getTakers(uint32_t out[SHEET_TAKERCOUNT]);
// 0 stored; 1 refused: a second penalty slot for the same player, a
// player not of the side, an index outside 0..8 or no record.
int32_t TMEDIT_setTaker(int32_t index, uint32_t player);
