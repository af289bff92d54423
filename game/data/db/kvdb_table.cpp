// The database's table descriptors and the generic table operations. The
// module owns the fourteen descriptors, the statistics descriptor and the
// blocks of the editable tables.
#include "game/data/db/kvdb_table.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/mem/move.h"
#include "game/data/db/kvdb_layout.h"

#include <cstring>

namespace {

constexpr const char *VERSION = "$ZANTVER$KVDBV3-0-9         ";
// sizeof counts the terminating null, hence 29 for 28 characters.
static_assert(sizeof("$ZANTVER$KVDBV3-0-9         ") == 29, "the version text is 28 characters");

// In the order of KVDB_init's capacity parameters: edited teams, edited players, transfers,
// squads, then the league, team and player lists. An entry is used when the caller passes 0 or
// less.
constexpr int32_t DEFAULT_CAPACITY[7] = {200, 3000, 3000, 200, 106, 362, 6050};
// A floor, not a default: a smaller positive capacity passed for the player list is raised to
// this.
constexpr int32_t LEAST_PLAYERLIST = 6050;
constexpr int32_t DEFAULT_STATS = 4500;

// Type and record size of tables 3-13 (7-10 copy 3-6).
struct TableShape {
    uint32_t type;
    uint32_t recordSize;
};
// Indexed by table number minus 3, so the order must follow the table numbers.
constexpr TableShape EDITABLE[11] = {
    {KVDB_TYPE_EDITEDTEAM, KVDB_EDITEDRECORD}, {KVDB_TYPE_EDITEDPLAYER, KVDB_EDITEDRECORD},
    {KVDB_TYPE_TRANSFER, KVDB_TRANSFERRECORD}, {KVDB_TYPE_SQUAD, KVDB_EDITEDRECORD},
    {KVDB_TYPE_EDITEDTEAM, KVDB_EDITEDRECORD}, {KVDB_TYPE_EDITEDPLAYER, KVDB_EDITEDRECORD},
    {KVDB_TYPE_TRANSFER, KVDB_TRANSFERRECORD}, {KVDB_TYPE_SQUAD, KVDB_EDITEDRECORD},
    {KVDB_TYPE_IDLIST, KVDB_IDRECORD},         {KVDB_TYPE_IDLIST, KVDB_IDRECORD},
    {KVDB_TYPE_IDLIST, KVDB_IDRECORD},
};

// The statistics table before KVDB_initStats and after KVDB_freeStats.
constexpr KvdbTable NO_STATS = {KVDB_TYPE_STATS, 1, KVDB_STATSRECORD, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

struct TableState {
    KvdbTable tables[KVDB_TABLECOUNT] = {};
    KvdbTable stats = NO_STATS;
};
TableState g_tables;

// The gate for operations that change records: it turns away a null table, a fixed one and one
// without a block.
bool editable(const KvdbTable *table)
{
    return table && !table->fixed && table->records;
}

// The from-team position of a transfer record.
uint32_t transferFrom(const uint8_t *record)
{
    return KVDB_getField(record, KvdbTransferField::FROMTEAM);
}

// Makes room for one record at index (records and slot flags move up).
void openSlot(KvdbTable *table, int32_t index)
{
    // The caller makes sure that count is below capacity. With 5 records and index 2, records 2-4
    // move to 3-5; at index 5 nothing moves and the slot is simply appended.
    uint32_t size = table->recordSize;
    uint8_t *at = table->records + (size_t)index * size;
    MEM_move(at + size, at, (int32_t)((table->count - (uint32_t)index) * size));
    // The old record's bytes are still here after the move, so they are cleared; the caller has to
    // fill in the new record, key included.
    std::memset(at, 0, size);
    if (table->slotFlags) {
        MEM_move(table->slotFlags + index + 1, table->slotFlags + index, (int32_t)(table->count - (uint32_t)index));
        table->slotFlags[index] = 0;
    }
    // Raised last, because both moves above work out their lengths from the old count.
    table->count++;
}

void closeSlot(KvdbTable *table, int32_t index)
{
    // With 5 records and index 2, the 2 records after it move down over it. The bytes of the
    // former last slot stay behind, beyond the count.
    uint32_t size = table->recordSize;
    uint8_t *at = table->records + (size_t)index * size;
    MEM_move(at, at + size, (int32_t)((table->count - (uint32_t)index - 1) * size));
    if (table->slotFlags)
        MEM_move(table->slotFlags + index, table->slotFlags + index + 1,
                 (int32_t)(table->count - (uint32_t)index - 1));
    table->count--;
}

// The record of a transfer table for that player and from-team, or -1.
int32_t findTransfer(const KvdbTable *table, uint32_t id, uint32_t from)
{
    // KVDB_find gives the first record of the id, or the place where it would go. A player may
    // have several transfers, which lie next to each other, so the loop walks them until the key
    // changes; for an unknown id it ends at once.
    int32_t first = 0;
    KVDB_find(table, id, &first);
    for (int32_t i = first; i < (int32_t)table->count && KVDB_key(table, i) == id; i++) {
        if (transferFrom(KVDB_record(table, i)) == from)
            return i;
    }
    return -1;
}

// The byte offset of the key of the types whose key is a whole u16 of the
// record (the search's fast path), -1 for the others.
int32_t keyAt(uint32_t type)
{
    // These offsets must agree with KVDB_key, since KVDB_find searches with them and then confirms
    // the hit through KVDB_key. Leagues, id lists and squads have no plain little-endian u16 key
    // and take the slower path.
    switch (type) {
    case KVDB_TYPE_TEAM:
    case KVDB_TYPE_PLAYER:
    case KVDB_TYPE_EDITEDTEAM:
    case KVDB_TYPE_EDITEDPLAYER:
    case KVDB_TYPE_TRANSFER:
        return 0;
    case KVDB_TYPE_STATS:
        return 8;
    default:
        return -1;
    }
}

// Put together byte by byte, so neither the alignment of the record nor the byte order of the
// machine matters.
uint32_t u16At(const uint8_t *at)
{
    return (uint32_t)at[0] | ((uint32_t)at[1] << 8);
}

void freeBlock(void *block)
{
    if (block)
        MEM_free(block);
}

// Resets the whole descriptor, its links to undo and source tables included, so no pointer to a
// freed block stays in it.
void emptyDescriptor(KvdbTable *table)
{
    freeBlock(table->records);
    freeBlock(table->slotFlags);
    *table = KvdbTable{};
}

} // namespace

KvdbTable *KVDB_table(int32_t n)
{
    return n >= 0 && n < KVDB_TABLECOUNT ? &g_tables.tables[n] : nullptr;
}

// Only computes an address: the caller keeps the index in range and checks that the table has
// records.
uint8_t *KVDB_record(const KvdbTable *table, int32_t index)
{
    return table->records + (size_t)index * table->recordSize;
}

uint32_t KVDB_key(const KvdbTable *table, int32_t index)
{
    const uint8_t *record = KVDB_record(table, index);
    switch (table->type) {
    case KVDB_TYPE_LEAGUE: {
        // A league record is a pointer to the league's data, copied out with memcpy; a null
        // pointer gives key 0.
        const uint8_t *league = nullptr;
        std::memcpy(&league, record, sizeof league);
        return league ? KVDB_getField(league, KvdbLeagueField::ID) : 0;
    }
    case KVDB_TYPE_TEAM:
    case KVDB_TYPE_PLAYER:
    case KVDB_TYPE_EDITEDTEAM:
    case KVDB_TYPE_EDITEDPLAYER:
        return MEM_getle(record, 2);
    case KVDB_TYPE_IDLIST:
        return KVDB_listEntry(table, index);
    case KVDB_TYPE_TRANSFER:
        return MEM_getle(record, 2);
    case KVDB_TYPE_SQUAD:
        // The squad key is the low 11 bits of a four-byte word, so ids run up to 2047 and the bits
        // above are masked off.
        return MEM_getle(record, 4) & 0x7FF;
    case KVDB_TYPE_STATS:
        return MEM_getle(record + 8, 2);
    default:
        return 0;
    }
}

// List entries are kept in the machine's own byte order, unlike the little-endian keys of the
// other tables.
uint16_t KVDB_listEntry(const KvdbTable *list, int32_t index)
{
    uint16_t id;
    std::memcpy(&id, KVDB_record(list, index), sizeof id);
    return id;
}

// Changes neither count nor order, so a list that is to be searched with KVDB_find must be sorted
// again after ids are replaced.
void KVDB_setListEntry(KvdbTable *list, int32_t index, uint16_t id)
{
    std::memcpy(KVDB_record(list, index), &id, sizeof id);
}

// Allocates tables 3-13 and returns the bytes allocated, or 0 when they already exist or an
// allocation fails.
int32_t KVDB_init(int32_t heapFlags, int32_t capEditedTeams, int32_t capEditedPlayers, int32_t capTransfers,
                  int32_t capSquads, int32_t capLeagueList, int32_t capTeamList, int32_t capPlayerList)
{
    if (g_tables.tables[KVDB_EDITEDTEAMS].records)
        return 0;
    int32_t given[7] = {capEditedTeams, capEditedPlayers, capTransfers, capSquads,
                        capLeagueList,  capTeamList,      capPlayerList};
    int32_t capacity[7];
    for (int32_t i = 0; i < 7; i++)
        capacity[i] = given[i] > 0 ? given[i] : DEFAULT_CAPACITY[i];
    if (capacity[6] < LEAST_PLAYERLIST)
        capacity[6] = LEAST_PLAYERLIST;
    int32_t total = 0;
    for (int32_t n = KVDB_EDITEDTEAMS; n < KVDB_TABLECOUNT; n++) {
        KvdbTable *table = &g_tables.tables[n];
        // Tables 3-6 and their committed copies 7-10 share capacities 0-3;
        // the id lists 11-13 take 4-6.
        int32_t slots = n <= KVDB_SQUADS ? capacity[n - 3] : capacity[n - 7];
        *table = KvdbTable{};
        // Table 3 is the first editable one, so table n takes shape n - 3; table 11, for example,
        // takes EDITABLE[8].
        table->type = EDITABLE[n - 3].type;
        table->recordSize = EDITABLE[n - 3].recordSize;
        table->capacity = (uint32_t)slots;
        int32_t bytes = (int32_t)table->recordSize * slots;
        table->records = static_cast<uint8_t *>(MEM_alloc("kvdb", bytes, heapFlags));
        total += bytes;
        if (!table->records) {
            // Gives back the blocks allocated so far, so a failed start leaves nothing half built
            // and KVDB_init can be called again.
            KVDB_freeTables();
            return 0;
        }
    }
    for (int32_t n = KVDB_COMMITTEDTEAMS; n <= KVDB_COMMITTEDSQUADS; n++) {
        KvdbTable *table = &g_tables.tables[n];
        // Only the committed copies carry slot flags, one byte per slot; openSlot and closeSlot
        // shift them along with the records.
        table->slotFlags = static_cast<uint8_t *>(MEM_alloc("undo", (int32_t)table->capacity, heapFlags));
        total += (int32_t)table->capacity;
        if (!table->slotFlags) {
            KVDB_freeTables();
            return 0;
        }
        std::memset(table->slotFlags, 0, table->capacity);
    }
    // Each edited table is paired with its committed copy four numbers on: 3 with 7, up to 6 with
    // 10.
    for (int32_t n = KVDB_EDITEDTEAMS; n <= KVDB_SQUADS; n++)
        g_tables.tables[n].undo = &g_tables.tables[n + 4];
    // Lists 11, 12 and 13 start with tables 0, 1 and 2 as their source; KVDB_rankStats later
    // points the player list elsewhere.
    for (int32_t n = KVDB_LEAGUELIST; n <= KVDB_PLAYERLIST; n++)
        g_tables.tables[n].source = &g_tables.tables[n - KVDB_LEAGUELIST];
    return total;
}

// Fixed tables are left as they are, blocks included. Once the edited teams have no records,
// KVDB_init will allocate again.
void KVDB_freeTables()
{
    for (int32_t n = 0; n < KVDB_TABLECOUNT; n++) {
        if (!g_tables.tables[n].fixed)
            emptyDescriptor(&g_tables.tables[n]);
    }
}

// The id lists keep their entries, and the statistics table is separate and has KVDB_resetStats.
void KVDB_clearTables()
{
    for (int32_t n = 0; n < KVDB_TABLECOUNT; n++) {
        if (g_tables.tables[n].type != KVDB_TYPE_IDLIST)
            KVDB_clearTable(&g_tables.tables[n]);
    }
}

// Binary search, so the records must be in ascending key order. It returns the first index with
// the id or -1, and the insertion point is where a record of that id belongs; it is 0 for a table
// that cannot be searched.
int32_t KVDB_find(const KvdbTable *table, uint32_t id, int32_t *insertionPoint)
{
    if (insertionPoint)
        *insertionPoint = 0;
    if (!table || !table->records || table->type > KVDB_TYPE_STATS)
        return -1;
    // Lower bound: the first record whose key is not below the id.
    int32_t low = 0, high = (int32_t)table->count;
    // Two copies of the same search: the first reads the key straight from its offset, the second
    // calls KVDB_key for each probe.
    int32_t at = keyAt(table->type);
    if (at >= 0) {
        const uint8_t *keys = table->records + at;
        size_t stride = table->recordSize;
        while (low < high) {
            // For id 25 among keys 10, 20, 30: middle 1 holds 20, so low becomes 2; middle 2 holds
            // 30, so high becomes 2. The result is -1 with insertion point 2. Among equal keys it
            // stops at the first, which findTransfer relies on.
            int32_t middle = low + (high - low) / 2;
            if (u16At(keys + (size_t)middle * stride) < id)
                low = middle + 1;
            else
                high = middle;
        }
    } else {
        while (low < high) {
            int32_t middle = low + (high - low) / 2;
            if (KVDB_key(table, middle) < id)
                low = middle + 1;
            else
                high = middle;
        }
    }
    if (insertionPoint)
        *insertionPoint = low;
    // When all keys are below the id, low equals count and there is no record to read, so the
    // bound is tested first.
    return low < (int32_t)table->count && KVDB_key(table, low) == id ? low : -1;
}

// The from-team matters only for transfers. A found record and a new one are returned alike, but a
// new one is all zero, so the caller must write its key, and for a transfer its from-team, before
// the next search.
int32_t KVDB_findOrAdd(KvdbTable *table, uint32_t id, uint32_t fromTeamIndex)
{
    if (!editable(table))
        return -1;
    int32_t found = table->type == KVDB_TYPE_TRANSFER ? findTransfer(table, id, fromTeamIndex) : KVDB_find(table, id, nullptr);
    return found >= 0 ? found : KVDB_insertRecord(table, id);
}

int32_t KVDB_insertRecord(KvdbTable *table, uint32_t id)
{
    if (!editable(table))
        return -1;
    int32_t at = 0;
    int32_t found = KVDB_find(table, id, &at);
    // Comes before the capacity test, so a full table still returns a record it has. Transfers go
    // on, since one player may have several; the new one is placed before his others.
    if (found >= 0 && table->type != KVDB_TYPE_TRANSFER)
        return found;
    if (table->count >= table->capacity)
        return -1;
    openSlot(table, at);
    return at;
}

// For a transfer both player and from-team must match; for the other types the id alone decides.
int32_t KVDB_deleteRecord(KvdbTable *table, uint32_t id, uint32_t fromTeamIndex)
{
    if (!editable(table) || table->count == 0)
        return 0;
    int32_t index = table->type == KVDB_TYPE_TRANSFER ? findTransfer(table, id, fromTeamIndex) : KVDB_find(table, id, nullptr);
    if (index < 0)
        return 0;
    closeSlot(table, index);
    return 1;
}

// Goes by id alone, so in a transfer table it removes the player's first record whatever its
// from-team.
int32_t KVDB_remove(KvdbTable *table, uint32_t id)
{
    int32_t index = KVDB_find(table, id, nullptr);
    if (index < 0 || !editable(table))
        return 0;
    closeSlot(table, index);
    return 1;
}

// Only the counts go to 0; the blocks stay allocated for reuse. The committed copy is emptied too,
// so a following KVDB_undoTable brings nothing back.
void KVDB_clearTable(KvdbTable *table)
{
    if (!table || table->fixed)
        return;
    table->count = 0;
    table->committedCount = 0;
    if (table->undo) {
        table->undo->count = 0;
        table->undo->committedCount = 0;
    }
}

void KVDB_commitTable(KvdbTable *table)
{
    if (!editable(table))
        return;
    table->committedCount = table->count;
    KvdbTable *undo = table->undo;
    // The copy is made only if it has the room and the same record size; otherwise committedCount
    // has moved but the undo records stay as they were.
    if (undo && undo->records && undo->capacity >= table->count && undo->recordSize == table->recordSize) {
        std::memcpy(undo->records, table->records, (size_t)table->count * table->recordSize);
        undo->count = table->count;
        undo->committedCount = table->count;
    }
}

// Returns the table to its last commit: records added since then drop out and deleted ones come
// back. An empty copy leaves the table empty.
void KVDB_undoTable(KvdbTable *table)
{
    if (!editable(table) || !table->undo)
        return;
    const KvdbTable *undo = table->undo;
    uint32_t count = undo->count <= table->capacity ? undo->count : table->capacity;
    if (count)
        std::memcpy(table->records, undo->records, (size_t)count * table->recordSize);
    table->count = count;
}

int32_t KVDB_getFreeCount(const KvdbTable *table)
{
    return table ? (int32_t)(table->capacity - table->count) : 0;
}

// Returns one block, the descriptor followed by the records in use, without slot flags. The caller
// owns it until KVDB_restoreTable frees it; null means a null table or no memory.
void *KVDB_saveTable(const KvdbTable *table)
{
    if (!table)
        return nullptr;
    size_t records = (size_t)table->count * table->recordSize;
    uint8_t *block = static_cast<uint8_t *>(MEM_alloc("list", (int32_t)(sizeof(KvdbTable) + records), MEM_defaultflags));
    if (!block)
        return nullptr;
    std::memcpy(block, table, sizeof(KvdbTable));
    if (records)
        std::memcpy(block + sizeof(KvdbTable), table->records, records);
    return block;
}

// Uses up the saved block: it is freed even when it does not fit, so it must not be passed twice.
int32_t KVDB_restoreTable(void *saved, KvdbTable *table)
{
    if (!saved)
        return 0;
    KvdbTable copy;
    std::memcpy(&copy, saved, sizeof copy);
    // Of the saved descriptor only record size and count are used; the table keeps its own blocks,
    // capacity and links.
    int32_t fits = table && table->records && copy.recordSize == table->recordSize && copy.count <= table->capacity;
    if (fits) {
        std::memcpy(table->records, static_cast<uint8_t *>(saved) + sizeof(KvdbTable),
                    (size_t)copy.count * copy.recordSize);
        table->count = copy.count;
    }
    MEM_free(saved);
    return fits;
}

// Returns the bytes allocated, or 0 when the table already exists or memory runs out; the
// descriptor changes only after the allocation has succeeded.
int32_t KVDB_initStats(int32_t heapFlags, int32_t capacity)
{
    KvdbTable *stats = &g_tables.stats;
    if (stats->records)
        return 0;
    int32_t slots = capacity > 0 ? capacity : DEFAULT_STATS;
    int32_t bytes = slots * KVDB_STATSRECORD;
    uint8_t *records = static_cast<uint8_t *>(MEM_alloc("stats", bytes, heapFlags));
    if (!records)
        return 0;
    *stats = KvdbTable{};
    stats->type = KVDB_TYPE_STATS;
    stats->recordSize = KVDB_STATSRECORD;
    stats->capacity = (uint32_t)slots;
    stats->records = records;
    return bytes;
}

// Going back to NO_STATS leaves a table without records, so searches find nothing and
// KVDB_initStats can run again.
void KVDB_freeStats()
{
    freeBlock(g_tables.stats.records);
    g_tables.stats = NO_STATS;
}

void KVDB_resetStats()
{
    KVDB_clearTable(&g_tables.stats);
}

int32_t KVDB_getStatsCount()
{
    return (int32_t)g_tables.stats.count;
}

// Never null, even while the statistics are absent; callers test its records instead.
KvdbTable *KVDB_getStatsTable()
{
    return &g_tables.stats;
}

const char *KVDB_getVersion()
{
    return VERSION;
}
