// The ready-made sort hooks: leagues and teams by name through the
// database's shared id lists; three leagues always close the league list.
#include "game/fe/screens/picker/picker_internal.h"

#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"

namespace {

// Leagues that stay at the end, in this order, when they are listed.
constexpr uint32_t LAST_LEAGUES[] = {76, 62, 78};

bool isLast(uint32_t league)
{
    for (uint32_t l : LAST_LEAGUES) {
        if (l == league)
            return true;
    }
    return false;
}

// Sorts the entries' values through the id list; the entries that the
// filter leaves out are kept aside and appended in the order given.
void sortThrough(PickerLevel *l, int32_t table, bool leagues)
{
    KvdbTable *list = KVDB_table(table);
    if (!l || !list)
        return;
    PickerEntryList *e = l->entries;
    KVDB_emptyList(list);
    bool present[3] = {};
    uint32_t type = e->count ? e->items[0].type : (leagues ? PICKER_LEAGUE : PICKER_TEAM);
    for (uint32_t i = 0; i < e->count; i++) {
        uint32_t v = e->items[i].value;
        if (leagues && isLast(v)) {
            for (int32_t k = 0; k < 3; k++)
                present[k] = present[k] || LAST_LEAGUES[k] == v;
            continue;
        }
        KVDB_appendId(list, v);
    }
    KVDB_sortList(list, KVDB_SORT_NAME);
    uint32_t n = 0;
    for (uint32_t i = 0; i < list->count && n < (uint32_t)PICKER_ENTRIES; i++)
        e->items[n++] = {type, KVDB_listEntry(list, (int32_t)i)};
    for (int32_t k = 0; k < 3; k++) {
        if (present[k] && n < (uint32_t)PICKER_ENTRIES)
            e->items[n++] = {type, LAST_LEAGUES[k]};
    }
    e->count = n;
}

} // namespace

void PICKER_sortLeagues(int32_t slot, int32_t level)
{
    sortThrough(PICKER_getLevel(slot, level), KVDB_LEAGUELIST, true);
}

void PICKER_sortTeams(int32_t slot, int32_t level)
{
    sortThrough(PICKER_getLevel(slot, level), KVDB_TEAMLIST, false);
}
