// The packed statistics block of a competition save, little-endian:
//   u16 the team list's count in bits 0-8
//   per team of the team list, in list order: u16 team id, u16 mask of the
//   squad positions 0-15 that have a statistics record, u16 mask of 16-31;
//   then per set bit, in squad order, 4 bytes: goals bits 0-7; goals bits
//   8-10, suspension << 3, injury << 6; yellow cards, red cards << 4; 0.
// The block is read against the current team list and squads, which must
// be the ones it was saved with.
#include "game/data/db/kvdb_stats.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"

#include <cstring>

namespace {

constexpr int32_t COUNTWORD = 2;
constexpr int32_t HEAD = 6;
constexpr int32_t ENTRY = 4;
constexpr uint32_t COUNTMASK = 0x1FF;

int32_t roundUp(int32_t size)
{
    return (size + 3) & ~3;
}

bool usable()
{
    const KvdbTable *stats = KVDB_getStatsTable();
    return !stats->fixed && stats->records;
}

// The mask of squad positions holding a statistics record.
uint32_t maskOf(const uint16_t *ids, int32_t count)
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < count; i++) {
        if (KVDB_getStats(nullptr, ids[i], 0) >= 0)
            mask |= 1u << i;
    }
    return mask;
}

int32_t refuse(const char *reason, int32_t at)
{
    KVDB_resetStats();
    PRINT_printf(PRINT_ALERT, "KVDB_loadStatsBlock - block refused: %s (byte %d)\n", reason, at);
    return 0;
}

void unpackEntry(const uint8_t *entry, uint16_t teamId, KvdbStatsRecord *s)
{
    std::memset(s, 0, sizeof *s);
    s->teamId = teamId;
    s->goals = (uint16_t)(entry[0] | ((entry[1] & 7) << 8));
    s->suspension = (uint8_t)((entry[1] >> 3) & 7);
    s->isOut = s->suspension == KVDB_OUT;
    s->injury = (uint8_t)(entry[1] >> 6);
    s->yellowCards = (uint8_t)(entry[2] & 15);
    s->redCards = (uint8_t)(entry[2] >> 4);
}

void packEntry(const KvdbStatsRecord *s, uint8_t *entry)
{
    entry[0] = (uint8_t)s->goals;
    entry[1] = (uint8_t)(((s->goals >> 8) & 7) | ((s->suspension & 7) << 3) | ((s->injury & 3) << 6));
    entry[2] = (uint8_t)((s->yellowCards & 15) | ((s->redCards & 15) << 4));
    entry[3] = 0;
}

int32_t teamCount(const KvdbTable *list)
{
    return list->records ? (int32_t)list->count : 0;
}

// The team head at `at`: false when it runs past the length.
bool readHead(const uint8_t *buffer, int32_t length, int32_t at, uint16_t *team, uint32_t *mask)
{
    if (length - at < HEAD)
        return false;
    *team = (uint16_t)MEM_getle(buffer + at, 2);
    *mask = MEM_getle(buffer + at + 2, 2) | (MEM_getle(buffer + at + 4, 2) << 16);
    return true;
}

} // namespace

int32_t KVDB_getStatsBlockSize()
{
    if (!usable())
        return 0;
    const KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    int32_t size = COUNTWORD;
    for (int32_t t = 0; t < teamCount(list); t++) {
        uint16_t ids[KVDB_SQUADMAX];
        int32_t count = KVDB_teamSquad(KVDB_listEntry(list, t), ids);
        size += HEAD + ENTRY * __builtin_popcount(maskOf(ids, count));
    }
    return size;
}

int32_t KVDB_saveStatsBlock(uint8_t *buffer)
{
    if (!usable() || !buffer)
        return 0;
    const KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    int32_t teams = teamCount(list);
    MEM_putle(buffer, (uint32_t)teams & COUNTMASK, 2);
    int32_t at = COUNTWORD;
    for (int32_t t = 0; t < teams; t++) {
        uint16_t team = KVDB_listEntry(list, t);
        uint16_t ids[KVDB_SQUADMAX];
        int32_t count = KVDB_teamSquad(team, ids);
        uint32_t mask = maskOf(ids, count);
        MEM_putle(buffer + at, team, 2);
        MEM_putle(buffer + at + 2, mask & 0xFFFF, 2);
        MEM_putle(buffer + at + 4, mask >> 16, 2);
        at += HEAD;
        for (int32_t i = 0; i < count; i++) {
            KvdbStatsRecord s;
            if (mask & (1u << i)) {
                KVDB_getStats(&s, ids[i], 0);
                packEntry(&s, buffer + at);
                at += ENTRY;
            }
        }
    }
    return roundUp(at);
}

int32_t KVDB_loadStatsBlock(const uint8_t *buffer, int32_t length)
{
    if (!usable())
        return 0;
    KVDB_resetStats();
    if (!buffer || length < COUNTWORD)
        return refuse("shorter than its count word", 0);
    const KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    int32_t at = COUNTWORD;
    for (int32_t t = 0; t < teamCount(list); t++) {
        uint16_t team = KVDB_listEntry(list, t), named;
        uint32_t mask;
        if (!readHead(buffer, length, at, &named, &mask))
            return refuse("runs past its length", at);
        if (named != team)
            return refuse("a team head names another team", at);
        at += HEAD;
        uint16_t ids[KVDB_SQUADMAX];
        int32_t count = KVDB_teamSquad(team, ids);
        for (int32_t i = 0; i < KVDB_SQUADMAX; i++) {
            if (!(mask & (1u << i)))
                continue;
            if (length - at < ENTRY)
                return refuse("runs past its length", at);
            KvdbStatsRecord s;
            unpackEntry(buffer + at, team, &s);
            at += ENTRY;
            // A bit beyond the squad has its entry but no player to take it.
            if (i >= count)
                continue;
            int32_t index = KVDB_insertRecord(KVDB_getStatsTable(), ids[i]);
            if (index < 0)
                return refuse("the statistics table is full", at);
            KVDB_writeStats(index, &s, ids[i], 0);
        }
    }
    return roundUp(at);
}

int32_t KVDB_checkStatsBlock(const uint8_t *buffer, int32_t length)
{
    if (!usable())
        return 0;
    auto bad = [](const char *reason, int32_t at) {
        PRINT_printf(PRINT_ALERT, "KVDB_checkStatsBlock - block refused: %s (byte %d)\n", reason, at);
        return -1;
    };
    if (!buffer || length < COUNTWORD)
        return bad("shorter than its count word", 0);
    int32_t teams = (int32_t)(MEM_getle(buffer, 2) & COUNTMASK), at = COUNTWORD;
    int64_t records = 0;
    for (int32_t t = 0; t < teams; t++) {
        uint16_t team;
        uint32_t mask;
        if (!readHead(buffer, length, at, &team, &mask))
            return bad("runs past its length", at);
        uint16_t ids[KVDB_SQUADMAX];
        if (KVDB_teamPosition(team) < 0)
            return bad("a team head names no team of the image", at);
        int32_t squad = KVDB_teamSquad(team, ids);
        at += HEAD;
        int32_t entries = __builtin_popcount(mask);
        if ((length - at) / ENTRY < entries)
            return bad("runs past its length", at);
        at += ENTRY * entries;
        // Entries beyond the squad are skipped by the load and take no room.
        records += __builtin_popcount(squad >= 32 ? mask : mask & ((1u << squad) - 1));
    }
    if (records > (int64_t)KVDB_getStatsTable()->capacity)
        return bad("more records than the statistics table holds", at);
    return roundUp(at);
}
