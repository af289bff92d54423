// The roster list's player rows: the chosen team's players in squad order
// or by name with the status their statistics carry, the rows a screen's
// formatter shows, and the marks and cursor on them.
#include "game/fe/screens/tmlist.h"

#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/feobj.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/res/feres.h"

#include <cstring>

// Turns the chosen team into list rows in two steps. First the player entries are rebuilt from the
// team's sheet and roster, taken from the database or from the match side's copies; then the
// screen's formatter decides which entries become rows of the list box. Entry numbers and row
// numbers can therefore differ, and the shown flags translate between them for the selection, the
// marks and the hook on visible rows. A refill overwrites the entries in place, so an entry
// pointer handed out earlier may then describe another player.
void TMLIST_fillPlayers(TeamRosterList *list, int32_t keepRow);

namespace {

constexpr uint8_t MARK = 2;

// A missing list box is passed over, so callers need not check which lists a screen has.
void send(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (object)
        FEOBJ_send(object, message, a, b);
}

bool inMatch(const PlayerRows *rows)
{
    return rows->inMatch != 0;
}

// Competitions of kinds 1 and 3 count no bookings towards the status.
bool countsBookings(const PlayerRows *rows)
{
    // Without a competition no booking is counted and the entry's count stays 0.
    if (!rows->competition)
        return false;
    int32_t kind = TOURN_getType(rows->competition);
    return kind != 1 && kind != 3;
}

// The bits are independent, so a player can be injured and suspended at once. The raw suspension
// figure is kept in value beside them.
void setStatus(PlayerRows *rows, PlayerRowEntry *e, const KvdbStatsRecord &stats)
{
    e->status = 0;
    e->value = stats.suspension;
    if (stats.injury)
        e->status |= PLAYLIST_INJURED;
    if (stats.suspension)
        e->status |= PLAYLIST_SUSPENDED;
    if (stats.suspension == KVDB_OUT)
        e->status |= PLAYLIST_OUT;
    // Keeps just whether the number of yellow cards is odd: 3 cards give 1, 4 cards give 0.
    e->count = countsBookings(rows) ? (stats.yellowCards & 1u) : 0u;
}

// Keeps a player from appearing twice when PLAYLIST_refresh goes over the roster after the tactic
// slots; the first listing wins, with its kind and position.
bool alreadyListed(const PlayerRows *rows, uint32_t id)
{
    for (uint32_t i = 0; i < rows->count; i++) {
        if (rows->entries[i].player.id == id)
            return true;
    }
    return false;
}

// The player by database id, from the database or the match side's copies.
bool loadPlayer(PlayerRows *rows, PlayerRowEntry *e, uint32_t id)
{
    // In a match teamId is the side's number, and a player not in that side's squad fails to load.
    // One without a status record gets an empty one and so no status bits.
    if (inMatch(rows)) {
        MatchTeamSetup *side = MSETUP_getSide((int32_t)rows->teamId);
        for (uint32_t k = 0; side && k < side->squadCount && k < (uint32_t)MATCH_SQUAD; k++) {
            if (side->squadPlayers[k] && side->squadPlayers[k]->id == id) {
                e->player = *side->squadPlayers[k];
                KvdbStatsRecord stats = side->squadStatus[k] ? *side->squadStatus[k] : KvdbStatsRecord{};
                setStatus(rows, e, stats);
                return true;
            }
        }
        return false;
    }
    // The player's record for this team is tried first, the general one after it.
    if (!KVDB_getTeamPlayer(&e->player, (int32_t)id, (int32_t)rows->teamId) && !KVDB_getPlayer(&e->player, (int32_t)id))
        return false;
    KvdbStatsRecord stats = {};
    KVDB_getStats(&stats, (int32_t)id, 0);
    setStatus(rows, e, stats);
    return true;
}

// Skips id 0, players already listed and anything beyond PLAYLIST_ROWS. The count rises after a
// successful load, so a failed one leaves its entry free for the next player.
void add(PlayerRows *rows, uint32_t id, uint32_t kind, int32_t position, bool club)
{
    if (rows->count >= (uint32_t)PLAYLIST_ROWS || id == 0 || alreadyListed(rows, id))
        return;
    PlayerRowEntry &e = rows->entries[rows->count];
    std::memset(&e, 0, sizeof e);
    if (!loadPlayer(rows, &e, id))
        return;
    e.kind = kind;
    // A position of 0 or more is taken as given, 0 included; -1 asks for the player's own, club or
    // national by the kind of team.
    e.shownPosition = position >= 0 ? (uint32_t)position : (club ? e.player.clubPosition : e.player.nationalPosition);
    rows->count++;
}

bool onExtraList(const TeamSheet &sheet, uint32_t id)
{
    // Zero marks an empty place in leftOut and matches nobody.
    for (uint16_t extra : sheet.leftOut) {
        if (extra && extra == id)
            return true;
    }
    return false;
}

// Gathers the sheet and team record for a refresh. In a match without a sheet the caller's zeroed
// one stays, and a false result leaves the list empty.
bool sheetOf(PlayerRows *rows, TeamSheet *sheet, KvdbTeamRecord *team)
{
    if (inMatch(rows)) {
        MatchTeamSetup *side = MSETUP_getSide((int32_t)rows->teamId);
        if (!side || !side->teamRecord)
            return false;
        *team = *side->teamRecord;
        if (side->sheet)
            *sheet = *side->sheet;
    } else if (!KVDB_getTeam(team, (int32_t)rows->teamId)) {
        return false;
    } else {
        KVDB_getSquad(sheet, (int32_t)rows->teamId, 0);
    }
    // Asked last, so a sheet under editing replaces the stored one; a null from the hook keeps the
    // stored sheet.
    if (rows->sheetHook) {
        if (TeamSheet *given = rows->sheetHook((int32_t)rows->teamId))
            *sheet = *given;
    }
    return true;
}

// A squad slot's player: in a sheet the match converted, an index into the
// side's players.
uint32_t slotPlayer(const PlayerRows *rows, const TeamSheet &sheet, const LaneEntry &slot)
{
    // In a converted sheet a playerId of 3 means the side's fourth squad player, whose database id
    // is returned. An index out of range or an empty place gives 0, which add() skips.
    if (!inMatch(rows) || !sheet.converted)
        return slot.playerId;
    MatchTeamSetup *side = MSETUP_getSide((int32_t)rows->teamId);
    if (!side || slot.playerId >= side->squadCount || slot.playerId >= (uint32_t)MATCH_SQUAD ||
        !side->squadPlayers[slot.playerId])
        return 0;
    return side->squadPlayers[slot.playerId]->id;
}

void buildByName(PlayerRows *rows, const KvdbTeamRecord &team)
{
    KvdbTable *table = KVDB_table(KVDB_PLAYERLIST);
    int32_t count = team.playerCount < KVDB_SQUADMAX ? team.playerCount : KVDB_SQUADMAX;
    // Inside a match, or without the table, players keep the order of the team record instead of
    // being sorted.
    if (!table || inMatch(rows)) {
        for (int32_t i = 0; i < count; i++)
            add(rows, team.playerIds[i], PLAYLIST_EXTRA, -1, team.isClub);
        return;
    }
    // The sort works in the database's own player list, so whatever that list held before is lost.
    KVDB_emptyList(table);
    for (int32_t i = 0; i < count; i++)
        KVDB_appendId(table, team.playerIds[i]);
    KVDB_sortList(table, KVDB_SORT_NAME);
    for (uint32_t i = 0; i < table->count; i++)
        add(rows, KVDB_listEntry(table, (int32_t)i), PLAYLIST_EXTRA, -1, team.isClub);
}

// Gives -1 when there is no list box or it has no list part.
int32_t currentRow(const TeamRosterList *list)
{
    ListBoxPart *part = list->playerList ? LISTBOX_part(list->playerList) : nullptr;
    return part ? part->selected : -1;
}

// Adds the mark without removing others, so callers clear the old marks first.
void makeCurrent(TeamRosterList *list, int32_t row)
{
    send(list->playerList, LIST_SETSTATE, row, MARK);
    send(list->playerList, LIST_SELECT, 0, row);
    send(list->playerList, LIST_SELECTONLY, 0, row);
}

} // namespace

// The caller owns the block and gives it back with PLAYLIST_free; a failed allocation returns
// null.
PlayerRows *PLAYLIST_create(uint32_t mode)
{
    auto *rows = static_cast<PlayerRows *>(FERES_alloc("PLAYLIST Static", sizeof(PlayerRows), 0));
    if (!rows)
        return nullptr;
    std::memset(rows, 0, sizeof *rows);
    rows->tacticSet = -1;
    rows->mode = mode;
    return rows;
}

void PLAYLIST_setSheetHook(PlayerRows *rows, PlaylistSheetHook hook)
{
    if (rows)
        rows->sheetHook = hook;
}

void PLAYLIST_free(PlayerRows *rows)
{
    if (rows)
        FERES_free(rows);
}

// In squad order the rows come in three passes: the set's used slots, then the rest of the roster,
// then the players left out. With A in a slot, roster A, B, C and C left out, the result is A as
// SQUAD, B as ROSTER, C as EXTRA.
void PLAYLIST_refresh(PlayerRows *rows, int32_t teamId, int32_t tacticSet)
{
    if (!rows)
        return;
    rows->teamId = (uint32_t)teamId;
    rows->tacticSet = tacticSet;
    // Emptied before the team is looked up, so a team that cannot be loaded shows no players
    // instead of the previous ones.
    rows->count = 0;
    TeamSheet sheet = {};
    KvdbTeamRecord team = {};
    if (!sheetOf(rows, &sheet, &team))
        return;
    if (rows->mode == 1) {
        buildByName(rows, team);
        return;
    }
    // A set number out of range falls back to set 0.
    const TacticSet &set = sheet.tacticSets[tacticSet >= 0 && tacticSet < SHEET_SETCOUNT ? tacticSet : 0];
    for (const LaneEntry &slot : set.slots) {
        if (slot.used)
            add(rows, slotPlayer(rows, sheet, slot), PLAYLIST_SQUAD, slot.position, team.isClub);
    }
    int32_t count = team.playerCount < KVDB_SQUADMAX ? team.playerCount : KVDB_SQUADMAX;
    for (int32_t i = 0; i < count; i++) {
        // In a match players left out are not set apart: they are listed here with the roster, and
        // the last pass does not run.
        if (inMatch(rows) || !onExtraList(sheet, team.playerIds[i]))
            add(rows, team.playerIds[i], PLAYLIST_ROSTER, -1, team.isClub);
    }
    for (int32_t i = 0; !inMatch(rows) && i < count; i++) {
        if (onExtraList(sheet, team.playerIds[i]))
            add(rows, team.playerIds[i], PLAYLIST_EXTRA, -1, team.isClub);
    }
}

void TMLIST_fillPlayers(TeamRosterList *list, int32_t keepRow)
{
    if (!list || !list->playerList || !list->rows)
        return;
    // Read before the list is emptied, so that the cursor can be put back afterwards.
    int32_t noted = currentRow(list);
    send(list->playerList, LIST_EMPTY, 0, 0);
    int32_t league = 0, team = 0;
    TMLIST_getSelection(list, &league, &team);
    // Must be set before the refresh, which chooses between match side and database by it.
    list->rows->inMatch = list->inMatch;
    PLAYLIST_refresh(list->rows, team, (int32_t)list->tacticSet);
    std::memset(list->shown, 0, sizeof list->shown);
    list->shownCount = 0;
    for (uint32_t i = 0; i < list->rows->count; i++) {
        char16_t text[TMLIST_ROWCHARS] = {};
        // Without a formatter no row is shown at all.
        if (!list->formatter ||
            !list->formatter(list, (int32_t)list->shownCount, &list->rows->entries[i], text, TMLIST_ROWCHARS))
            continue;
        text[TMLIST_ROWCHARS - 1] = 0;
        send(list->playerList, LIST_APPEND, (intptr_t)text, 0);
        // Indexed by entry, not by row. If the formatter leaves out entry 1 of three, the flags
        // are 1, 0, 1 and row 1 stands for entry 2.
        list->shown[i] = 1;
        list->shownCount++;
    }
    send(list->playerList, LIST_SELECTONLY, 0, keepRow && noted >= 0 ? noted : 0);
    if (!list->visibleHook)
        return;
    ListBoxPart *part = LISTBOX_part(list->playerList);
    int32_t first = (int32_t)FEOBJ_send(list->playerList, LIST_FIRSTROW, 0, 0);
    // The hook gets the row's place within the visible part, while the entry is found by adding
    // the first visible row; places past the last row are skipped.
    for (int32_t v = 0; part && v < part->visibleRows; v++) {
        if (PlayerRowEntry *e = TMLIST_rowEntry(list, first + v))
            list->visibleHook(list, v, e);
    }
}

// Refills with the cursor kept on its row number, which may now hold another player.
void TMLIST_setTacticSet(TeamRosterList *list, uint32_t set)
{
    if (!list)
        return;
    list->tacticSet = set;
    TMLIST_fillPlayers(list, 1);
}

// Counts shown entries up to row n, undoing the gaps the formatter left; null when there is no
// such row.
PlayerRowEntry *TMLIST_rowEntry(TeamRosterList *list, int32_t n)
{
    if (!list || !list->rows || n < 0 || n >= PLAYLIST_ROWS)
        return nullptr;
    int32_t shown = 0;
    for (uint32_t i = 0; i < list->rows->count; i++) {
        if (!list->shown[i])
            continue;
        if (shown++ == n)
            return &list->rows->entries[i];
    }
    return nullptr;
}

PlayerRowEntry *TMLIST_selectedSlot(TeamRosterList *list)
{
    if (!list)
        return nullptr;
    int32_t row = currentRow(list);
    // With no current row the first one is taken, so the result is null just when no such row is
    // shown.
    return TMLIST_rowEntry(list, row >= 0 && row < PLAYLIST_ROWS ? row : 0);
}

int32_t TMLIST_rowCount(const TeamRosterList *list)
{
    return list ? (int32_t)list->shownCount : 0;
}

void TMLIST_clearMarks(TeamRosterList *list, int32_t marksOnly)
{
    if (!list || !list->playerList)
        return;
    for (uint32_t row = 0; row < list->shownCount; row++)
        send(list->playerList, LIST_CLEARSTATE, (intptr_t)row, MARK);
    if (!marksOnly)
        makeCurrent(list, currentRow(list));
}

void TMLIST_selectPlayer(TeamRosterList *list, uint32_t value)
{
    if (!list || !list->playerList)
        return;
    // No shown row carries the value: marks and cursor stay as they were.
    for (int32_t row = 0; row < (int32_t)list->shownCount; row++) {
        PlayerRowEntry *e = TMLIST_rowEntry(list, row);
        // The value is a shown position, and the first row carrying it is taken.
        if (e && e->shownPosition == value) {
            // Passing 1 clears the marks without marking the old row again, which would leave two
            // rows marked.
            TMLIST_clearMarks(list, 1);
            makeCurrent(list, row);
            return;
        }
    }
}
