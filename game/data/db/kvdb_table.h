// The club database's tables: fourteen descriptors (the three image tables,
// the editable tables with their committed copies, the shared id lists) and
// the statistics table kept apart from them, with the operations every
// other part of the database uses: search by key, insertion and deletion in
// key order, commit and undo, saving a table around a temporary change.
#pragma once

#include <cstdint>

// Table numbers; they are part of the change-block format.
enum : int32_t {
    KVDB_LEAGUES = 0,
    KVDB_TEAMS = 1,
    KVDB_PLAYERS = 2,
    KVDB_EDITEDTEAMS = 3,
    KVDB_EDITEDPLAYERS = 4,
    KVDB_TRANSFERS = 5,
    KVDB_SQUADS = 6,
    KVDB_COMMITTEDTEAMS = 7,
    KVDB_COMMITTEDPLAYERS = 8,
    KVDB_COMMITTEDTRANSFERS = 9,
    KVDB_COMMITTEDSQUADS = 10,
    KVDB_LEAGUELIST = 11,
    KVDB_TEAMLIST = 12,
    KVDB_PLAYERLIST = 13,
};
constexpr int32_t KVDB_TABLECOUNT = 14;

// Key rules and record layouts.
enum : uint32_t {
    KVDB_TYPE_LEAGUE = 0,       // bits 0-11 of the referenced league record's first word
    KVDB_TYPE_TEAM = 1,         // u16 at byte 0
    KVDB_TYPE_PLAYER = 2,       // u16 at byte 0
    KVDB_TYPE_EDITEDTEAM = 3,   // u16 at byte 0
    KVDB_TYPE_EDITEDPLAYER = 4, // u16 at byte 0
    KVDB_TYPE_TRANSFER = 5,     // bits 0-15 of the first word; several records per player
    KVDB_TYPE_SQUAD = 6,        // bits 0-10 of the first word (the team id)
    KVDB_TYPE_IDLIST = 7,       // the u16 entry itself
    KVDB_TYPE_STATS = 8,        // u16 at byte 8 (the player id)
};

constexpr int32_t KVDB_EDITEDRECORD = 88;
constexpr int32_t KVDB_TRANSFERRECORD = 8;
constexpr int32_t KVDB_STATSRECORD = 16;
constexpr int32_t KVDB_IDRECORD = 2;

// A table: `count` records in use packed at the start of `records`, in
// ascending key order except in the id lists.
struct KvdbTable {
    uint32_t type;
    uint32_t fixed; // 1: a read-only view (the image tables, an absent statistics table)
    uint32_t recordSize;
    uint32_t capacity;
    uint32_t count;
    uint32_t committedCount;
    uint8_t *slotFlags;  // one byte per slot, only on the committed copies
    KvdbTable *undo;     // the committed copy of an editable table
    KvdbTable *override; // the editable table whose record replaces an image record
    KvdbTable *source;   // the table an id list's ids refer to
    uint8_t *records;    // for table 0, an array of league record addresses
};

// Descriptor n of the fourteen, null outside 0..13.
KvdbTable *KVDB_table(int32_t n);
// The address of record i (no check).
uint8_t *KVDB_record(const KvdbTable *table, int32_t index);
// The key of record i under the table's rule.
uint32_t KVDB_key(const KvdbTable *table, int32_t index);
// Entry i of an id list (u16 entries in the machine's order) and its store.
uint16_t KVDB_listEntry(const KvdbTable *list, int32_t index);
void KVDB_setListEntry(KvdbTable *list, int32_t index, uint16_t id);

// Allocates tables 3-13 once: the bytes allocated, 0 when they exist (or no
// heap had room; nothing is then kept). A capacity of 0 takes the default
// (200, 3000, 3000, 200, 106, 362); the player list holds at least 6050.
int32_t KVDB_init(int32_t heapFlags, int32_t capEditedTeams, int32_t capEditedPlayers, int32_t capTransfers,
                  int32_t capSquads, int32_t capLeagueList, int32_t capTeamList, int32_t capPlayerList);
void KVDB_freeTables();
void KVDB_clearTables();

// The index of a record with the key, or -1. The insertion point gets the
// index where a record with this key goes in key order: the first record
// whose key is not below id (for type 5, before the player's records).
int32_t KVDB_find(const KvdbTable *table, uint32_t id, int32_t *insertionPoint);
// The record with the key (type 5: of that player from that team position),
// else a new slot; -1 when full or fixed.
int32_t KVDB_findOrAdd(KvdbTable *table, uint32_t id, uint32_t fromTeamIndex);
// A zeroed slot in key order (an existing record of the key for types other
// than 5); -1 when fixed or full. The caller writes the record, key included.
int32_t KVDB_insertRecord(KvdbTable *table, uint32_t id);
// 1 when a record was removed (type 5: the player's record from that team position).
int32_t KVDB_deleteRecord(KvdbTable *table, uint32_t id, uint32_t fromTeamIndex);
int32_t KVDB_remove(KvdbTable *table, uint32_t id);

void KVDB_clearTable(KvdbTable *table);
void KVDB_commitTable(KvdbTable *table);
void KVDB_undoTable(KvdbTable *table);
int32_t KVDB_getFreeCount(const KvdbTable *table);

// A block ("list") holding a copy of the descriptor and its records;
// KVDB_restoreTable puts them back and frees it: 1, or 0 when the block does
// not fit the table (the table is then left as it was).
void *KVDB_saveTable(const KvdbTable *table);
int32_t KVDB_restoreTable(void *saved, KvdbTable *table);

// The statistics table: allocated once (capacity 0 takes 4500) -> the bytes
// allocated, 0 when it exists. Until then it is fixed and empty.
int32_t KVDB_initStats(int32_t heapFlags, int32_t capacity);
void KVDB_freeStats();
void KVDB_resetStats();
int32_t KVDB_getStatsCount();
KvdbTable *KVDB_getStatsTable();

// "$ZANTVER$KVDBV3-0-9" and nine blanks: 28 characters.
const char *KVDB_getVersion();
