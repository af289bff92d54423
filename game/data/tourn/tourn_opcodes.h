// The competition script language's opcodes: one table of names and operand
// kinds that the interpreter, the script compiler and its disassembler share.
// No engine dependency: the compiler runs at build time.
#pragma once

#include <cstdint>

constexpr int32_t TMSL_OPCODES = 56;

enum TmslOpcode : uint32_t {
    TMSL_CREATE = 0,
    TMSL_STAGE_TYPE = 1,
    TMSL_STAGE_AMNT = 2,
    TMSL_PLAYOFF_TREE_SIZE = 3,
    TMSL_GROUP_AMNT = 4,
    TMSL_GROUP_TEAM_AMNT = 5,
    TMSL_SCHEDULE = 6,
    TMSL_SCHEDULE_TYPE = 7,
    TMSL_MATCH_PLAY_TYPE = 8,
    TMSL_POINTS_WIN = 9,
    TMSL_POINTS_LOSE = 10,
    TMSL_POINTS_DRAW = 11,
    TMSL_ADVANCE_RULE1 = 12,
    TMSL_TIEBREAKER_RULE1 = 20,
    TMSL_INGAME_TIEBREAKER_RULE1 = 26,
    TMSL_QUALIFY_RULE1 = 27,
    TMSL_ADVANCE_TEAMS_INTO = 32,
    TMSL_TEAMID_SOURCE = 33,
    TMSL_TEAMID_DB_REQUEST = 34,
    TMSL_TEAM_MATCHNUM = 35,
    TMSL_TEAMID_DB_ELIM_REQUEST = 36,
    TMSL_TEAM_SET_STORAGE = 37,
    TMSL_TEAM_GET_STORAGE = 38,
    TMSL_SEED_QUALIFIER = 39,
    TMSL_STAGE_END = 40,
    TMSL_END = 41,
    TMSL_RETURN_FRONTEND = 42,
    TMSL_RETURN_FRONTEND_NO_USERS = 43,
    TMSL_RETURN_FRONTEND_USERS_ELIMINATED = 44,
    TMSL_NAME_STAGE = 45,
    TMSL_NAME_GROUP = 46,
    TMSL_PLAYOFF_ROUND = 47,
    TMSL_ADVANCE_BEST_RUNNER = 48,
    TMSL_INIT_ROUND1 = 49,
    TMSL_GAVP_START_ROUND1 = 50,
    TMSL_INIT_ROUND2 = 51,
    TMSL_GAVP_START_ROUND2 = 52,
    TMSL_CARRY_FORWARD_STATS = 53,
    TMSL_USE_GROUP_PLAYTYPE = 54,
    TMSL_COPY_INTER_ZONE_TEAM = 55,
};

// The shared operand codes.
constexpr uint32_t TMSL_STAGE_BASE = 68;  // stage 0..20
constexpr uint32_t TMSL_GROUP_BASE = 89;  // group or tie 0..48
constexpr uint32_t TMSL_PLACE_BASE = 13;  // place 1 is code 14
constexpr uint32_t TMSL_OUT = 49;         // advance into no named group
constexpr uint32_t TMSL_KIND3 = 11;
constexpr uint32_t TMSL_KIND2 = 13;
constexpr uint32_t TMSL_TREE_BASE = 60;   // 60..64: trees of 2..32 teams
constexpr uint32_t TMSL_ROUND_R32 = 54;
constexpr uint32_t TMSL_ROUND_R16 = 55;
constexpr uint32_t TMSL_ROUND_QF = 56;
constexpr uint32_t TMSL_ROUND_SF = 57;
constexpr uint32_t TMSL_ROUND_F = 59;
constexpr uint32_t TMSL_SCHEDULE_TABLES = 50;
constexpr uint32_t TMSL_SCHEDULE_ROUND_ROBIN = 51;

// How an operand is written in the text and which values it takes.
enum TmslOperandKind : uint8_t {
    TMSL_BYTE,     // 0..255
    TMSL_HALF,     // 0..65535
    TMSL_WORD,     // any 32-bit value
    TMSL_SELECTOR, // STAGE n, GROUP n, or the kinds 11 and 13
    TMSL_PLACE,    // PLACE n: 14..45
    TMSL_TARGET,   // GROUP n or OUT
    TMSL_TREE,     // TREE n: 60..64
    TMSL_ROUND,    // ROUND R32|R16|QF|SF|F: 53..59
    TMSL_TABLE,    // a schedule table's name
    TMSL_STAGES,   // a stage count, 1..21
};

// Rule families: the first opcode, how many slots.
enum TmslFamily : uint8_t { TMSL_NO_FAMILY, TMSL_ADVANCE, TMSL_TIEBREAK, TMSL_INGAME, TMSL_QUALIFY };

struct TmslOpcodeInfo {
    const char *name;
    uint8_t operandCount;
    TmslOperandKind operands[2];
    TmslFamily family;
};

extern const TmslOpcodeInfo TMSL_opcodeTable[TMSL_OPCODES];

// The slots of a rule family (8, 6, 5, 5), 0 for none.
int32_t TMSL_familySlots(TmslFamily family);
