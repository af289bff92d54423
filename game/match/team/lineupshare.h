// What the line-up's files share: the sheet's sets and lanes, seating a
// squad player in a slot, and the roles tactic set 0 gives.
#pragma once

#include "game/match/team/lineup.h"

#include <cstdint>

struct MatchTeamSetup;

uint8_t *LINEUP_setOf(uint8_t *sheet, uint32_t set);
uint8_t *LINEUP_laneOf(uint8_t *set, uint32_t lane);
uint32_t LINEUP_lanePlayer(const uint8_t *lane);
void LINEUP_setLanePlayer(uint8_t *lane, uint32_t player);
// 0 for lane 0, 1 for the defence's lanes, 2 the midfield's, 3 the attack's.
uint32_t LINEUP_roleClassOf(uint32_t lane);
const MatchTeamSetup *LINEUP_setupOf(const MatchTeam *team);
// The slot's player becomes the squad player: his index, records and rows.
void LINEUP_seatPlayer(MatchTeam *team, uint32_t slot, uint32_t squadIndex);
// The slot's line-up entries (now, next, requested) all become the index.
void LINEUP_setEntries(MatchTeam *team, uint32_t slot, uint32_t squadIndex);
// Each player on the pitch whose squad index stands on a used lane of set 0
// takes that lane's position id as his role.
void LINEUP_setRoles(MatchTeam *team);
// The statistics row of a squad index.
uint8_t LINEUP_statusOf(const MatchTeam *team, uint32_t squadIndex);
