// League records and the league and team lists. League groups may nest; a
// walk visits at most VISITS leagues, so an image whose groups list each
// other (or one group many times over) cannot make it run forever.
#include "game/data/db/kvdb_league.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_text.h"

#include <cstring>

namespace {

// Far more league visits than any walk of a sound image needs.
constexpr int32_t VISITS = 1024;

// One Walk serves a whole recursion, so the visit limit covers all branches together and not just
// the depth.
struct Walk {
    KvdbTable *list;
    int32_t visits;
};

// The league record of table 0 by league id, or null; index gets its position.
const uint8_t *leagueRecord(int32_t leagueId, int32_t *index)
{
    const KvdbTable *table = KVDB_table(KVDB_LEAGUES);
    // Negative ids are stopped before the cast, which would turn -1 into 0xFFFFFFFF.
    int32_t at = leagueId >= 0 ? KVDB_find(table, (uint32_t)leagueId, nullptr) : -1;
    if (at < 0)
        return nullptr;
    if (index)
        *index = at;
    // A record of table 0 holds a pointer to the league record, not the league's own bits, so the
    // pointer is copied out first.
    const uint8_t *record = nullptr;
    std::memcpy(&record, KVDB_record(table, at), sizeof record);
    return record;
}

// An unknown league reads as 0 in every field, which callers cannot tell from a stored 0.
uint32_t leagueField(int32_t leagueId, KvdbField field)
{
    const uint8_t *record = leagueRecord(leagueId, nullptr);
    return record ? KVDB_getField(record, field) : 0;
}

uint32_t listId(const uint8_t *record, uint32_t i)
{
    return MEM_getle(record + KvdbLeagueField::IDS + 2 * i, 2);
}

// Counts a visit; false (reported once) when the walk has made too many.
bool visit(Walk *walk, int32_t leagueId)
{
    // Calls 1 to 1024 pass. Call 1025 leaves visits at 1025 and prints the alert; later ones count
    // higher and fail silently while the recursion unwinds.
    if (walk->visits++ < VISITS)
        return true;
    if (walk->visits == VISITS + 1)
        PRINT_printf(PRINT_ALERT, "KVDB_listLeagues - the groups below league %d never end\n", leagueId);
    return false;
}

// Depth first, each id ahead of those below it: if group 5 lists 6 and 9, and group 6 lists 7, the
// walk from 5 gives 6, 7, 9. The starting league is not added. A league that is no group returns
// before visit, so it uses up none of the limit.
void appendSubLeagues(Walk *walk, int32_t leagueId)
{
    const uint8_t *record = leagueRecord(leagueId, nullptr);
    if (!record || !KVDB_getField(record, KvdbLeagueField::GROUP) || !visit(walk, leagueId))
        return;
    uint32_t count = KVDB_getField(record, KvdbLeagueField::COUNT);
    for (uint32_t i = 0; i < count; i++) {
        KVDB_appendId(walk->list, listId(record, i));
        appendSubLeagues(walk, (int32_t)listId(record, i));
    }
}

// Groups add nothing themselves and only lead on to their sub-leagues; the ids of a plain league
// are team ids and go into the list. Unlike in appendSubLeagues, plain leagues count as visits
// too.
void appendTeams(Walk *walk, int32_t leagueId)
{
    const uint8_t *record = leagueRecord(leagueId, nullptr);
    if (!record || !visit(walk, leagueId))
        return;
    bool group = KVDB_getField(record, KvdbLeagueField::GROUP) != 0;
    uint32_t count = KVDB_getField(record, KvdbLeagueField::COUNT);
    for (uint32_t i = 0; i < count; i++) {
        if (group)
            appendTeams(walk, (int32_t)listId(record, i));
        else
            KVDB_appendId(walk->list, listId(record, i));
    }
}

// The lists are shared tables, so each listing call discards the previous result held in the same
// one.
KvdbTable *emptied(int32_t n)
{
    return KVDB_emptyList(KVDB_table(n));
}

} // namespace

// With a null league this only tells whether the id exists. The record's position also picks the
// name, since the language image is parallel to the main one.
int32_t KVDB_getLeague(KvdbLeague *league, int32_t leagueId)
{
    int32_t index = 0;
    const uint8_t *record = leagueRecord(leagueId, &index);
    if (!record)
        return 0;
    if (!league)
        return 1;
    std::memset(league, 0, sizeof *league);
    KVDB_readText(league->name, KVDB_leagueName(index), KVDB_LEAGUENAMEUNITS);
    league->id = (uint16_t)KVDB_getField(record, KvdbLeagueField::ID);
    league->parentId = (uint16_t)KVDB_getField(record, KvdbLeagueField::PARENT);
    league->isGroup = (uint8_t)KVDB_getField(record, KvdbLeagueField::GROUP);
    league->listed = (uint8_t)KVDB_getField(record, KvdbLeagueField::LISTED);
    league->count = (uint8_t)KVDB_getField(record, KvdbLeagueField::COUNT);
    // The count comes from a 6-bit field, so at most 63 ids are copied; entries past it keep the 0
    // from the memset.
    for (uint32_t i = 0; i < league->count; i++)
        league->ids[i] = (uint16_t)listId(record, i);
    return 1;
}

int32_t KVDB_getLeagueParent(int32_t leagueId)
{
    return (int32_t)leagueField(leagueId, KvdbLeagueField::PARENT);
}

int32_t KVDB_isLeagueGroup(int32_t leagueId)
{
    return (int32_t)leagueField(leagueId, KvdbLeagueField::GROUP);
}

// Parent 0 means none, so an unknown league has no parent either.
int32_t KVDB_hasParentLeague(int32_t leagueId)
{
    return KVDB_getLeagueParent(leagueId) != 0;
}

int32_t KVDB_listLeagues(int32_t parentId)
{
    KvdbTable *list = emptied(KVDB_LEAGUELIST);
    // Parent 0 is not walked: every league in the table is listed once in table order, groups and
    // nested leagues included.
    if (parentId == 0) {
        const KvdbTable *leagues = KVDB_table(KVDB_LEAGUES);
        for (int32_t i = 0; i < (int32_t)leagues->count; i++)
            KVDB_appendId(list, KVDB_key(leagues, i));
    } else {
        Walk walk = {list, 0};
        appendSubLeagues(&walk, parentId);
    }
    return (int32_t)list->count;
}

int32_t KVDB_listFlaggedLeagues()
{
    // This is the list KVDB_listLeagues fills, so a result from there must be used before calling
    // this.
    KvdbTable *list = emptied(KVDB_LEAGUELIST);
    const KvdbTable *leagues = KVDB_table(KVDB_LEAGUES);
    for (int32_t i = 0; i < (int32_t)leagues->count; i++) {
        const uint8_t *record = leagueRecord((int32_t)KVDB_key(leagues, i), nullptr);
        if (KVDB_getField(record, KvdbLeagueField::LISTED))
            KVDB_appendId(list, KVDB_key(leagues, i));
    }
    return (int32_t)list->count;
}

// League 0 has no special meaning here and is looked up like any other id; an unknown league
// leaves the list empty and returns 0.
int32_t KVDB_listTeams(int32_t leagueId)
{
    Walk walk = {emptied(KVDB_TEAMLIST), 0};
    appendTeams(&walk, leagueId);
    return (int32_t)walk.list->count;
}
