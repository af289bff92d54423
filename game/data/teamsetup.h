// The two teams' match set-ups (0 home, 1 away): each team's database record,
// its team sheet, its squad's player and status records, and the words the
// referee reads. Filled before the match; until the club database exists
// they come from the teams file "data\teams.bin" (ours, little-endian).
#pragma once

#include "game/match/team.h"

#include <cstddef>
#include <cstdint>

// Byte offsets of a squad player's database record the match reads.
enum : int32_t {
    PLAYERREC_ID = 0,          // u16
    PLAYERREC_PROFILE = 15,
    PLAYERREC_SCENE = 24,      // u16, read by the scene actor table
    PLAYERREC_CLASS = 26,      // position class 0..18
    PLAYERREC_ATTRIBUTES = 32, // twelve attribute bytes 0..6
    PLAYERREC_RATING = 44,
    PLAYERREC_BYTES = 48,
};
// A squad player's status record: byte 11 non-zero while he is injured.
constexpr int32_t STATUSREC_INJURY = 11;
constexpr int32_t STATUSREC_BYTES = 12;
// The team's database record: its id, and byte 207 its formation code.
constexpr int32_t TEAMREC_FORMATION = 207;
constexpr int32_t TEAMREC_BYTES = 208;

struct TeamSetup {
    const uint8_t *teamRecord;
    uint8_t *sheet; // TEAM_SHEET_BYTES
    const uint8_t *squadPlayers[MATCH_SQUAD];
    const uint8_t *squadStatus[MATCH_SQUAD];
    uint32_t squadCount; // 0..22, never below onPitch once clamped
    uint32_t onPitch;    // 0..11
    uint32_t style;      // 0..2 once clamped
    uint32_t firstLegGoals;
    int32_t trailerThreshold; // negative: not used
    int32_t levelThreshold;
    int32_t leaderThreshold;
    uint32_t continueOnLevel;
    uint32_t shootoutOnWin;
};

TeamSetup *TEAMSETUP_get(uint32_t side);
// Both set-ups empty (no squad).
void TEAMSETUP_clear();

// The teams file. Layout (little-endian): "ZTMS", u16 version 1, u16 team
// count 1..32; per team: u16 id, u8 formation code 0..14, u8 squad size
// 16..22, u8 name length 1..31 and the name; three tactic sets of 14 bytes
// (keepers 0..1, defenders, midfielders, attackers 0..5 each and 11 at most
// together, goalkeeper flag, three line rows, mentality 0..4, five settings
// bytes); nine u16 taker ids; per player 20 bytes (u16 id, class 0..18,
// rating, profile byte, injured 0..1, u16 scene word, twelve skills 0..6).
// Then the data-file CRC trailer (0, "cRC", CRC-16 as a u32).
constexpr int32_t TEAMS_VERSION = 1;
constexpr int32_t TEAMS_MAX = 32;
constexpr int32_t TEAMS_MIN_SQUAD = 16;
constexpr int32_t TEAMS_NAME = 31;
constexpr int32_t TEAMS_SETS = 3;
constexpr int32_t TEAMS_TAKERS = 9;

struct TeamsFileSet {
    uint8_t descriptor[4];
    uint8_t keeperFlag;
    uint8_t rows[3];
    uint8_t mentality;
    uint8_t settings[5];
};

struct TeamsFilePlayer {
    uint16_t id;
    uint8_t positionClass;
    uint8_t rating;
    uint8_t profile;
    uint8_t injured;
    uint16_t sceneWord;
    uint8_t skills[TEAM_SKILLS];
};

struct TeamsFileTeam {
    uint16_t id;
    uint8_t formationCode;
    uint8_t squadSize;
    char name[TEAMS_NAME + 1];
    TeamsFileSet sets[TEAMS_SETS];
    uint16_t takers[TEAMS_TAKERS];
    TeamsFilePlayer players[MATCH_SQUAD];
};

struct TeamsFile {
    int32_t count;
    TeamsFileTeam teams[TEAMS_MAX];
};

// Reads a whole teams file: 1, or 0 with the reason in error (nothing in out
// is to be used then).
int32_t TEAMS_parse(const uint8_t *data, size_t size, TeamsFile *out, char *error, size_t errorSize);

// Builds side's set-up from a team of the file: the records the match reads,
// the sheet with its three tactic sets (lanes used by the descriptors, set
// 0's lanes holding the squad in order), eleven on the pitch, thresholds -1.
void TEAMSETUP_fromTeam(uint32_t side, const TeamsFileTeam *team);
// Loads the file's bytes and builds both sides from teams home and away
// (indices in the file): 1, or 0 with the reason (the set-ups unchanged).
int32_t TEAMSETUP_load(const uint8_t *data, size_t size, uint32_t home, uint32_t away, char *error,
                       size_t errorSize);
// Before a match without set-ups: the install folder's "data\teams.bin",
// its first two teams; without one both set-ups stay empty. 1 when loaded.
int32_t TEAMSETUP_loadDefault();
