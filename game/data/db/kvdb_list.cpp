// The id lists and their sorts. Every sort is the same recursive quicksort:
// the pivot is the key of the middle entry, the scans stop at the bounds,
// and the left part is sorted before the right one (the squad sorts of teams
// rebuild the player list while they run, so the order of visits shows).
#include "game/data/db/kvdb_list.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_text.h"

#include <cstring>

namespace {

// Fills and empties id lists, puts them in order and looks up image players by name. One quicksort
// serves every sort: it reads keys and moves entries through the callbacks of a Sorter, and each
// public sort picks callbacks and a comparison that fit together. A builder empties a list,
// appends its ids and may then sort it, with the list's source pointer choosing which module
// supplies keys or names. A name index must be sorted by KVDB_sortIndexByName before
// KVDB_findPlayerByName can search it.
constexpr int32_t NAMEUNITS = 34;

// The lists whose drop has been reported since they were last emptied.
struct ListState {
    // Slot 0 belongs to the league list. A slot holds its list once a drop has been reported and
    // null before that.
    const KvdbTable *reported[3] = {};
};
ListState g_lists;

// Matches by table pointer. Another list gets null, so KVDB_appendId reports each id dropped from
// it.
const KvdbTable **reportSlot(const KvdbTable *list)
{
    for (int32_t n = KVDB_LEAGUELIST; n <= KVDB_PLAYERLIST; n++) {
        if (list == KVDB_table(n))
            return &g_lists.reported[n - KVDB_LEAGUELIST];
    }
    return nullptr;
}

// A key callback fills only the member that the sorter's comparison reads; the other stays unset.
struct SortKey {
    int32_t number;
    char16_t name[NAMEUNITS];
};

// What a sort compares: the keys of its entries, how two keys order and
// how two entries change places.
struct Sorter {
    void (*key)(const Sorter *sorter, int32_t position, SortKey *out);
    void (*swap)(const Sorter *sorter, int32_t a, int32_t b);
    int32_t (*compare)(const SortKey &a, const SortKey &b);
    KvdbTable *list;
    int32_t kind;
    int16_t *keys;
    uint16_t *index;
};

// Sorts first..last inclusive; an empty or one-entry range is left alone. The sort is not stable,
// because the scans also stop on keys equal to the pivot and swap them: four equal entries A B C D
// end as C D A B.
void quick(const Sorter &sorter, int32_t first, int32_t last)
{
    while (first < last) {
        SortKey pivot, entry;
        // The pivot's key is copied, since the entry it came from may be moved by the swaps below.
        sorter.key(&sorter, (first + last) / 2, &pivot);
        int32_t left = first, right = last;
        while (left <= right) {
            // The key is read again after each step and the bound is tested before stepping, so
            // position last is the furthest one read even if keys change during the sort.
            for (sorter.key(&sorter, left, &entry); sorter.compare(entry, pivot) < 0 && left < last;
                 sorter.key(&sorter, left, &entry))
                left++;
            for (sorter.key(&sorter, right, &entry); sorter.compare(entry, pivot) > 0 && right > first;
                 sorter.key(&sorter, right, &entry))
                right--;
            if (left <= right) {
                sorter.swap(&sorter, left, right);
                left++;
                right--;
            }
        }
        // The left part recurses and the loop then takes the right part, which keeps the visiting
        // order without a second recursion.
        if (first < right)
            quick(sorter, first, right);
        first = left;
    }
}

int32_t byNumber(const SortKey &a, const SortKey &b)
{
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

int32_t byName(const SortKey &a, const SortKey &b)
{
    return KVDB_compareFolded(a.name, b.name);
}

uint16_t entryAt(const KvdbTable *list, int32_t i)
{
    return KVDB_listEntry(list, i);
}

void swapEntries(const Sorter *sorter, int32_t a, int32_t b)
{
    uint16_t first = entryAt(sorter->list, a);
    KVDB_setListEntry(sorter->list, a, entryAt(sorter->list, b));
    KVDB_setListEntry(sorter->list, b, first);
}

// The source is recognised by its table pointer. With no source or an unknown one every key is 0,
// and the sort may still reorder such entries.
int32_t sortKeyOf(const KvdbTable *source, uint32_t id, int32_t kind)
{
    if (!source)
        return 0;
    if (source == KVDB_getStatsTable())
        return KVDB_statsSortKey(id, kind);
    if (source == KVDB_table(KVDB_PLAYERS))
        return KVDB_playerSortKey(id, kind);
    if (source == KVDB_table(KVDB_TEAMS))
        return KVDB_teamSortKey(id, kind);
    return 0;
}

void listKey(const Sorter *sorter, int32_t position, SortKey *out)
{
    uint16_t id = entryAt(sorter->list, position);
    if (sorter->kind == KVDB_SORT_NAME)
        KVDB_nameOfId(sorter->list->source, id, out->name);
    else
        out->number = sortKeyOf(sorter->list->source, id, sorter->kind);
}

void keyedKey(const Sorter *sorter, int32_t position, SortKey *out)
{
    out->number = sorter->keys[position];
}

// Moves the key along with its entry, so keys[i] still belongs to list entry i for the next
// comparison.
void keyedSwap(const Sorter *sorter, int32_t a, int32_t b)
{
    swapEntries(sorter, a, b);
    int16_t key = sorter->keys[a];
    sorter->keys[a] = sorter->keys[b];
    sorter->keys[b] = key;
}

// The text record of an image player from its first name unit.
void imageNameOf(int32_t position, char16_t name[NAMEUNITS])
{
    const uint8_t *text = KVDB_playerText(position);
    if (text)
        KVDB_readText(name, text + KvdbPlayerText::NAME, NAMEUNITS);
    else
        name[0] = 0;
}

// Reads the image text and ignores edited names, exactly as KVDB_findPlayerByName does; the two
// must stay alike or the binary search goes wrong.
void indexKey(const Sorter *sorter, int32_t position, SortKey *out)
{
    imageNameOf(sorter->index[position], out->name);
}

void indexSwap(const Sorter *sorter, int32_t a, int32_t b)
{
    uint16_t entry = sorter->index[a];
    sorter->index[a] = sorter->index[b];
    sorter->index[b] = entry;
}

bool sortable(const KvdbTable *list, int32_t first, int32_t last)
{
    // The count is compared as signed, so an empty range such as 0..-1 passes here and quick does
    // nothing with it.
    return list && list->records && first >= 0 && last < (int32_t)list->count;
}

} // namespace

int32_t KVDB_appendId(KvdbTable *list, uint32_t id)
{
    // A list without records is treated like a full one. The slot is set after the first report,
    // which silences later drops until KVDB_emptyList clears it.
    if (!list || !list->records || list->count >= list->capacity) {
        const KvdbTable **reported = reportSlot(list);
        if (!reported || *reported != list)
            PRINT_printf(PRINT_ALERT, "KVDB_appendId - list full, id %u dropped (and any after it)\n", id);
        if (reported)
            *reported = list;
        return 0;
    }
    // Entries are 16 bits wide, so only the low 16 bits of the id are kept.
    KVDB_setListEntry(list, (int32_t)list->count, (uint16_t)id);
    list->count++;
    return 1;
}

KvdbTable *KVDB_emptyList(KvdbTable *list)
{
    if (const KvdbTable **reported = reportSlot(list))
        *reported = nullptr;
    list->count = 0;
    return list;
}

void KVDB_sortList(KvdbTable *list, int32_t kind)
{
    if (!list || !list->records || list->count < 2)
        return;
    // The comparison has to match the member listKey fills for this kind: the name for
    // KVDB_SORT_NAME, the number for the rest.
    Sorter sorter = {listKey, swapEntries, kind == KVDB_SORT_NAME ? byName : byNumber, list, kind, nullptr, nullptr};
    quick(sorter, 0, (int32_t)list->count - 1);
}

void KVDB_sortListByKey(KvdbTable *list, int16_t *keys, int32_t first, int32_t last)
{
    // Keys are indexed by list position, not from first: sorting 5..9 uses keys[5] to keys[9].
    if (!keys || !sortable(list, first, last))
        return;
    Sorter sorter = {keyedKey, keyedSwap, byNumber, list, 0, keys, nullptr};
    quick(sorter, first, last);
}

void KVDB_sortIndexByName(uint16_t *index, int32_t first, int32_t last)
{
    // There is no count to check last against, so the caller must pass an index that holds at
    // least last + 1 positions.
    if (!index || first < 0)
        return;
    Sorter sorter = {indexKey, indexSwap, byName, nullptr, 0, nullptr, index};
    quick(sorter, first, last);
}

int32_t KVDB_findPlayerByName(const char16_t *name, const uint16_t *sortedIndex)
{
    if (!name || !sortedIndex)
        return -1;
    // The index must cover the whole player table. With 5 players the search starts at entry 2,
    // then goes to 3 if that name sorts before the wanted one, or to 0 if after.
    int32_t low = 0, high = (int32_t)KVDB_table(KVDB_PLAYERS)->count - 1;
    while (low <= high) {
        int32_t middle = low + (high - low) / 2;
        char16_t text[NAMEUNITS];
        imageNameOf(sortedIndex[middle], text);
        int32_t order = KVDB_compareFolded(text, name);
        // Returns the image position, not the player id. Among equal names it is whichever the
        // search meets first.
        if (order == 0)
            return sortedIndex[middle];
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

void KVDB_nameOfId(const KvdbTable *source, uint32_t id, char16_t name[NAMEUNITS])
{
    // Cleared first, so an id without a name or a source not handled below sorts as an empty name.
    std::memset(name, 0, NAMEUNITS * sizeof(char16_t));
    if (source == KVDB_table(KVDB_PLAYERS)) {
        KVDB_playerSortName(id, name);
    } else if (source == KVDB_table(KVDB_TEAMS)) {
        KVDB_teamSortName(id, name);
    } else if (source == KVDB_table(KVDB_LEAGUES)) {
        KvdbLeague league;
        if (KVDB_getLeague(&league, (int32_t)id))
            KVDB_copyText(name, league.name, NAMEUNITS);
    }
}
