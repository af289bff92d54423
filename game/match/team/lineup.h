// The team sheet turned into a team on the pitch: squad indices for the
// sheet's ids, the active tactic set's players seated in the eleven slots,
// every lane numbered with its formation position, players fitted to
// another set's lanes, the partners the team AI passes to and the set-piece
// takers; and the line-up record through which substitutions, swaps and
// send-offs change who plays.
#pragma once

#include <cstdint>

struct MatchTeam;

constexpr int32_t LINEUP_LANES = 16;
constexpr uint32_t LINEUP_NONE = 255;
constexpr uint16_t LINEUP_NOT_IN_SQUAD = 0xFFFF;
constexpr uint32_t LINEUP_UNLIMITED = 99;

// Sheet and lane layout beyond team.h's offsets.
enum : int32_t {
    LANE_USED = 0,
    LANE_POSITION = 1,
    LANE_CLASS = 2,
    LANE_PLAYER = 4, // u16
    SHEET_TAKER_COUNT = 9,
    TAKER_CORNER_A = 0,
    TAKER_CORNER_B = 1,
    TAKER_FREE_KICK = 2,
    TAKER_PENALTY = 3,
    TAKER_SHOOTOUT = 4, // 4..8 in their order
};

// Fitting modes.
enum : int32_t {
    FIT_REFIT = 0,  // the players on the pitch keep their slots
    FIT_RESEAT = 1, // the current line-up seated anew by preference
    FIT_SQUAD = 2,  // chosen from the whole squad (practice teams)
};

// Refusal reasons of a requested change.
enum : uint32_t {
    CHANGE_NOT_ALLOWED = 1,
    CHANGE_UNDER_WAY = 2,
    CHANGE_MAY_NOT_COME_ON = 3,
    CHANGE_NONE_LEFT = 4,
    CHANGE_OFFENDER = 5,
};

// Kinds of a valid change.
enum : uint32_t {
    CHANGEKIND_EXCHANGE = 1, // neither adds nor removes a substitution
    CHANGEKIND_NEW = 2,
    CHANGEKIND_TAKEN_BACK = 3,
    CHANGEKIND_SWAP_REQUESTS = 4,
    CHANGEKIND_NOTHING = 5,
};

// Who fills each slot now, once the pending changes are carried out, and in
// the working selection.
struct LineupRecord {
    uint8_t current[11];
    uint8_t next[11];
    uint8_t requested[11];
    uint16_t pending;
    uint16_t remaining; // 99: no limit, never counted down
    uint16_t requestedCount;
};

LineupRecord *LINEUP_getRecord(const MatchTeam *team);

// The sheet checked where it is taken (the club database and the team
// screens write it): line rows inside their tables (in practice also none,
// an empty line), the count descriptor what the rows hold, lane positions 0..35 and classes 0..18, the active set
// 0..2. A bad tactic set is reported under the caller's name and becomes a
// 4-4-2 (rows 2, 4, 1) keeping its players; the units are resolved again.
// The number of sets replaced.
int32_t LINEUP_checkSheet(uint8_t *sheet, const char *caller);

void LINEUP_initTeam(MatchTeam *team);
void LINEUP_convertIds(MatchTeam *team);
void LINEUP_setLaneFlags(MatchTeam *team, const uint8_t *descriptor);
void LINEUP_numberLanes(uint8_t *sheet, uint32_t set);
// On one tactic set: the used flags of its lanes from a count descriptor (a
// line of n uses its outer pair from 4, its inner pair from 2 and its centre
// lane when n is odd; lane 0 with a goalkeeper), and the k-th used lane
// numbered with the k-th of its formation's positions in the position order,
// n of them at most.
void LINEUP_flagLanes(uint8_t *set, const uint8_t *descriptor);
void LINEUP_numberSet(uint8_t *set, uint32_t n);
void LINEUP_fitPlayers(MatchTeam *team, int32_t mode);
// The highest-rated squad player not excluded whose position (a class with
// classMode, else a position id) is in the mask: bit n for class or id n.
uint32_t LINEUP_bestCandidate(MatchTeam *team, int32_t classMode, uint64_t mask, const uint8_t *excluded,
                              const uint8_t *positions);
void LINEUP_buildPartners(MatchTeam *team);
void LINEUP_pickTakers(MatchTeam *team);
void LINEUP_pickTakersForSheet(uint8_t *sheet, MatchTeam *team);
void LINEUP_selectTacticSet(MatchTeam *team, uint32_t set);
int32_t LINEUP_applyTeamSheet(uint8_t *sheet, MatchTeam *team);
int32_t LINEUP_getTeamSheet(uint8_t *destination, const MatchTeam *team);
// The same copy of the match side 0 or 1's sheet, for the presentation.
int32_t LINEUP_setTeamSheet(uint8_t *destination, uint32_t side);
// The squad index of the player now in the slot.
uint32_t LINEUP_getCurrent(const MatchTeam *team, uint32_t slot);
uint32_t LINEUP_formationCode(uint32_t code);

// Substitutions and send-offs.
int32_t LINEUP_findPendingChange(uint32_t *team, uint32_t *slot);
int32_t LINEUP_applyPendingChange(MatchTeam *team);
int32_t LINEUP_requestChange(MatchTeam *team, uint32_t a, uint32_t b);
uint32_t LINEUP_checkChange(MatchTeam *team, uint32_t a, uint32_t b, uint32_t *kind);
// Slots are 255 where the player is absent; the category 1..6, or 0 with the
// refusal in reason.
uint32_t LINEUP_classifyPlayer(MatchTeam *team, uint32_t player, uint32_t current, uint32_t requested,
                               uint32_t next, int32_t flag, uint32_t *reason);
int32_t LINEUP_commitRequests(MatchTeam *team);
uint32_t LINEUP_findSubstitute(MatchTeam *team, uint32_t slot);
void LINEUP_removePlayer(MatchTeam *team, uint32_t slot);
