// Squads and tactics: a team's sheet built from the database, completed by
// the formation model where the stored line-up no longer fits the squad,
// checked after the team screens edited it, and stored as the team's
// edited-squad record (table 6).
#pragma once

#include "game/match/teamsheet.h"

#include <cstdint>

constexpr int32_t KVDB_SQUADLINEUP = 11;
constexpr int32_t KVDB_SMALLLINEUP = 5;
constexpr int32_t KVDB_CLUBSQUAD = 16;     // players in a club's match squad
constexpr int32_t KVDB_NATIONALSQUAD = 22; // and in a national team's
constexpr int32_t KVDB_SQUADTEAMS = 2048;  // team ids an edited squad can key

// Builds the team's sheet: 1, or 0 for a team the image does not hold (the
// sheet is then untouched). smallSide limits a stored squad's line-up to 5
// and leaves takers 0, 1 and 4-8 to the match.
int32_t KVDB_getSquad(TeamSheet *sheet, int32_t teamId, int32_t smallSide);
// KVDB_getSquad, then the tactic set (0-2) made active when it succeeded.
int32_t KVDB_getSquadWithSet(TeamSheet *sheet, int32_t teamId, int32_t smallSide, int32_t setIndex);
// Brings an edited sheet's active set within its fields' ranges, lays out the
// lines whose counts no longer match their slots and chooses the takers
// again: 1, or 0 for an unknown team.
int32_t KVDB_clampSquad(TeamSheet *sheet, int32_t teamId);
// Checks the sheet (KVDB_clampSquad) and stores it as the team's edited
// squad: 1, or 0 for an unknown team, a team id of 2048 or more, or a full
// table 6.
int32_t KVDB_storeSquad(TeamSheet *sheet, int32_t teamId);
// The tactic set is made active first; it stays so only when stored.
int32_t KVDB_storeSquadWithSet(TeamSheet *sheet, int32_t teamId, int32_t setIndex);
// 1 when the player stands in tactic set 0's line-up; else 0 when he is left
// out, suspended, out for the competition or injured; else 1.
int32_t KVDB_isSelectable(int32_t playerId, const TeamSheet *sheet);
