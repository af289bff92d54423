// The team sheet: a team's line-up, its three tactic sets and its named
// takers, 424 bytes. The club database builds and stores it, the team
// screens edit it, peers exchange it whole and the match plays from it (by
// the byte offsets of team.h), so its layout is fixed.
#pragma once

#include "game/match/team.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t SHEET_SETCOUNT = 3;
constexpr int32_t SHEET_SLOTS = 16;
constexpr int32_t SHEET_TAKERCOUNT = 9;
constexpr int32_t SHEET_LEFTOUT = 16;

// A slot (lane) of a tactic set: 0 the goalkeeper, 1-5 the defence, 6-10 the
// midfield, 11-15 the attack.
struct LaneEntry {
    uint8_t used;
    uint8_t spot;     // the formation's position id, 0-35
    uint8_t position; // the position class a player standing there has, 0-18
    uint8_t spare;
    uint16_t playerId; // a database id in a stored sheet, a squad index once converted
};

struct TacticSet {
    uint8_t style; // 0-4
    uint8_t setting1;
    uint8_t setting2;
    uint8_t setting3;
    uint8_t setting4;
    uint8_t lineCounts[4]; // goalkeepers, defenders, midfielders, attackers
    uint8_t hasKeeper;
    uint8_t lineShapes[3]; // rows of the defence, midfield and attack tables
    uint8_t units[6];      // the lines' units, then the two bridge units; 255 none
    uint8_t spare;
    LaneEntry slots[SHEET_SLOTS];
    uint32_t mentality; // 0-4, 2 normal
};

struct TeamSheet {
    uint16_t teamId;
    uint8_t converted; // 0 in a stored sheet
    uint8_t lineupSize;
    uint8_t activeSet;
    uint8_t sheetFlag;
    uint8_t option1;
    uint8_t option2;
    uint8_t option3;
    uint8_t spareOption;
    uint8_t option4;
    uint8_t spare;
    TacticSet tacticSets[SHEET_SETCOUNT];
    uint16_t takers[SHEET_TAKERCOUNT];
    uint16_t leftOut[SHEET_LEFTOUT]; // players not in the match squad
    uint8_t padding[2];
};

static_assert(sizeof(LaneEntry) == LANE_BYTES, "a lane is 6 bytes");
static_assert(sizeof(TacticSet) == SHEET_SET_BYTES, "a tactic set is 120 bytes");
static_assert(sizeof(TeamSheet) == TEAM_SHEET_BYTES, "a team sheet is 424 bytes");
static_assert(offsetof(TeamSheet, converted) == SHEET_CONVERTED, "the converted flag is byte 2");
static_assert(offsetof(TeamSheet, lineupSize) == SHEET_FORMATION_COUNT, "the formation's size is byte 3");
static_assert(offsetof(TeamSheet, activeSet) == SHEET_ACTIVE_SET, "the active set is byte 4");
static_assert(offsetof(TeamSheet, tacticSets) == SHEET_SETS, "the tactic sets start at 12");
static_assert(offsetof(TeamSheet, takers) == SHEET_TAKERS, "the takers start at 372");
static_assert(offsetof(TeamSheet, leftOut) == 390, "the left-out players start at 390");
static_assert(offsetof(TacticSet, lineCounts) == SET_DESCRIPTOR, "the count descriptor is at 5");
static_assert(offsetof(TacticSet, hasKeeper) == SET_KEEPER_FLAG, "the goalkeeper flag is at 9");
static_assert(offsetof(TacticSet, lineShapes) == SET_ROWS, "the line rows are at 10");
static_assert(offsetof(TacticSet, units) == SET_UNITS, "the units are at 13");
static_assert(offsetof(TacticSet, slots) == SET_LANES, "the lanes are at 20");
static_assert(offsetof(TacticSet, mentality) == SET_MENTALITY, "the mentality is at 116");
