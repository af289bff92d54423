// The roster list's league and team lists: which leagues a mode lists, the
// teams of the chosen league sorted by name with the hidden teams left out,
// and the team remembered per league row.
#include "game/fe/screens/tmlist.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/tourn_career.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/res/feres.h"
#include "game/match/settings.h"

#include <cstring>

// Keeps the league, team and player lists in step. Filling the leagues fixes which id each row
// stands for; filling the teams first notes the team chosen under the previous league row, then
// lists the new league and selects the team remembered there. After a change the chosen team's
// record goes to the screen's hook and the player rows are refilled. The block stays valid across
// screens, but its object pointers do not, so TMLIST_open looks them up again. In a match, team
// ids are the side numbers 0 and 1.
void TMLIST_fillPlayers(TeamRosterList *list, int32_t keepRow);

namespace {

// League 77 has to stay last: mode 1 takes the first 17 of these 18 entries to leave it out.
constexpr uint32_t CLUB_LEAGUES[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56, 77};
constexpr uint32_t CLUB_LEAGUES_B = 17; // mode 1: the same without 77
// Appended after the sorted leagues in this order, so they close the list whatever their names
// are.
constexpr uint32_t CLOSING_LEAGUES[] = {78, 79};
// Teams listed only with edit-code flag 1.
constexpr uint32_t HIDDEN_TEAMS[] = {1467, 1468, 1469, 1470, 100, 1472};
constexpr int32_t NAME_FONT = 2;
constexpr int32_t SEASON_MODE = 11;
constexpr size_t CUP_NAME_UNITS = sizeof(CupSetup::name) / sizeof(CupSetup::name[0]);

struct CupLeague {
    int32_t cupType, league;
};
constexpr CupLeague CUP_LEAGUES[] = {{5, 13},  {6, 19},  {7, 16},  {8, 31},  {9, 25},  {10, 50}, {11, 53},
                                     {12, 39}, {13, 4},  {14, 22}, {15, 56}, {16, 28}, {17, 80}, {18, 41},
                                     {19, 10}, {20, 83}, {25, 59}, {26, 7}};
constexpr CupLeague CUP_ROWS[] = {{34, 75}, {35, 69}, {36, 64}, {37, 79}};

// Type 0 stands for having no competition.
int32_t cupType(const TeamRosterList *list)
{
    return list->competition ? TOURN_getType(list->competition) : 0;
}

// Type 5 in CUP_LEAGUES gives league 13. A type the table lacks gives 0, which fillLeagues reads
// as no row when it searches CUP_ROWS.
int32_t leagueOfCup(const CupLeague *table, size_t n, int32_t type)
{
    for (size_t i = 0; i < n; i++) {
        if (table[i].cupType == type)
            return table[i].league;
    }
    return 0;
}

// The rows the mode lists, before the block is made: its tail holds them.
uint32_t leagueRows(uint32_t mode, uint32_t inMatch)
{
    if (inMatch)
        return 1;
    switch (mode) {
    // 18 club leagues and the 2 closing ones make 20. fillLeagues writes ids without checking
    // against this number, so a longer league table needs a larger count here.
    case 0: return sizeof CLUB_LEAGUES / sizeof CLUB_LEAGUES[0] + 2;
    case 1: return CLUB_LEAGUES_B;
    default: return 1;
    }
}

// Sorts the ids by league name through the database's league list.
uint32_t sortedLeagues(const uint32_t *ids, uint32_t n, uint32_t *out)
{
    KvdbTable *table = KVDB_table(KVDB_LEAGUELIST);
    if (!table)
        return 0;
    // The database's league list serves as scratch space; its earlier contents are lost.
    KVDB_emptyList(table);
    // A league the database does not know shows no row.
    for (uint32_t i = 0; i < n; i++) {
        if (KVDB_getLeague(nullptr, (int32_t)ids[i]))
            KVDB_appendId(table, ids[i]);
    }
    KVDB_sortList(table, KVDB_SORT_NAME);
    for (uint32_t i = 0; i < table->count && i < n; i++)
        out[i] = KVDB_listEntry(table, (int32_t)i);
    // May be less than n when leagues are unknown to the database; callers must go by this count.
    return table->count < n ? table->count : n;
}

void send(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (object)
        FEOBJ_send(object, message, a, b);
}

int32_t selectedRow(FrontEndObject *object)
{
    ListBoxPart *part = object ? LISTBOX_part(object) : nullptr;
    return part ? part->selected : -1;
}

void fillLeagues(TeamRosterList *list)
{
    send(list->leagueList, LIST_EMPTY, 0, 0);
    if (list->inMatch) {
        // One nameless row stands for the match. Its id 0 is not used for the selection, which
        // asks the match set-up for the league instead.
        list->leagueIds[0] = 0;
        list->leagueCount = 1;
        send(list->leagueList, LIST_APPEND, (intptr_t)u"", 0);
        return;
    }
    uint32_t n = 0;
    switch (list->leagueMode) {
    case 0:
        n = sortedLeagues(CLUB_LEAGUES, sizeof CLUB_LEAGUES / sizeof CLUB_LEAGUES[0], list->leagueIds);
        for (uint32_t id : CLOSING_LEAGUES) {
            if (KVDB_getLeague(nullptr, (int32_t)id))
                list->leagueIds[n++] = id;
        }
        break;
    case 1: n = sortedLeagues(CLUB_LEAGUES, CLUB_LEAGUES_B, list->leagueIds); break;
    case 2:
        list->leagueIds[n++] =
            (uint32_t)leagueOfCup(CUP_LEAGUES, sizeof CUP_LEAGUES / sizeof CUP_LEAGUES[0], cupType(list));
        break;
    // Mode 3 takes its single row from the competition's type: 28 to 32 get id 0 and a name made
    // below, a type in CUP_ROWS gets its league, such as 34 giving 75, and any other type leaves
    // the list empty.
    default: {
        int32_t type = cupType(list);
        if (type >= 28 && type <= 32) {
            list->leagueIds[n++] = 0;
        } else if (int32_t league = leagueOfCup(CUP_ROWS, sizeof CUP_ROWS / sizeof CUP_ROWS[0], type)) {
            list->leagueIds[n++] = (uint32_t)league;
        }
        break;
    }
    }
    list->leagueCount = n;
    for (uint32_t i = 0; i < n; i++) {
        KvdbLeague league = {};
        const char16_t *name = u"";
        // One unit longer than the cup's name field and zeroed, which terminates a name that fills
        // the field.
        char16_t cupName[CUP_NAME_UNITS + 1] = {};
        int32_t type = cupType(list);
        if (list->leagueMode == 3 && type >= 28 && type <= 30) {
            name = u"xxx";
        } else if (list->leagueMode == 3 && (type == 31 || type == 32)) {
            // The user's own cup: its name may fill all its units unterminated.
            for (size_t k = 0; k < CUP_NAME_UNITS && list->competition->setup.name[k]; k++)
                cupName[k] = (char16_t)list->competition->setup.name[k];
            name = cupName;
        } else if (KVDB_getLeague(&league, (int32_t)list->leagueIds[i])) {
            name = league.name;
        }
        // Sent even when no name was found, so that row i keeps matching leagueIds[i].
        send(list->leagueList, LIST_APPEND, (intptr_t)name, 0);
    }
}

bool hidden(uint32_t team)
{
    // Season mode lists these teams too, whatever the flag says.
    if (SETTINGS_getGameMode(SETTINGS_get()) == SEASON_MODE || SETTINGS_getEditCodeFlag(SETTINGS_get(), 1) == 1)
        return false;
    for (uint32_t id : HIDDEN_TEAMS) {
        if (id == team)
            return true;
    }
    return false;
}

// The font is set before the name is fitted to the list's width.
const char16_t *rowName(const TeamRosterList *list, const KvdbTeamRecord *team)
{
    FEDRAW_setFont(NAME_FONT);
    return MSETUP_fitTeamName(team, (int32_t)list->nameWidth);
}

// Id and row are added together, so a row number is also the index into teamIds. Teams that cannot
// be loaded and those beyond TMLIST_TEAMS get neither.
void addTeamRow(TeamRosterList *list, uint32_t id)
{
    if (list->teamCount >= (uint32_t)TMLIST_TEAMS)
        return;
    KvdbTeamRecord record;
    if (!TMLIST_loadTeam(list, &record, (int32_t)id))
        return;
    list->teamIds[list->teamCount++] = id;
    send(list->teamList, LIST_APPEND, (intptr_t)rowName(list, &record), 0);
}

// Gives -1 for no selection or a row past the filled leagues, so the result can be used as an
// index once it is not negative.
int32_t leagueRow(const TeamRosterList *list)
{
    int32_t row = selectedRow(list->leagueList);
    return row >= 0 && (uint32_t)row < list->leagueCount ? row : -1;
}

void fillTeams(TeamRosterList *list)
{
    // Must come before the list is emptied: the list still shows the teams of previousLeagueRow
    // although the league list may already stand on another row. Moving from row 2 to row 5 stores
    // the chosen team under 2, then fills for 5.
    int32_t teamRow = selectedRow(list->teamList);
    if (list->previousLeagueRow >= 0 && teamRow >= 0 && (uint32_t)teamRow < list->teamCount)
        list->rememberedTeams[list->previousLeagueRow] = list->teamIds[teamRow];
    send(list->teamList, LIST_EMPTY, 0, 0);
    list->teamCount = 0;
    int32_t row = leagueRow(list);
    if (list->inMatch) {
        for (uint32_t side = 0; side < 2; side++)
            addTeamRow(list, side);
    } else if (row >= 0) {
        int32_t leagueId = (int32_t)list->leagueIds[row];
        // Modes 0 to 2 list a league of the database; higher modes list the season's teams.
        if (list->leagueMode <= 2)
            KVDB_listTeams(leagueId);
        else
            TOURN_listSeasonTeams();
        KvdbTable *table = KVDB_table(KVDB_TEAMLIST);
        KVDB_sortList(table, KVDB_SORT_NAME);
        // In a career the season's league holds the teams promotion and
        // relegation brought, not the database's.
        const SeasonRecord *season = SETTINGS_getGameMode(SETTINGS_get()) == SEASON_MODE && TOURN_isSeasonLeague(leagueId)
                                         ? TOURN_getSeason(list->competition)
                                         : nullptr;
        for (uint32_t i = 0; table && i < table->count; i++) {
            uint32_t id = KVDB_listEntry(table, (int32_t)i);
            // The id at the same place in the season's league replaces the table's, so in this
            // case the table supplies just the number of rows and its sorting by name has no
            // effect.
            if (season)
                id = i < (uint32_t)TOURN_SEASON_LIST ? season->nextLeague[i] : 0;
            if (!hidden(id))
                addTeamRow(list, id);
        }
    }
    // The first row is the fallback; it stays chosen if the remembered team is not in the list.
    send(list->teamList, LIST_SELECTONLY, 0, 0);
    if (row >= 0) {
        for (uint32_t i = 0; i < list->teamCount; i++) {
            if (list->teamIds[i] == list->rememberedTeams[row])
                send(list->teamList, LIST_SELECT, 0, (intptr_t)i);
        }
    }
    // Set last, for the next fill to know whose teams the list now shows.
    list->previousLeagueRow = row;
}

void chosenTeam(TeamRosterList *list)
{
    int32_t league = 0, team = 0;
    TMLIST_getSelection(list, &league, &team);
    // Cleared first so that nothing of the previous team remains. The hook is called even when no
    // team could be loaded.
    std::memset(&list->team, 0, sizeof list->team);
    TMLIST_loadTeam(list, &list->team, team);
    if (list->teamHook)
        list->teamHook(list->hookScreen, &list->team);
}

// Pointers are looked up by the stored ids; until TMLIST_attach gives a player list id, playerList
// stays null.
void findObjects(Screen *screen, TeamRosterList *list)
{
    list->leagueList = FEOBJ_findChild(screen, list->leagueListId);
    list->teamList = FEOBJ_findChild(screen, list->teamListId);
    list->playerList = list->playerListId ? FEOBJ_findChild(screen, list->playerListId) : nullptr;
}

} // namespace

int32_t TMLIST_loadTeam(const TeamRosterList *list, KvdbTeamRecord *record, int32_t team)
{
    if (!record)
        return 0;
    if (list && list->inMatch) {
        // Just 0 and 1 are sides; any other number fails instead of being passed on.
        MatchTeamSetup *side = team == 0 || team == 1 ? MSETUP_getSide(team) : nullptr;
        if (!side || !side->teamRecord)
            return 0;
        *record = *side->teamRecord;
        return 1;
    }
    return KVDB_getTeam(record, team);
}

// Makes the block, selects the given league and team where they are listed, and returns null if
// there is no memory. The caller releases it with TMLIST_free.
TeamRosterList *TMLIST_create(Screen *screen, uint32_t leagueListId, uint32_t teamListId, uint32_t flagId,
                              int32_t leagueId, int32_t teamId, uint32_t leagueMode, TournamentRecord *competition,
                              uint32_t inMatch, float nameWidth)
{
    uint32_t rows = leagueRows(leagueMode, inMatch);
    // Two arrays of one value per league row follow the struct in the same block. Mode 0 outside a
    // match has 20 rows, so 40 values or 160 bytes are added.
    int32_t size = (int32_t)(sizeof(TeamRosterList) + 2 * rows * sizeof(uint32_t));
    auto *list = static_cast<TeamRosterList *>(FERES_alloc("TMLIST", size, 0));
    if (!list)
        return nullptr;
    std::memset(list, 0, (size_t)size);
    // The remembered teams come first in the tail and the league ids right behind them; both go
    // with the block and must not be freed on their own.
    list->rememberedTeams = reinterpret_cast<uint32_t *>(list + 1);
    list->leagueIds = list->rememberedTeams + rows;
    list->leagueListId = leagueListId;
    list->teamListId = teamListId;
    list->flagId = flagId;
    list->leagueMode = leagueMode;
    list->competition = competition;
    list->inMatch = inMatch;
    // Says that no league's teams are shown yet, so the first fill remembers nothing.
    list->previousLeagueRow = -1;
    list->tacticSet = 0;
    list->givenTeam = (uint32_t)teamId;
    findObjects(screen, list);
    // A negative width means the team list's own width, or 0 where the screen has none.
    list->nameWidth = nameWidth >= 0.0f ? nameWidth : (list->teamList ? list->teamList->width : 0.0f);
    fillLeagues(list);
    for (uint32_t i = 0; i < list->leagueCount; i++) {
        if (list->leagueIds[i] == (uint32_t)leagueId)
            send(list->leagueList, LIST_SELECT, 0, (intptr_t)i);
    }
    fillTeams(list);
    for (uint32_t i = 0; i < list->teamCount; i++) {
        if (list->teamIds[i] == (uint32_t)teamId)
            send(list->teamList, LIST_SELECT, 0, (intptr_t)i);
    }
    // Filling again remembers the team just chosen for its league.
    fillTeams(list);
    // Returns at once here, as a new block has no player rows before TMLIST_attach.
    TMLIST_fillPlayers(list, 0);
    return list;
}

// Just stores the hook; it is first called at the next opening or change of league or team.
void TMLIST_setTeamHook(TeamRosterList *list, Screen *screen, TmlistTeamHook hook)
{
    if (!list)
        return;
    list->hookScreen = screen;
    list->teamHook = hook;
}

void TMLIST_free(TeamRosterList *list)
{
    if (!list)
        return;
    // The rows are a separate block reached through the list, so they go first.
    PLAYLIST_free(list->rows);
    FERES_free(list);
}

void TMLIST_changeLeague(TeamRosterList *list)
{
    if (!list)
        return;
    // Called after the league list's selection has moved. The teams must be refilled before
    // chosenTeam reads the selection, or the hook would get a team of the old league.
    fillTeams(list);
    chosenTeam(list);
    TMLIST_fillPlayers(list, 0);
}

void TMLIST_changeTeam(TeamRosterList *list)
{
    if (!list)
        return;
    chosenTeam(list);
    TMLIST_fillPlayers(list, 0);
}

// Puts an existing block on a screen: finds the objects again, refills the lists and restores the
// league row and its remembered team.
void TMLIST_open(Screen *screen, TeamRosterList *list)
{
    if (!list)
        return;
    findObjects(screen, list);
    int32_t remembered = list->previousLeagueRow;
    fillLeagues(list);
    if (remembered >= 0)
        send(list->leagueList, LIST_SELECT, 0, remembered);
    // The team list's current row may not belong to the remembered league any more, so the fill
    // must not store it. The teams remembered earlier are kept in the block and are selected
    // again.
    list->previousLeagueRow = -1;
    fillTeams(list);
    chosenTeam(list);
    TMLIST_fillPlayers(list, 0);
}

// Connects a player list but fills nothing; TMLIST_open or a later change does that.
void TMLIST_attach(Screen *screen, TeamRosterList *list, uint32_t playerListId, TmlistRowFormatter formatter,
                   TmlistVisibleHook visible, PlaylistSheetHook sheetHook, uint32_t inMatch, uint32_t mode)
{
    if (!list)
        return;
    list->playerListId = playerListId;
    findObjects(screen, list);
    list->formatter = formatter;
    list->visibleHook = visible;
    list->inMatch = inMatch;
    // The rows are created once, so attaching again keeps the mode of the first call while
    // formatter, hooks and match flag are replaced.
    if (!list->rows)
        list->rows = PLAYLIST_create(mode);
    PLAYLIST_setSheetHook(list->rows, sheetHook);
    // Needed for the rows to decide whether bookings count.
    if (list->rows)
        list->rows->competition = list->competition;
}

// Reads the selection from the list boxes as they stand. A team list without a valid row gives
// team 0, and either result pointer may be null.
void TMLIST_getSelection(const TeamRosterList *list, int32_t *leagueId, int32_t *teamId)
{
    int32_t league = 0, team = 0;
    if (list) {
        int32_t row = selectedRow(list->leagueList);
        int32_t teamRow = selectedRow(list->teamList);
        if (teamRow >= 0 && (uint32_t)teamRow < list->teamCount)
            team = (int32_t)list->teamIds[teamRow];
        else if (!list->teamList)
            team = (int32_t)list->givenTeam; // a player list of one team, as the team screens have
        // Here team is a side number, and the league comes from that side's set-up.
        if (list->inMatch)
            league = MSETUP_getLeague(team);
        else if (row >= 0 && (uint32_t)row < list->leagueCount)
            league = (int32_t)list->leagueIds[row];
    }
    if (leagueId)
        *leagueId = league;
    if (teamId)
        *teamId = team;
}
