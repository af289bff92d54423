// Building a level's entries from its requests, loading an entry's records
// from the database or, inside a match, from the match's side records, and
// the selection a screen reads back.
#include "game/fe/screens/picker/picker_internal.h"

#include "engine/debug/dbgcon.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/listbox.h"

#include <cstring>

namespace {

// Turns a level's stored requests into entries, formats those entries into rows for a list box,
// and reads the selection back. PICKER_build drives it: each request runs down from competition or
// league to team to player until it reaches the kind of thing the level holds, then the sort hook
// runs and the rows are formatted and sent. Loading an entry overwrites the one shared set of
// record buffers, which the formatter then reads, so an entry has to be loaded before its row is
// formatted. Inside a match, team and player records come from the two match sides instead of the
// database.
PickerRecords &records()
{
    return PICKER_state().records;
}

// Entries past PICKER_ENTRIES are dropped, so a level keeps the first 512 in request order, before
// any sorting. Duplicates are not looked for: a team that two requests name is listed twice.
void addEntry(PickerLevel *l, uint32_t type, uint32_t value)
{
    PickerEntryList *e = l->entries;
    if (e->count >= (uint32_t)PICKER_ENTRIES) {
        if (e->count == (uint32_t)PICKER_ENTRIES)
            DBG_printf("PICKER: more than %d entries, the rest left out\n", PICKER_ENTRIES);
        return;
    }
    e->items[e->count++] = {type, value};
}

bool isPlayerLevel(const PickerLevel *l)
{
    return l->kind == PICKER_ROSTER || l->kind == PICKER_LINEUP;
}

// The kind check keeps players out of league and team levels, so a request that does not suit the
// level adds nothing.
void addPlayer(PickerLevel *l, uint32_t id)
{
    if (isPlayerLevel(l))
        addEntry(l, PICKER_PLAYER, id);
}

// Inside a match a team value is a side index; once the match converted
// its sheet, the slots name the side's player list by index.
bool loadTeam(uint32_t team, KvdbTeamRecord *record, TeamSheet *sheet)
{
    if (FE_isInMatch()) {
        // Only side indexes 0 and 1 reach MSETUP_getSide; a database team id of 2 or more fails
        // here.
        MatchTeamSetup *side = team < 2 ? MSETUP_getSide((int32_t)team) : nullptr;
        if (!side || !side->teamRecord)
            return false;
        *record = *side->teamRecord;
        if (side->sheet)
            *sheet = *side->sheet;
        return true;
    }
    if (!KVDB_getTeam(record, (int32_t)team))
        return false;
    KVDB_getSquad(sheet, (int32_t)team, 0);
    return true;
}

// A team level takes the value itself without loading a record; the player kinds load the team and
// add its players.
void addTeam(PickerLevel *l, uint32_t team)
{
    if (l->kind == PICKER_TEAMS) {
        addEntry(l, PICKER_TEAM, team);
        return;
    }
    if (!isPlayerLevel(l))
        return;
    // The shared buffers keep the last team added: the shirt numbers of a
    // one-team player list are read from it.
    KvdbTeamRecord &record = records().team;
    TeamSheet &sheet = records().squad;
    if (!loadTeam(team, &record, &sheet))
        return;
    // A line-up level lists only the used slots of the active tactic set, in slot order, with set
    // 0 standing in for an index out of range. A converted sheet holds squad indexes, so they are
    // turned into player ids through matchSide: on side 1, a slot with 3 becomes the id of that
    // side's squad player 3.
    if (l->kind == PICKER_LINEUP) {
        const TacticSet &set = sheet.tacticSets[sheet.activeSet < SHEET_SETCOUNT ? sheet.activeSet : 0];
        for (const LaneEntry &slot : set.slots) {
            if (slot.used)
                addPlayer(l, FE_isInMatch() && sheet.converted
                                 ? (uint32_t)PICKER_matchPlayerId((int32_t)l->matchSide, slot.playerId)
                                 : slot.playerId);
        }
        return;
    }
    int32_t count = record.playerCount < KVDB_SQUADMAX ? record.playerCount : KVDB_SQUADMAX;
    for (int32_t i = 0; i < count; i++)
        addPlayer(l, record.playerIds[i]);
}

void addLeague(PickerLevel *l, uint32_t league)
{
    if (l->kind == PICKER_LEAGUES) {
        addEntry(l, PICKER_LEAGUE, league);
        return;
    }
    // A local record is used here, so expanding a league leaves the shared league buffer as it
    // was. On a player level each team of the league passes through addTeam in turn.
    KvdbLeague record;
    if (!KVDB_getLeague(&record, (int32_t)league))
        return;
    for (int32_t i = 0; i < record.count && i < KVDB_LEAGUEIDS; i++)
        addTeam(l, record.ids[i]);
}

void addCompetition(PickerLevel *l, int32_t n)
{
    TournamentRecord *cup = PICKER_state().cup;
    if (!cup || n < 0 || n >= TOURN_COMPS)
        return;
    // Teams go in group by group, so without a sort hook the list keeps the group order of the
    // competition.
    int32_t groups = TOURN_getGroupCount(cup, n);
    for (int32_t g = 0; g < groups; g++) {
        const GroupRecord *group = TOURN_getGroup(cup, n, g);
        for (int32_t t = 0; group && t < group->teamCount && t < TOURN_GROUP_TEAMS; t++)
            addTeam(l, group->teams[t]);
    }
}

void follow(PickerLevel *l, uint32_t parent)
{
    PickerLevel *other = PICKER_current((int32_t)parent);
    if (!other)
        return;
    // The parent's selection is read at build time, so this level changes only when it is built
    // again after the parent's row moves. The parent's kind tells what the value is: a league
    // selected in slot 0 makes a following team level list the teams of that league, and a
    // following player level the players of all those teams.
    uint32_t value = PICKER_getSelected((int32_t)parent);
    l->parentSlot = parent;
    l->parentValue = value;
    switch (other->kind) {
    case 2:
    case PICKER_LEAGUES: addLeague(l, value); break;
    case PICKER_TEAMS: addTeam(l, value); break;
    case PICKER_ROSTER:
    case PICKER_LINEUP: addPlayer(l, value); break;
    default: break;
    }
}

// Single codes and their list forms share a case because set-up has already split each list into
// one request per id.
void addRequest(PickerLevel *l, const PickerPair &r)
{
    switch (r.type) {
    case PICK_FOLLOW: follow(l, r.value); break;
    case PICK_COMPTEAMS: addCompetition(l, (int32_t)r.value); break;
    case PICK_ALLCOMPTEAMS:
        for (int32_t n = 0; PICKER_state().cup && n < TOURN_COMPS; n++)
            addCompetition(l, n);
        break;
    case PICK_LEAGUE:
    case PICK_LEAGUELIST: addLeague(l, r.value); break;
    case PICK_TEAM:
    case PICK_TEAMLIST: addTeam(l, r.value); break;
    case PICK_PLAYER:
    case PICK_PLAYERLIST: addPlayer(l, r.value); break;
    case PICK_VALUE: addEntry(l, PICKER_VALUE, r.value); break;
    default: break;
    }
}

// The level index of the current level within its slot.
int32_t currentIndex(int32_t slot)
{
    PickerLevel *first = PICKER_getLevel(slot, 0);
    return first ? (int32_t)first->currentLevel : 0;
}

// Both ends of the code range count.
bool hasCode(const PickerLevel *l, uint32_t low, uint32_t high)
{
    for (uint32_t i = 0; i < l->requests->count; i++) {
        if (l->requests->items[i].type >= low && l->requests->items[i].type <= high)
            return true;
    }
    return false;
}

void loadPlayer(const PickerLevel *l, uint32_t id)
{
    PickerRecords &r = records();
    if (!FE_isInMatch()) {
        if (KVDB_getPlayer(&r.player, (int32_t)id))
            KVDB_getStats(&r.stats, (int32_t)id, 0);
        return;
    }
    // The id is looked up in the squad of the level's matchSide, so that side must be set before a
    // player level is built inside a match.
    MatchTeamSetup *side = MSETUP_getSide((int32_t)l->matchSide);
    for (uint32_t k = 0; side && k < side->squadCount && k < (uint32_t)MATCH_SQUAD; k++) {
        if (side->squadPlayers[k] && side->squadPlayers[k]->id == id) {
            r.player = *side->squadPlayers[k];
            if (side->squadStatus[k])
                r.stats = *side->squadStatus[k];
            return;
        }
    }
}

} // namespace

FrontEndObject *PICKER_listBox(const PickerLevel *level)
{
    Screen *screen = SCREEN_topNonPopup();
    // Only output mode 1 has a list box; for other modes the callers get null and send nothing.
    return screen && level && level->outputMode == 1 ? FEOBJ_findChild(screen, level->outputId) : nullptr;
}

// PICKER_VALUE entries have no record behind them and leave the buffers untouched.
void PICKER_loadEntry(const PickerLevel *level, int32_t i)
{
    if (!level || i < 0 || (uint32_t)i >= level->entries->count)
        return;
    const PickerPair &e = level->entries->items[i];
    PickerRecords &r = records();
    switch (e.type) {
    case PICKER_LEAGUE: KVDB_getLeague(&r.league, (int32_t)e.value); break;
    case PICKER_TEAM: loadTeam(e.value, &r.team, &r.squad); break;
    case PICKER_PLAYER: loadPlayer(level, e.value); break;
    default: break;
    }
}

void PICKER_build(int32_t slot)
{
    PickerLevel *l = PICKER_current(slot);
    if (!l)
        return;
    // The custom column counters restart so that the first row reads each column's first value
    // again.
    std::memset(l->counters, 0, sizeof l->counters);
    l->entries->count = 0;
    for (uint32_t i = 0; i < l->requests->count; i++)
        addRequest(l, l->requests->items[i]);
    // Sorting has to come before the rows are sent, because PICKER_getSelected uses the list box's
    // row number as an index into the entries.
    if (l->sort)
        l->sort(slot, currentIndex(slot));
    FrontEndObject *list = PICKER_listBox(l);
    if (list) {
        // Row 0 becomes current in view: a list rebuilt for another league
        // kept the old scroll and showed an empty row where its first team
        // was chosen.
        FEOBJ_send(list, LIST_EMPTY, 0, 0);
        FEOBJ_send(list, LIST_SELECT, 0, 0);
    }
    records().rowLength = 0;
    records().row[0] = 0;
    // A format may use up several entries for one row, so the loop goes on after the last one
    // used: if a row starting at entry 0 ends at entry 2, the next starts at 3. A negative result
    // means the entries ran out within a row, and the build stops.
    for (int32_t i = 0; i < (int32_t)l->entries->count;) {
        PICKER_loadEntry(l, i);
        int32_t last = i;
        int32_t done = PICKER_formatRow(l, &last, list);
        if (done < 0)
            break;
        if (done > 0) {
            // The hook runs while the row text and the records of the row's last entry are still
            // in the shared buffers, so text it adds there goes out with the row.
            if (l->row)
                l->row(slot, currentIndex(slot), last, &l->outputId, (int32_t)l->outputMode);
            PICKER_sendRow(l, list);
        }
        records().rowLength = 0;
        records().row[0] = 0;
        i = last + 1;
    }
    records().rowLength = 0;
    records().row[0] = 0;
}

void PICKER_refresh(int32_t slot)
{
    PickerLevel *l = PICKER_current(slot);
    if (!l)
        return;
    // Codes 4 to 12 cover the leagues, teams and players named in the screen's own list, so that
    // list is read again in case the screen has changed its ids. Codes 1 to 3 depend only on
    // another slot or the cup, and building from the stored requests is enough. A level with
    // nothing but fixed values is left alone.
    if (l->requests->count == 0 || hasCode(l, 4, 12)) {
        l->requests->count = 0;
        PICKER_setup(slot, currentIndex(slot), l->setupList);
    } else if (hasCode(l, PICK_FOLLOW, PICK_ALLCOMPTEAMS)) {
        PICKER_build(slot);
    }
}

int32_t PICKER_getSelectedRow(int32_t slot)
{
    PickerLevel *l = PICKER_current(slot);
    FrontEndObject *list = PICKER_listBox(l);
    ListBoxPart *part = list ? LISTBOX_part(list) : nullptr;
    // Without a list box the row reads as 0, so PICKER_getSelected then gives the first entry of a
    // mode 1 level.
    return part ? part->selected : 0;
}

uint32_t PICKER_getSelected(int32_t slot, uint32_t *type)
{
    PickerLevel *l = PICKER_current(slot);
    if (!l || l->outputMode != 1)
        return 0;
    int32_t row = PICKER_getSelectedRow(slot);
    // The list box's row may outlive the entries (a shorter list built under it).
    if (row < 0 || (uint32_t)row >= l->entries->count)
        return 0;
    if (type)
        *type = l->entries->items[row].type;
    return l->entries->items[row].value;
}

void PICKER_select(int32_t slot, uint32_t value)
{
    // The refresh comes first so that the search runs over current entries. Only values are
    // compared, not entry types, and the search does not stop at a match, so with duplicates the
    // last one is selected last.
    PICKER_refresh(slot);
    PickerLevel *l = PICKER_current(slot);
    FrontEndObject *list = PICKER_listBox(l);
    if (!l || !list)
        return;
    for (uint32_t i = 0; i < l->entries->count; i++) {
        if (l->entries->items[i].value == value)
            FEOBJ_send(list, LIST_SELECT, 0, (intptr_t)i);
    }
}

namespace {

// Loads entry i of the slot's current level into the shared buffers.
const PickerRecords *loaded(int32_t slot, int32_t entry, const void *out)
{
    PickerLevel *l = PICKER_current(slot);
    if (!l || entry < 0 || (uint32_t)entry >= l->entries->count || !out)
        return nullptr;
    // This overwrites the shared buffers, so the record getters disturb a row that is being
    // formatted.
    PICKER_loadEntry(l, entry);
    return &records();
}

} // namespace

// The result is a copy of the shared league buffer, so ask only for entries of the league type;
// the player and stats getters need a player entry in the same way.
int32_t PICKER_getLeagueRecord(int32_t slot, int32_t entry, KvdbLeague *out)
{
    const PickerRecords *r = loaded(slot, entry, out);
    if (r)
        *out = r->league;
    return r ? 1 : 0;
}

int32_t PICKER_getPlayerRecord(int32_t slot, int32_t entry, KvdbPlayerRecord *out)
{
    const PickerRecords *r = loaded(slot, entry, out);
    if (r)
        *out = r->player;
    return r ? 1 : 0;
}

int32_t PICKER_getStatsRecord(int32_t slot, int32_t entry, KvdbStatsRecord *out)
{
    const PickerRecords *r = loaded(slot, entry, out);
    if (r)
        *out = r->stats;
    return r ? 1 : 0;
}

// Outside a match the value passes through unchanged. Inside one, an index past the squad or an
// empty place gives 0: with a squadCount of 18, index 17 can give an id and index 18 gives 0.
int32_t PICKER_matchPlayerId(int32_t side, int32_t index)
{
    if (!FE_isInMatch())
        return index;
    MatchTeamSetup *s = side == 0 || side == 1 ? MSETUP_getSide(side) : nullptr;
    if (!s || index < 0 || index >= MATCH_SQUAD || (uint32_t)index >= s->squadCount || !s->squadPlayers[index])
        return 0;
    return s->squadPlayers[index]->id;
}
