// Player statistics of a competition (the statistics table, 16-byte records
// keyed by player id) and their packed save block.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t KVDB_MAXGOALS = 2047;
constexpr uint8_t KVDB_MAXCARDS = 15;
constexpr uint8_t KVDB_OUT = 7; // suspension: out for the rest of the competition

// The expanded statistics record.
struct KvdbStatsRecord {
    uint16_t playerId;
    uint16_t teamId;
    uint16_t goals;
    uint8_t disciplinePoints; // yellow cards + 2 x red cards
    uint8_t yellowCards;
    uint8_t redCards;
    uint8_t isOut;
    uint8_t suspension;
    uint8_t injury;
    uint8_t form;
    uint8_t spare;
};
static_assert(sizeof(KvdbStatsRecord) == 14, "a statistics record is 14 bytes");
static_assert(offsetof(KvdbStatsRecord, injury) == 11, "the match reads the injury at 11");

// The index of the player's record with it expanded, or -1 with a zeroed
// record carrying the id. The mode changes nothing.
int32_t KVDB_getStats(KvdbStatsRecord *stats, int32_t playerId, int32_t mode);
// Stores a record (index -1: the player has none yet); a record without
// data deletes the player's. 1 when stored or deleted, 0 when nothing was
// stored (no data and no record, table full, index not the player's).
int32_t KVDB_storeStats(const KvdbStatsRecord *stats, int32_t playerId, int32_t index, int32_t mark);
// Writes record index of the statistics table from the expanded record,
// clamped, without the data test (the record keeps its slot).
void KVDB_writeStats(int32_t index, const KvdbStatsRecord *stats, uint32_t playerId, uint32_t mark);
void KVDB_setStatsTeam(int32_t playerId, int32_t teamId);
// 1 when removed, -1 when he had none.
int32_t KVDB_removeStats(int32_t playerId);
// Sorts the player list by id and deletes the records of players not in it: the count removed.
int32_t KVDB_pruneStats();
void KVDB_carryRedCards();
void KVDB_dropTeamlessStats();
// Kind 3 fills the player list with every statistics player by goals, kind
// 4 by discipline points, most first; other kinds do nothing.
void KVDB_rankStats(int32_t kind);

// The packed block of the team list's statistics: its size (2, 6 a team, 4
// an entry); the save and the load return it rounded up to 4. All are 0
// while the statistics table is absent. The load takes the block's length
// and refuses (table emptied, reported, 0) a head naming another team than
// the team list's or a block that runs past its length.
int32_t KVDB_getStatsBlockSize();
int32_t KVDB_saveStatsBlock(uint8_t *buffer);
int32_t KVDB_loadStatsBlock(const uint8_t *buffer, int32_t length);
// The block read as the load would, against its own count word, without
// changing anything: its length rounded up to 4 (0 while the statistics
// table is absent), or -1, reported, for a block that runs past its length,
// names a team the image does not hold or has more records than the
// table's room.
int32_t KVDB_checkStatsBlock(const uint8_t *buffer, int32_t length);

// The statistics sorts' key of a player id for a kind.
int32_t KVDB_statsSortKey(uint32_t playerId, int32_t kind);
