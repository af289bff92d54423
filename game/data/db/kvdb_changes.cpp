// Change blocks of the editable tables and the gathered blocks around them.
#include "game/data/db/kvdb_changes.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_transfer.h"

#include <cstring>

namespace {

// Turns the editable tables into byte blocks and back, singly or gathered behind a header.
// Building sizes the selected tables, allocates one block and fills it from front to back.
// Applying goes from the outside in: tag and version, then the header's lengths, then the records
// of the selected tables, and only after that are records copied. checkedRecords is the gate
// shared by checking and reading, so both accept the same blocks. The tables reached through
// changeTable are the shared state and need their record storage before a block can be written or
// read.
constexpr uint32_t COUNT_MASK = 0xFFFFFF;
constexpr int32_t TABLE_SHIFT = 24;
constexpr uint32_t TABLE_MASK = 0x3F;
constexpr uint32_t BITPLANE = 1u << 30;
constexpr uint32_t TOPBIT = 1u << 31;
constexpr int32_t TABLE_HEADER = 4;

// The gathered blocks' tables in block order, with their mask bits.
constexpr int32_t GATHER_TABLES[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};
// Entry k belongs to GATHER_TABLES[k], and k also picks the length word in the header, so the
// order of both arrays is part of the block format.
constexpr int32_t GATHER_MASKS[4] = {KVDB_MASK_TRANSFERS, KVDB_MASK_SQUADS, KVDB_MASK_TEAMS, KVDB_MASK_PLAYERS};

// Where each gathered header keeps its words.
struct GatherLayout {
    // The header's own size in bytes; the other members are byte offsets from its start.
    int32_t header;
    int32_t tag;
    int32_t version;
    int32_t total;
    int32_t first;
    // The first of four u32 lengths, which end the header: 20 + 4 x 4 = 36 for a save, 16 + 4 x 4
    // = 32 for the exchange.
    int32_t lengths;
};
constexpr GatherLayout LAYOUTS[2] = {
    {36, 4, 8, 12, 16, 20}, // KVDB_GATHER_SAVE
    {32, 0, 4, 8, 12, 16},  // KVDB_GATHER_EXCHANGE
};
// Written as a little-endian word, this puts B, D, V, K in memory, the reverse of EXCHANGE_TAG.
constexpr uint32_t SAVE_TAG = ('K' << 24) | ('V' << 16) | ('D' << 8) | 'B';
constexpr char EXCHANGE_TAG[4] = {'K', 'V', 'D', 'B'};

// The range test relies on the four editable table numbers lying side by side. A table that has no
// storage or is fixed counts as having no change blocks.
KvdbTable *changeTable(int32_t table)
{
    if (table < KVDB_EDITEDTEAMS || table > KVDB_SQUADS)
        return nullptr;
    KvdbTable *t = KVDB_table(table);
    return t && t->records && !t->fixed ? t : nullptr;
}

// Bit k of a transposed block is bit b of record r, k = b x n + r.
void transpose(const uint8_t *planes, int32_t n, int32_t size, uint8_t *records)
{
    // The loop below only sets bits, so the target must start at zero.
    std::memset(records, 0, (size_t)n * (size_t)size);
    int64_t bits = (int64_t)size * 8;
    for (int64_t b = 0; b < bits; b++) {
        for (int32_t r = 0; r < n; r++) {
            // With n = 3 and one-byte records, k = 4 is b = 1, r = 1: mask 0x08 of the first plane
            // byte sets 0x40 in record 1.
            int64_t k = b * n + r;
            if (planes[k >> 3] & (0x80 >> (k & 7)))
                records[(size_t)r * (size_t)size + (size_t)(b >> 3)] |= (uint8_t)(0x80 >> (b & 7));
        }
    }
}

// Positions index the image's team table, so the answer depends on the attached image; with a team
// count of 0 only KVDB_NOTEAM passes.
bool validTeamPosition(uint32_t position)
{
    return position == KVDB_NOTEAM || position < KVDB_table(KVDB_TEAMS)->count;
}

// Keys ascending (transfers: player ids not descending, one record per
// player and first team), transfer positions inside the image.
bool inTableOrder(const KvdbTable *like, const uint8_t *records, int32_t n)
{
    // A copy of the table entry with its records swapped lets KVDB_record and KVDB_key read the
    // block's bytes while the real table stays untouched.
    KvdbTable view = *like;
    view.records = const_cast<uint8_t *>(records);
    view.count = (uint32_t)n;
    bool transfers = like->type == KVDB_TYPE_TRANSFER;
    for (int32_t i = 0; i < n; i++) {
        if (transfers) {
            const uint8_t *r = KVDB_record(&view, i);
            uint32_t from = KVDB_getField(r, KvdbTransferField::FROMTEAM);
            if (!validTeamPosition(from) || !validTeamPosition(KVDB_getField(r, KvdbTransferField::TOTEAM)))
                return false;
            // The records before i are already known to be in order, so those of the same player
            // lie directly before it. Player 10 from team 3 and again from team 7 passes; a second
            // record from team 3 is refused.
            for (int32_t j = i - 1; j >= 0 && KVDB_key(&view, j) == KVDB_key(&view, i); j--) {
                if (KVDB_getField(KVDB_record(&view, j), KvdbTransferField::FROMTEAM) == from)
                    return false;
            }
        }
        if (i == 0)
            continue;
        uint32_t before = KVDB_key(&view, i - 1), key = KVDB_key(&view, i);
        // Equal neighbours are allowed for transfers alone; elsewhere keys 5, 5 are refused as a
        // duplicate.
        if (transfers ? key < before : key <= before)
            return false;
    }
    return true;
}

// The records of a block that passes the checks, plain (pointing into the
// block) or untransposed into *owned (the caller frees it); null when
// refused. The record count goes to *count.
const uint8_t *checkedRecords(const KvdbTable *table, int32_t number, const uint8_t *buffer, int32_t length,
                              int32_t *count, uint8_t **owned)
{
    *owned = nullptr;
    if (!buffer || length < TABLE_HEADER)
        return nullptr;
    uint32_t header = MEM_getle(buffer, 4);
    uint32_t n = header & COUNT_MASK;
    // The capacity bound matters because KVDB_readTableChanges copies n records into the table's
    // existing storage.
    if ((header & TOPBIT) || ((header >> TABLE_SHIFT) & TABLE_MASK) != (uint32_t)number || n > table->capacity)
        return nullptr;
    int64_t bytes = (int64_t)n * table->recordSize;
    // Spare bytes after the records are accepted; callers learn the length used from the result.
    if (TABLE_HEADER + bytes > length)
        return nullptr;
    const uint8_t *records = buffer + TABLE_HEADER;
    // An empty bit-plane block is the same as an empty plain one, so it needs no allocation.
    if ((header & BITPLANE) && n > 0) {
        *owned = static_cast<uint8_t *>(MEM_alloc("DBTEMP", (int32_t)bytes, MEM_defaultflags));
        if (!*owned)
            return nullptr;
        transpose(records, (int32_t)n, (int32_t)table->recordSize, *owned);
        records = *owned;
    }
    // Keys can be read only from plain records, so this comes after the transposing.
    if (!inTableOrder(table, records, (int32_t)n)) {
        if (*owned)
            MEM_free(*owned);
        *owned = nullptr;
        return nullptr;
    }
    *count = (int32_t)n;
    // Not null even for n = 0, which is how an accepted empty block differs from a refused one.
    return records;
}

int32_t blockBytes(const KvdbTable *table, int32_t n)
{
    return TABLE_HEADER + n * (int32_t)table->recordSize;
}

// The kind doubles as the index into LAYOUTS, so it is tested before use.
const GatherLayout *layoutOf(int32_t kind)
{
    return kind == KVDB_GATHER_SAVE || kind == KVDB_GATHER_EXCHANGE ? &LAYOUTS[kind] : nullptr;
}

// Reads header bytes without a bound; the caller must first know that the whole header is held.
bool tagMatches(int32_t kind, const uint8_t *block, const GatherLayout &layout)
{
    bool tag = kind == KVDB_GATHER_SAVE ? MEM_getle(block + layout.tag, 4) == SAVE_TAG
                                        : std::memcmp(block + layout.tag, EXCHANGE_TAG, 4) == 0;
    return tag && MEM_getle(block + layout.version, 4) == KVDB_CHANGEVERSION;
}

// The gathered header holds together: the first block straight behind it,
// each present table's length that of the block found there, the sum the
// total, the total within the bytes held. The offsets and lengths of the
// four blocks go to offsets and lengths (0 for an absent table).
bool gatheredShapeHolds(const uint8_t *block, int32_t length, const GatherLayout &layout, int32_t offsets[4],
                        int32_t lengths[4])
{
    uint32_t total = MEM_getle(block + layout.total, 4);
    if (MEM_getle(block + layout.first, 4) != (uint32_t)layout.header || total > (uint32_t)length)
        return false;
    // Runs over the blocks as they follow one another. A save with lengths 0, 104, 0, 44 gives
    // offsets 0, 36, 0, 140 and must have the total 184.
    int64_t at = layout.header;
    for (int32_t k = 0; k < 4; k++) {
        uint32_t bytes = MEM_getle(block + layout.lengths + 4 * k, 4);
        offsets[k] = 0;
        lengths[k] = 0;
        if (bytes == 0)
            continue;
        // Must come before the block's header word is read at this offset.
        if (bytes < (uint32_t)TABLE_HEADER || at + bytes > total)
            return false;
        const KvdbTable *table = KVDB_table(GATHER_TABLES[k]);
        uint32_t header = MEM_getle(block + at, 4);
        // The bit-plane flag plays no part, as both forms have the same length.
        if (((header >> TABLE_SHIFT) & TABLE_MASK) != (uint32_t)GATHER_TABLES[k] ||
            (int64_t)TABLE_HEADER + (int64_t)(header & COUNT_MASK) * table->recordSize != bytes)
            return false;
        offsets[k] = (int32_t)at;
        lengths[k] = (int32_t)bytes;
        at += bytes;
    }
    // A gap between the last block and the total is refused, while bytes held beyond the total are
    // not looked at.
    return at == total;
}

} // namespace

int32_t KVDB_tableChangesSize(int32_t table)
{
    const KvdbTable *t = changeTable(table);
    return t ? blockBytes(t, (int32_t)t->count) : 0;
}

int32_t KVDB_writeTableChanges(int32_t table, uint8_t *buffer)
{
    KvdbTable *t = changeTable(table);
    if (!t || !buffer)
        return 0;
    // Comes first, because the count and the records are read from the table after it.
    KVDB_commitTable(t);
    // Bits 30 and 31 stay clear, which marks the plain form: 10 records of table 6 give
    // 0x0600000A.
    MEM_putle(buffer, t->count | ((uint32_t)table << TABLE_SHIFT), 4);
    std::memcpy(buffer + TABLE_HEADER, t->records, (size_t)t->count * t->recordSize);
    return blockBytes(t, (int32_t)t->count);
}

int32_t KVDB_checkTableChanges(int32_t table, const uint8_t *buffer, int32_t length)
{
    const KvdbTable *t = changeTable(table);
    if (!t)
        return 0;
    int32_t n = 0;
    uint8_t *owned = nullptr;
    if (!checkedRecords(t, table, buffer, length, &n, &owned))
        return 0;
    // Only the verdict is wanted here, so an untransposed copy is dropped at once.
    if (owned)
        MEM_free(owned);
    return blockBytes(t, n);
}

int32_t KVDB_readTableChanges(int32_t table, const uint8_t *buffer, int32_t length)
{
    KvdbTable *t = changeTable(table);
    if (!t)
        return 0;
    int32_t n = 0;
    uint8_t *owned = nullptr;
    const uint8_t *records = checkedRecords(t, table, buffer, length, &n, &owned);
    if (!records)
        return 0;
    // The block replaces the table's content rather than adding to it; an empty block leaves the
    // table with no records.
    if (n)
        std::memcpy(t->records, records, (size_t)n * t->recordSize);
    if (owned)
        MEM_free(owned);
    t->count = (uint32_t)n;
    t->committedCount = (uint32_t)n;
    KVDB_commitTable(t);
    return blockBytes(t, n);
}

uint8_t *KVDB_buildChanges(int32_t kind, int32_t mask, int32_t *length)
{
    const GatherLayout *layout = layoutOf(kind);
    if (length)
        *length = 0;
    if (!layout)
        return nullptr;
    int32_t lengths[4] = {}, total = layout->header;
    for (int32_t k = 0; k < 4; k++) {
        // A selected table with no records still takes 4 bytes, so applying the block empties that
        // table; a length of 0 means absent and leaves it alone.
        if (mask & GATHER_MASKS[k])
            lengths[k] = KVDB_tableChangesSize(GATHER_TABLES[k]);
        total += lengths[k];
    }
    uint8_t *block = static_cast<uint8_t *>(MEM_alloc("DBTEMP", total, MEM_defaultflags));
    if (!block)
        return nullptr;
    // In a save nothing later in this function writes bytes 0-3, so that word is handed over as 0.
    std::memset(block, 0, (size_t)layout->header);
    if (kind == KVDB_GATHER_SAVE)
        MEM_putle(block + layout->tag, SAVE_TAG, 4);
    else
        std::memcpy(block + layout->tag, EXCHANGE_TAG, 4);
    MEM_putle(block + layout->version, KVDB_CHANGEVERSION, 4);
    MEM_putle(block + layout->total, (uint32_t)total, 4);
    MEM_putle(block + layout->first, (uint32_t)layout->header, 4);
    int32_t at = layout->header;
    for (int32_t k = 0; k < 4; k++) {
        MEM_putle(block + layout->lengths + 4 * k, (uint32_t)lengths[k], 4);
        if (lengths[k])
            at += KVDB_writeTableChanges(GATHER_TABLES[k], block + at);
    }
    if (length)
        *length = total;
    return block;
}

int32_t KVDB_applyChanges(int32_t kind, const uint8_t *block, int32_t length, int32_t mask)
{
    const GatherLayout *layout = layoutOf(kind);
    // The length test stands before tagMatches, which reads inside the header. An unknown kind
    // gives the same result as a wrong tag.
    if (!layout || !block || length < layout->header || !tagMatches(kind, block, *layout))
        return KVDB_CHANGES_NOTAG;
    int32_t offsets[4], lengths[4];
    if (!gatheredShapeHolds(block, length, *layout, offsets, lengths))
        return KVDB_CHANGES_DAMAGED;
    // Every table to be read is checked before the first is: a refused
    // block changes nothing.
    for (int32_t k = 0; k < 4; k++) {
        // Offset 0 can stand for an absent table because a real block starts behind the header, at
        // 32 or later.
        if ((mask & GATHER_MASKS[k]) && offsets[k] &&
            !KVDB_checkTableChanges(GATHER_TABLES[k], block + offsets[k], lengths[k]))
            return KVDB_CHANGES_DAMAGED;
    }
    for (int32_t k = 0; k < 4; k++) {
        if ((mask & GATHER_MASKS[k]) && offsets[k])
            KVDB_readTableChanges(GATHER_TABLES[k], block + offsets[k], lengths[k]);
    }
    // Also the result when the block holds none of the selected tables.
    return KVDB_CHANGES_APPLIED;
}

int32_t KVDB_largestChanges(int32_t kind)
{
    const GatherLayout *layout = layoutOf(kind);
    if (!layout)
        return 0;
    int64_t total = layout->header;
    for (int32_t table : GATHER_TABLES) {
        const KvdbTable *t = changeTable(table);
        // A table without storage adds nothing, so the answer holds for the capacities set up at
        // the time of the call.
        if (t)
            total += TABLE_HEADER + (int64_t)t->capacity * t->recordSize;
    }
    // The sum is kept in 64 bits and capped at the largest int32_t instead of wrapping.
    return total > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)total;
}
