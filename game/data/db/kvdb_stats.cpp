// The statistics records: expanding, storing with clamping, the clean-ups
// between competitions and the rankings.
#include "game/data/db/kvdb_stats.h"

#include "engine/mem/heap.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"

#include <cstring>

namespace {

KvdbTable *table()
{
    return KVDB_getStatsTable();
}

// Form, team and mark are not tested, so a record holding only those counts as empty:
// KVDB_storeStats creates none for it and deletes one that exists.
bool hasData(const KvdbStatsRecord *s)
{
    return s->goals || s->yellowCards || s->redCards || s->isOut || s->suspension || s->injury;
}

uint32_t atMost(uint32_t value, uint32_t most)
{
    return value < most ? value : most;
}

void expand(const uint8_t *r, KvdbStatsRecord *out)
{
    std::memset(out, 0, sizeof *out);
    out->playerId = (uint16_t)KVDB_getField16(r, KvdbStatsField::PLAYER);
    out->teamId = (uint16_t)KVDB_getField16(r, KvdbStatsField::TEAM);
    // Goals are split over two fields: 300 goals are 1 in the high field and 44 in the low one,
    // and 1 * 256 + 44 gives 300 again.
    out->goals = (uint16_t)(KVDB_getField16(r, KvdbStatsField::GOALSLOW) |
                            (KVDB_getField16(r, KvdbStatsField::GOALSHIGH) << 8));
    out->yellowCards = (uint8_t)KVDB_getField16(r, KvdbStatsField::YELLOW);
    out->redCards = (uint8_t)KVDB_getField16(r, KvdbStatsField::RED);
    // Worked out on every read rather than stored: 3 yellows and 1 red give 3 + 2 = 5.
    out->disciplinePoints = (uint8_t)(out->yellowCards + 2 * out->redCards);
    out->suspension = (uint8_t)KVDB_getField16(r, KvdbStatsField::SUSPENSION);
    out->isOut = out->suspension == KVDB_OUT;
    out->injury = (uint8_t)KVDB_getField16(r, KvdbStatsField::INJURY);
    out->form = (uint8_t)KVDB_getField16(r, KvdbStatsField::FORM);
}

void write(uint8_t *r, const KvdbStatsRecord *s, uint32_t playerId, uint32_t mark)
{
    std::memset(r, 0, KVDB_STATSRECORD);
    uint32_t goals = atMost(s->goals, KVDB_MAXGOALS);
    KVDB_putField16(r, KvdbStatsField::TEAM, s->teamId);
    // isOut wins over the count, and a count of 7 or more is stored as KVDB_OUT, which expand
    // reads back as isOut.
    KVDB_putField16(r, KvdbStatsField::SUSPENSION, s->isOut ? KVDB_OUT : atMost(s->suspension, KVDB_OUT));
    KVDB_putField16(r, KvdbStatsField::GOALSHIGH, goals >> 8);
    KVDB_putField16(r, KvdbStatsField::GOALSLOW, goals);
    KVDB_putField16(r, KvdbStatsField::YELLOW, atMost(s->yellowCards, KVDB_MAXCARDS));
    KVDB_putField16(r, KvdbStatsField::RED, atMost(s->redCards, KVDB_MAXCARDS));
    KVDB_putField16(r, KvdbStatsField::INJURY, atMost(s->injury, 3));
    KVDB_putField16(r, KvdbStatsField::PLAYER, playerId);
    KVDB_putField16(r, KvdbStatsField::MARK, mark);
    KVDB_putField16(r, KvdbStatsField::FORM, atMost(s->form, 127));
}

// Deletes every record the test picks; the count deleted.
int32_t deleteWhere(bool (*pick)(const KvdbStatsRecord *))
{
    // Runs from the last record down, because KVDB_remove moves the later records one slot down;
    // those have been tested already, so none is skipped. An absent table has no records and gives
    // 0.
    KvdbTable *stats = table();
    int32_t removed = 0;
    for (int32_t i = (int32_t)stats->count - 1; i >= 0 && stats->records; i--) {
        KvdbStatsRecord s;
        expand(KVDB_record(stats, i), &s);
        if (pick(&s) && KVDB_remove(stats, s.playerId))
            removed++;
    }
    return removed;
}

// KVDB_find is a binary search, so the player list must be in id order when this test runs;
// KVDB_pruneStats sorts it first.
bool notInPlayerList(const KvdbStatsRecord *s)
{
    return KVDB_find(KVDB_table(KVDB_PLAYERLIST), s->playerId, nullptr) < 0;
}

bool withoutRedCards(const KvdbStatsRecord *s)
{
    return s->redCards == 0;
}

bool withoutTeam(const KvdbStatsRecord *s)
{
    return s->teamId == 0;
}

} // namespace

int32_t KVDB_getStats(KvdbStatsRecord *stats, int32_t playerId, int32_t mode)
{
    (void)mode;
    // A negative id would become a large unsigned key, so it counts as absent without a search.
    int32_t index = playerId >= 0 ? KVDB_find(table(), (uint32_t)playerId, nullptr) : -1;
    // Without an output record the call is just a lookup of the index.
    if (!stats)
        return index;
    if (index < 0) {
        std::memset(stats, 0, sizeof *stats);
        stats->playerId = (uint16_t)playerId;
        return -1;
    }
    expand(KVDB_record(table(), index), stats);
    return index;
}

int32_t KVDB_storeStats(const KvdbStatsRecord *stats, int32_t playerId, int32_t index, int32_t mark)
{
    KvdbTable *t = table();
    if (!stats || playerId < 0 || t->fixed)
        return 0;
    if (index < 0) {
        if (!hasData(stats))
            return 0;
        // If the player has a record after all, KVDB_insertRecord returns its index, so the record
        // is overwritten and no duplicate key appears.
        index = KVDB_insertRecord(t, (uint32_t)playerId);
        if (index < 0)
            return 0;
    } else if (index >= (int32_t)t->count || KVDB_key(t, index) != (uint32_t)playerId) {
        // Insertions and removals shift the records, so an index taken earlier may now belong to
        // another player; the key test stops the write in that case.
        return 0;
    } else if (!hasData(stats)) {
        return KVDB_remove(t, (uint32_t)playerId);
    }
    // A slot just opened is all zero, and this write gives it its key. The id must be the one the
    // slot was opened for, or the table loses its order.
    write(KVDB_record(t, index), stats, (uint32_t)playerId, (uint32_t)mark);
    return 1;
}

// The id becomes the record's key without being compared with the old one, so pass the id that the
// index was found or inserted for.
void KVDB_writeStats(int32_t index, const KvdbStatsRecord *stats, uint32_t playerId, uint32_t mark)
{
    KvdbTable *t = table();
    if (stats && !t->fixed && index >= 0 && index < (int32_t)t->count)
        write(KVDB_record(t, index), stats, playerId, mark);
}

// The team is not the key, so the record stays in its place; a player without a record gets none.
void KVDB_setStatsTeam(int32_t playerId, int32_t teamId)
{
    int32_t index = playerId >= 0 ? KVDB_find(table(), (uint32_t)playerId, nullptr) : -1;
    if (index >= 0)
        KVDB_putField16(KVDB_record(table(), index), KvdbStatsField::TEAM, (uint32_t)teamId);
}

int32_t KVDB_removeStats(int32_t playerId)
{
    return playerId >= 0 && KVDB_remove(table(), (uint32_t)playerId) ? 1 : -1;
}

int32_t KVDB_pruneStats()
{
    KVDB_sortList(KVDB_table(KVDB_PLAYERLIST), KVDB_SORT_ID);
    return deleteWhere(notInPlayerList);
}

// Keeps the players with a red card and clears their goals, yellows, suspension and injury in
// place. Red cards, team, form and mark stay, so 3 yellows and 1 red go from 5 discipline points
// to 2.
void KVDB_carryRedCards()
{
    KvdbTable *stats = table();
    deleteWhere(withoutRedCards);
    for (int32_t i = 0; stats->records && i < (int32_t)stats->count; i++) {
        uint8_t *r = KVDB_record(stats, i);
        KVDB_putField16(r, KvdbStatsField::GOALSHIGH, 0);
        KVDB_putField16(r, KvdbStatsField::GOALSLOW, 0);
        KVDB_putField16(r, KvdbStatsField::YELLOW, 0);
        KVDB_putField16(r, KvdbStatsField::SUSPENSION, 0);
        KVDB_putField16(r, KvdbStatsField::INJURY, 0);
    }
}

void KVDB_dropTeamlessStats()
{
    deleteWhere(withoutTeam);
}

void KVDB_rankStats(int32_t kind)
{
    if (kind != KVDB_SORT_GOALS && kind != KVDB_SORT_DISCIPLINE)
        return;
    KvdbTable *stats = table();
    KvdbTable *list = KVDB_emptyList(KVDB_table(KVDB_PLAYERLIST));
    // The ids now come from the statistics table, so the list must point there, even when it stays
    // empty.
    list->source = stats;
    int32_t n = (int32_t)stats->count;
    if (n == 0 || !stats->records)
        return;
    int16_t *keys = static_cast<int16_t *>(MEM_alloc("db", n * (int32_t)sizeof(int16_t), MEM_defaultflags));
    if (!keys)
        return;
    for (int32_t i = 0; i < n; i++) {
        KvdbStatsRecord s;
        expand(KVDB_record(stats, i), &s);
        // The key goes to the index of the entry just appended, so keys and entries stay in step
        // when an id is not taken.
        if (KVDB_appendId(list, s.playerId))
            keys[list->count - 1] = (int16_t)-(kind == KVDB_SORT_GOALS ? s.goals : s.disciplinePoints);
    }
    // The keys are negated totals, which puts the highest first: 12 goals (-12) come before 5
    // (-5). Even 2047 goals fit an int16_t.
    KVDB_sortListByKey(list, keys, 0, (int32_t)list->count - 1);
    MEM_free(keys);
}

int32_t KVDB_statsSortKey(uint32_t playerId, int32_t kind)
{
    KvdbStatsRecord s;
    int32_t found = KVDB_getStats(&s, (int32_t)playerId, 0);
    switch (kind) {
    case KVDB_SORT_GOALS:
        return found >= 0 ? -(int32_t)s.goals : 0;
    case KVDB_SORT_DISCIPLINE:
        // Points weigh a hundred each and a red card adds 1 to break ties: 3 yellows give -300,
        // while 1 yellow and 1 red give -301 and sort first.
        return found >= 0 ? -(s.disciplinePoints * 100 + (s.redCards ? 1 : 0)) : 0;
    case KVDB_SORT_ID:
        return (int32_t)playerId;
    default:
        return 0;
    }
}
