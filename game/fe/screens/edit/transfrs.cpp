// The transfers screen: the upper half chooses the buying club, the lower
// half the selling club and one of its players; a confirmed move is kept in
// the database's transfers table until the screen is left or saved.
#include "game/fe/screens/edit.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_transfer.h"
#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/start/menu.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmlist.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <cstring>
#include <initializer_list>

namespace {

// Runs the transfers screen on two team lists held in g_state, the upper one for the buyer and the
// lower one for the seller. enter builds both lists, and activated keeps them from showing the
// same team while the user steps through leagues, teams and players. Picking a player leads to
// TRANSFER_tryTransfer, which checks the move, remembers its ids and asks; a yes reaches confirm,
// which writes the transfer. Leaving commits the table where needed, and release then frees the
// lists and resets the state.
constexpr uint32_t GROUP_CUSTOMISE = 3;
constexpr float TEAM_NAME_WIDTH = 131.0f;
// Values the player list sends along when a row is activated: the first two only show the player,
// ROW_PICK starts a transfer.
constexpr uint32_t ROW_SHOW1 = 0x10000000, ROW_SHOW2 = 0x20000000, ROW_PICK = 0x40000000;
constexpr int32_t JAPANESE = 11;
constexpr int32_t BOX_NOTICE = 0, BOX_QUESTION = 5;

// Tells answer which box a reply belongs to. TAG_NOTICE has no case there, so closing a notice
// changes nothing.
enum : intptr_t { TAG_EXIT = 0, TAG_LEAVE = 1, TAG_LEAVE2 = 2, TAG_UNDO = 6, TAG_CONFIRM = 7, TAG_NOTICE = 9 };

enum : int32_t {
    TEXT_MONEY = 5002,
    TEXT_ATTRIBUTES = 5482,
    TEXT_CONFIRM = 1037,
    TEXT_CONFIRMLEFT = 1209,
    TEXT_TABLEFULL = 1096,
    TEXT_SELLERSHORT = 1186,
    TEXT_BUYERFULL = 1187,
    TEXT_NOMONEY = 1188,
    TEXT_PENDING = 1155,
    TEXT_UNDOALL = 3102,
    TEXT_SURE = 1014,
};

// The leagues the halves offer, as the roster list's league mode 1 has them.
constexpr int32_t CLUB_LEAGUES[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56};

// Holds text and attribute index twice, for outfield players and for goalkeepers. Only the seventh
// and eighth rows differ: the seventh shows attribute 7 under text 5487, but attribute 10 under
// text 6093 for a keeper.
struct AttributeRow {
    int32_t text, attribute, keeperText, keeperAttribute;
};
constexpr AttributeRow ATTRIBUTE_ROWS[9] = {{5543, 1, 5543, 1},  {5529, 0, 5529, 0},  {5516, 2, 5516, 2},
                                            {5510, 3, 5510, 3},  {5959, 8, 5959, 8},  {5502, 5, 5502, 5},
                                            {5487, 7, 6093, 10}, {5552, 4, 6092, 11}, {6091, 9, 6091, 9}};

// A bar lights up while one of its objects has the focus; a zero marks an unused slot.
struct FocusBar {
    uint32_t bar;
    uint32_t objects[3];
};
constexpr FocusBar FOCUS_BARS[] = {{FEID("BAR1"), {FEID("TLEG"), FEID("AR01"), FEID("AR02")}},
                                   {FEID("BAR2"), {FEID("TMEM"), FEID("AR03"), FEID("AR04")}},
                                   {FEID("BAR3"), {FEID("ATTR"), FEID("AR07"), FEID("AR08")}},
                                   {FEID("BAR4"), {FEID("BLEG"), FEID("AR11"), FEID("AR12")}},
                                   {FEID("BAR5"), {FEID("BMEM"), FEID("AR13"), FEID("AR14")}},
                                   {FEID("BAR6"), {FEID("PLYR"), 0, 0}}};

// Filled by enter and put back to its defaults by release, so the lists and the removal buffer are
// usable only between the two.
TransferState g_state;

int32_t textLanguage()
{
    return SETTINGS_getLanguage(SETTINGS_get());
}

int32_t teamOf(const TeamRosterList *list)
{
    int32_t league = 0, team = 0;
    TMLIST_getSelection(list, &league, &team);
    return team;
}

// A table that is not there counts as empty, which also keeps RALL disabled.
int32_t transferCount()
{
    KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
    return table ? (int32_t)table->count : 0;
}

// While this holds, confirm, undoAll and the save button leave SAVE in its present state, and
// TRANSFER_leave shows a box before going if the number of transfers has changed.
bool applyPending()
{
    return SAVE_isApplyRequested() != 0;
}

void setResetAll(Screen *screen)
{
    SCREENKIT_send(screen, FEID("RALL"), transferCount() > 0 ? OMSG_ENABLE : OMSG_DISABLE);
}

void sendList(Screen *screen, uint32_t id, int32_t message, intptr_t a = 0, intptr_t b = 0)
{
    SCREENKIT_send(screen, id, message, a, b);
}

// Gives -1 when the object or its list part does not exist, so callers must cope with a row that
// has no entry.
int32_t listRow(Screen *screen, uint32_t id)
{
    FrontEndObject *object = FEOBJ_findChild(screen, id);
    ListBoxPart *part = object ? LISTBOX_part(object) : nullptr;
    return part ? part->selected : -1;
}

// Steps the half's team list away when both halves show the same team.
void stepAway(TeamRosterList *moved, int32_t message)
{
    TransferState &s = g_state;
    if (!s.upper || !s.lower || teamOf(s.upper) != teamOf(s.lower))
        return;
    // Only the selection moves here. The caller has to follow with TMLIST_changeTeam, or the half
    // keeps the data of the team it showed before.
    if (moved && moved->teamList)
        FEOBJ_send(moved->teamList, message, 0, 0);
}

// A transfer alters both clubs, so both halves are loaded again after one is made or undone.
void refreshTeams()
{
    TMLIST_changeTeam(g_state.upper);
    TMLIST_changeTeam(g_state.lower);
}

const char16_t *formatted(int32_t text, int32_t n, char16_t *out, int32_t size)
{
    return SCREENKIT_formatNumber(LANG_text(text), n, out, size);
}

void notice(Screen *screen, const char16_t *text)
{
    MSGBOX_show(screen, text, BOX_NOTICE, 0, TAG_NOTICE, nullptr, 0);
}

// Deletes the statistics of the players who left the competition's teams
// and makes the transfers the table's committed state.
void commit()
{
    TransferState &s = g_state;
    for (int32_t i = 0; i < s.removalCount; i++)
        KVDB_removeStats((int32_t)s.removals[i]);
    // With the count back at zero, a second commit does not delete the same statistics again.
    s.removalCount = 0;
    KVDB_commitTable(KVDB_table(KVDB_TRANSFERS));
}

// A negative flags value means that the team is not part of the season.
bool inSeasonList(int32_t team)
{
    return TOURN_getTeamFlags(team) >= 0;
}

// Runs when the user says yes, using the ids TRANSFER_tryTransfer stored rather than the present
// selection. The transfer is written first, because the team lists, the player panel and RALL are
// then refreshed from the changed table.
void confirm(Screen *screen)
{
    TransferState &s = g_state;
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    // Outside mode 0, a player keeps his statistics only if both clubs are in the season. If
    // either one is not, he is queued, and the deletion waits for commit so that nothing is lost
    // before the user leaves.
    if (mode != 0 && !(inSeasonList((int32_t)s.pendingFrom) && inSeasonList((int32_t)s.pendingTo)))
        TRANSFER_addRemoval(s.pendingPlayer);
    KVDB_transferPlayer((int32_t)s.pendingPlayer, (int32_t)s.pendingFrom, (int32_t)s.pendingTo);
    refreshTeams();
    TRANSFER_showPlayer(screen);
    setResetAll(screen);
    s.changes = 1;
    if (!applyPending())
        SCREENKIT_send(screen, FEID("SAVE"), OMSG_ENABLE);
}

// Clears the whole transfers table, including moves that were already there when the screen was
// entered.
void undoAll(Screen *screen)
{
    TransferState &s = g_state;
    KVDB_clearTable(KVDB_table(KVDB_TRANSFERS));
    refreshTeams();
    TRANSFER_showPlayer(screen);
    setResetAll(screen);
    if (!applyPending()) {
        SCREENKIT_send(screen, FEID("SAVE"), OMSG_DISABLE);
        s.changes = 0;
    }
    // Clearing the table has just disabled RALL, so the focus is moved to GRP1.
    SCREENKIT_send(screen, FEID("GRP1"), OMSG_FOCUS);
}

void startingTeams(int32_t *upperLeague, int32_t *upperTeam, int32_t *lowerLeague, int32_t *lowerTeam,
                   TournamentRecord **competition)
{
    // Only modes 7 to 11 take their teams from a competition. In the others both halves start on
    // the team from the customise menu, and enter then steps the lower one away.
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    *competition = mode >= 7 && mode <= 11 ? FETM_getCup() : nullptr;
    MENU_customiseChoice(upperLeague, upperTeam);
    *lowerLeague = *upperLeague;
    *lowerTeam = *upperTeam;
    if (!*competition)
        return;
    // The competition's own teams are its first two user teams; without a
    // second the lower half takes the first other team of the first's league.
    const CupSetup &setup = (*competition)->setup;
    *upperTeam = setup.userTeamCount > 0 ? setup.userTeams[0] : 0;
    *upperLeague = TRANSFER_findLeague(*upperTeam);
    *lowerTeam = setup.userTeamCount > 1 ? setup.userTeams[1] : 0;
    *lowerLeague = *lowerTeam ? TRANSFER_findLeague(*lowerTeam) : *upperLeague;
    if (*lowerTeam)
        return;
    // TRANSFER_findLeague refills the same shared team list, so the league has to be listed again
    // before reading it. With user team 20 alone in the setup, the lower half gets the first entry
    // that is not 20; if there is none, it stays 0.
    KVDB_listTeams(*upperLeague);
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    for (uint32_t i = 0; list && i < list->count; i++) {
        int32_t id = KVDB_listEntry(list, (int32_t)i);
        if (id != *upperTeam) {
            *lowerTeam = id;
            break;
        }
    }
}

void enter(Screen *screen)
{
    TransferState &s = g_state;
    FERES_callHook(1);
    sendList(screen, FEID("ATTR"), LIST_EMPTY);
    sendList(screen, FEID("ATTR"), LIST_APPEND, (intptr_t)LANG_text(TEXT_ATTRIBUTES));
    SCREENKIT_show(screen, FEID("RSET"), false);
    int32_t upperLeague = 0, upperTeam = 0, lowerLeague = 0, lowerTeam = 0;
    TournamentRecord *competition = nullptr;
    startingTeams(&upperLeague, &upperTeam, &lowerLeague, &lowerTeam, &competition);
    s.upper = TMLIST_create(screen, FEID("TLEG"), FEID("TMEM"), FEID("FLG1"), upperLeague, upperTeam, 1,
                            competition, 0, TEAM_NAME_WIDTH);
    s.lower = TMLIST_create(screen, FEID("BLEG"), FEID("BMEM"), FEID("FLG2"), lowerLeague, lowerTeam, 1,
                            competition, 0, TEAM_NAME_WIDTH);
    // Both halves may have been given the same team. The lower one moves on before refreshTeams
    // loads the teams, so the seller differs from the buyer from the start.
    stepAway(s.lower, LIST_MOVERIGHT);
    // The budget hooks and the player list are attached before refreshTeams, so that the first
    // refresh already reaches them.
    TMLIST_setTeamHook(s.upper, screen, TRANSFER_showBudget);
    TMLIST_setTeamHook(s.lower, screen, TRANSFER_showBudget);
    TMLIST_attach(screen, s.lower, FEID("PLYR"), TRANSFER_playerRowText, nullptr, nullptr, 0, 0);
    refreshTeams();
    TRANSFER_showPlayer(screen);
    TMGMT_fillAttributeList(screen, FEID("ATRI"), 1);
    s.chosenRow = -1;
    s.busy = 0;
    s.pendingPlayer = s.pendingFrom = s.pendingTo = 0;
    s.done = 0;
    // TRANSFER_leave compares against this number to see whether anything changed during the
    // visit.
    s.entryCount = transferCount();
    TMGMT_setExitScreen(-1);
    // The removal list gets as many places as the committed transfers table has, or
    // TRANSFER_UNDOLIST without that table. If the allocation fails the capacity becomes 0, and
    // TRANSFER_addRemoval then stores nothing.
    s.removalCapacity = TRANSFER_UNDOLIST;
    if (KvdbTable *table = KVDB_table(KVDB_COMMITTEDTRANSFERS))
        s.removalCapacity = (int32_t)table->capacity;
    s.removals = static_cast<uint32_t *>(FERES_alloc("TRANFUNDO", s.removalCapacity * (int32_t)sizeof(uint32_t), 0));
    if (!s.removals)
        s.removalCapacity = 0;
    s.removalCount = 0;
    s.changes = 0;
    SCREENKIT_send(screen, FEID("SAVE"), OMSG_DISABLE);
    setResetAll(screen);
    // These four lists stay on hold except while activated copies a selection from one to its
    // partner.
    for (uint32_t id : {FEID("TPLY"), FEID("BPLY"), FEID("TATR"), FEID("BATR")})
        sendList(screen, id, LIST_HOLDON);
    // The install language decides which button of each pair is hidden: BTN3 and BTN2 for
    // Japanese, BTN4 and BTN1 for the others.
    bool japanese = SETTINGS_getInstallLanguage() == JAPANESE;
    SCREENKIT_show(screen, japanese ? FEID("BTN3") : FEID("BTN4"), false);
    SCREENKIT_show(screen, japanese ? FEID("BTN2") : FEID("BTN1"), false);
}

// Frees the removal buffer and the lists before the state is overwritten, since the state holds
// the only pointers used to free them. In mode 0 the database changes are stored as well.
void release()
{
    TransferState &s = g_state;
    if (s.removals)
        FERES_free(s.removals);
    TMLIST_free(s.upper);
    TMLIST_free(s.lower);
    s = TransferState{};
    if (SETTINGS_getGameMode(SETTINGS_get()) == 0)
        SAVE_storeDbChanges(1);
    FERES_callHook(0);
}

void focusMoved(Screen *screen, uint32_t focused)
{
    // Every bar gets a picture on each move, so the one that lost the focus is reset without
    // remembering it. Zero slots are skipped, so a focused id of 0 lights nothing.
    for (const FocusBar &b : FOCUS_BARS) {
        bool on = false;
        for (uint32_t id : b.objects)
            on = on || (id && id == focused);
        SCREENKIT_send(screen, b.bar, KMSG_PICTURE, 0, on ? FEID("PLBH") : FEID("PLBR"));
    }
}

// The partner of a list that keeps the same player as it.
uint32_t partnerOf(uint32_t id)
{
    constexpr uint32_t PAIRS[][2] = {{FEID("TPLY"), FEID("TATR")}, {FEID("BPLY"), FEID("BATR")}};
    for (const auto &p : PAIRS) {
        if (p[0] == id)
            return p[1];
        if (p[1] == id)
            return p[0];
    }
    // Zero means that the list has no partner, which sends activated on to its other cases.
    return 0;
}

void activated(Screen *screen, uint32_t id, intptr_t value)
{
    TransferState &s = g_state;
    if (uint32_t partner = partnerOf(id)) {
        // Both lists come off hold before the selection is copied and go back on afterwards.
        sendList(screen, id, LIST_HOLDOFF);
        sendList(screen, partner, LIST_HOLDOFF);
        int32_t row = listRow(screen, id);
        bool grid = id == FEID("TATR") || id == FEID("BATR");
        // The attribute grids have eight cells per player: player row 3 selects cell 24, and cell
        // 29 leads back to row 3.
        sendList(screen, partner, LIST_SELECT, 0, grid ? row / 8 : row * 8);
        sendList(screen, id, LIST_HOLDON);
        sendList(screen, partner, LIST_HOLDON);
        return;
    }
    if (id == FEID("AR01") || id == FEID("AR02")) {
        TMLIST_changeLeague(s.upper);
        // The new league may open on the team the other half shows. Then the list takes one step
        // and the team is loaded a second time.
        if (teamOf(s.upper) == teamOf(s.lower)) {
            stepAway(s.upper, LIST_MOVERIGHT);
            TMLIST_changeTeam(s.upper);
        }
    } else if (id == FEID("AR03") || id == FEID("AR04")) {
        // If the arrow landed on the other half's team, the list takes one more step, right for
        // AR03 and left for AR04, before the team is loaded. The upper half needs no
        // TRANSFER_showPlayer, because the player on show belongs to the lower one.
        stepAway(s.upper, id == FEID("AR03") ? LIST_MOVERIGHT : LIST_MOVELEFT);
        TMLIST_changeTeam(s.upper);
    } else if (id == FEID("AR11") || id == FEID("AR12")) {
        TMLIST_changeLeague(s.lower);
        if (teamOf(s.upper) == teamOf(s.lower)) {
            stepAway(s.lower, LIST_MOVERIGHT);
            TMLIST_changeTeam(s.lower);
        }
        TRANSFER_showPlayer(screen);
    } else if (id == FEID("AR13") || id == FEID("AR14")) {
        stepAway(s.lower, id == FEID("AR13") ? LIST_MOVERIGHT : LIST_MOVELEFT);
        TMLIST_changeTeam(s.lower);
        TRANSFER_showPlayer(screen);
    } else if (id == FEID("AR09") || id == FEID("AR10")) {
        TRANSFER_showPlayer(screen);
    } else if (id == FEID("AR07") || id == FEID("AR08")) {
        int32_t row = listRow(screen, FEID("ATRI"));
        // Attributes come in groups of eight. The lists move along only when the selection has
        // crossed into another group: AR07 arriving at row 8 moves all three, arriving at row 9
        // moves none; AR08 does so on arriving at row 7.
        bool step = id == FEID("AR07") ? row % 8 == 0 : row % 8 == 7;
        for (uint32_t list : {FEID("ATRI"), FEID("TATR"), FEID("BATR")}) {
            if (step)
                sendList(screen, list, id == FEID("AR07") ? LIST_MOVERIGHT : LIST_MOVELEFT);
        }
    } else if (id == FEID("PLYR") && (value == (intptr_t)ROW_SHOW1 || value == (intptr_t)ROW_SHOW2)) {
        TRANSFER_showPlayer(screen);
    } else if ((id == FEID("PLYR") && value == (intptr_t)ROW_PICK) || id == FEID("TBT1")) {
        TRANSFER_tryTransfer(screen, listRow(screen, FEID("PLYR")));
    } else if (id == FEID("RALL")) {
        char16_t text[2 * MSGBOX_LINECHARS];
        char16_t joined[2 * MSGBOX_LINECHARS];
        // The text is put together in two passes: the first call fills the first placeholder and
        // leaves the second in the result, which then serves as the format of the next call.
        SCREENKIT_formatText(u"%s\n%s", LANG_text(TEXT_UNDOALL), joined, 2 * MSGBOX_LINECHARS);
        SCREENKIT_formatText(joined, LANG_text(TEXT_SURE), text, 2 * MSGBOX_LINECHARS);
        MSGBOX_show(screen, text, BOX_QUESTION, 0, TAG_UNDO, nullptr, 0);
    } else if (id == FEID("SAVE")) {
        // SAVE is disabled as soon as the save has been started, without waiting for its result;
        // TRANSFER_onSaved receives that later.
        MSGFLOW_startSave(screen, MSGFLOW_TRANSFERS, TRANSFER_onSaved);
        if (!applyPending()) {
            SCREENKIT_send(screen, FEID("SAVE"), OMSG_DISABLE);
            s.changes = 0;
        }
    }
}

void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    // Any other reply leaves the data as it is. The ids of a declined transfer stay in the state
    // until the next question overwrites them.
    if (value != MSGBOX_YES)
        return;
    switch (tag) {
    case TAG_EXIT: FE_setExitCode(FE_EXIT_QUIT); break;
    case TAG_LEAVE:
    case TAG_LEAVE2:
        commit();
        FE_gotoPrevious();
        break;
    case TAG_UNDO: undoAll(screen); break;
    case TAG_CONFIRM: confirm(screen); break;
    default: break;
    }
}

} // namespace

TransferState *TRANSFER_state()
{
    return &g_state;
}

// Queues a player whose statistics commit will delete. Each id is kept once, however often the
// player moves, and nothing is added when the list is full or has no buffer.
void TRANSFER_addRemoval(uint32_t playerId)
{
    TransferState &s = g_state;
    for (int32_t i = 0; i < s.removalCount; i++) {
        if (s.removals[i] == playerId)
            return;
    }
    if (s.removals && s.removalCount < s.removalCapacity)
        s.removals[s.removalCount++] = playerId;
}

// Goes through the leagues in order and gives the first that contains the team, or 0 if none does.
// As a side effect the shared team list is refilled, so callers must not rely on its earlier
// contents.
int32_t TRANSFER_findLeague(int32_t team)
{
    for (int32_t league : CLUB_LEAGUES) {
        KVDB_listTeams(league);
        KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
        for (uint32_t i = 0; list && i < list->count; i++) {
            if (KVDB_listEntry(list, (int32_t)i) == team)
                return league;
        }
    }
    return 0;
}

void TRANSFER_showBudget(Screen *screen, const KvdbTeamRecord *team)
{
    TransferState &s = g_state;
    if (!team)
        return;
    uint32_t id = FEID("SAL1");
    // Both halves use this hook and are told apart by address: only the record inside the lower
    // list itself goes to SAL2. A copy of that record, or a call before s.lower is set, would end
    // up in SAL1.
    if (s.lower && team == &s.lower->team)
        id = FEID("SAL2");
    char16_t text[64];
    formatted(TEXT_MONEY, (int32_t)KVDB_convertMoney(team->budget, textLanguage()), text, 64);
    SCREENKIT_setText(screen, id, text);
}

// Builds one row as name, position and value, with semicolons between the columns. Each call fills
// the next placeholder: after the first, the text is the name followed by ";%s;%d". Returns 0
// without touching the text if there is no entry or no room, else 1.
int32_t TRANSFER_playerRowText(TeamRosterList *list, int32_t shown, PlayerRowEntry *entry, char16_t *text,
                               int32_t size)
{
    (void)list;
    (void)shown;
    if (!entry || size <= 0)
        return 0;
    const KvdbPlayerRecord &p = entry->player;
    // The zeroed buffer is one longer than the longest name, so a name that uses its full length
    // is still terminated.
    char16_t name[KVDB_PLAYERNAME + 1] = {};
    for (int32_t i = 0; i < KVDB_PLAYERNAME && p.name[i]; i++)
        name[i] = p.name[i];
    char16_t a[TMLIST_ROWCHARS], b[TMLIST_ROWCHARS];
    // Positions above 18 are shown as position 0, the same rule as in TRANSFER_showPlayer.
    uint32_t position = entry->shownPosition > 18 ? 0 : entry->shownPosition;
    SCREENKIT_formatText(u"%s;%s;%d", name, a, TMLIST_ROWCHARS);
    SCREENKIT_formatText(a, TMGMT_positionName(position), b, TMLIST_ROWCHARS);
    SCREENKIT_formatNumber(b, (int32_t)KVDB_convertMoney(p.value, textLanguage()), text, size);
    return 1;
}

// Checks whether the player in the given row can move from the lower to the upper club, then
// either asks for confirmation or shows the reason for the refusal. It writes no transfer itself;
// busy is 2 while it runs and 0 again on both ways out.
void TRANSFER_tryTransfer(Screen *screen, int32_t row)
{
    TransferState &s = g_state;
    s.busy = 2;
    KvdbTeamRecord from{}, to{};
    int32_t fromId = teamOf(s.lower), toId = teamOf(s.upper);
    PlayerRowEntry *entry = TMLIST_rowEntry(s.lower, row);
    // The order counts: both records must have been read successfully before their isClub is
    // looked at. Equal teams, a row without a player or a side that is not a club end the attempt
    // without a message.
    if (fromId == toId || !entry || !KVDB_getTeam(&from, fromId) || !KVDB_getTeam(&to, toId) || !from.isClub ||
        !to.isClub) {
        s.busy = 0;
        return;
    }
    s.chosenRow = row;
    int32_t playerId = entry->player.id;
    KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
    char16_t text[2 * MSGBOX_LINECHARS];
    switch (KVDB_checkTransfer(playerId, fromId, toId)) {
    case KVDB_TRANSFER_ALLOWED: {
        char16_t joined[2 * MSGBOX_LINECHARS], format[2 * MSGBOX_LINECHARS];
        SCREENKIT_formatText(u"%s\n%s", LANG_text(TEXT_CONFIRM), joined, 2 * MSGBOX_LINECHARS);
        SCREENKIT_formatText(joined, LANG_text(TEXT_CONFIRMLEFT), format, 2 * MSGBOX_LINECHARS);
        // The two passes before this one leave the number's placeholder in place; it receives the
        // free places left in the transfers table.
        SCREENKIT_formatNumber(format, table ? KVDB_getFreeCount(table) : 0, text, 2 * MSGBOX_LINECHARS);
        // The answer arrives in a later message, so the ids are kept here for confirm.
        s.pendingPlayer = (uint32_t)playerId;
        s.pendingFrom = (uint32_t)fromId;
        s.pendingTo = (uint32_t)toId;
        MSGBOX_show(screen, text, BOX_QUESTION, 0, TAG_CONFIRM, nullptr, 0);
        // Set when the question is shown, not when it is answered, so TRANSFER_leave also looks at
        // the number of transfers.
        s.done = 1;
        break;
    }
    case KVDB_TRANSFER_REFUSED:
        notice(screen, formatted(TEXT_TABLEFULL, table ? (int32_t)table->capacity : 0, text, 2 * MSGBOX_LINECHARS));
        break;
    case KVDB_TRANSFER_SELLERSHORT: notice(screen, LANG_text(TEXT_SELLERSHORT)); break;
    case KVDB_TRANSFER_BUYERFULL: notice(screen, LANG_text(TEXT_BUYERFULL)); break;
    case KVDB_TRANSFER_NOMONEY: notice(screen, LANG_text(TEXT_NOMONEY)); break;
    default: break;
    }
    s.busy = 0;
}

void TRANSFER_leave(Screen *screen)
{
    TransferState &s = g_state;
    // The same number of transfers as on entry counts as no change, so the screen goes back
    // without a commit.
    if (transferCount() == s.entryCount) {
        FE_gotoPrevious();
        return;
    }
    // With an apply request open, the commit is left to answer, which makes it and goes back once
    // this box is answered with yes.
    if (applyPending()) {
        MSGBOX_show(screen, LANG_text(TEXT_PENDING), BOX_NOTICE, 0, TAG_LEAVE, nullptr, 0);
        return;
    }
    if (s.done == 1 || s.done == 2)
        commit();
    FE_gotoPrevious();
}

// Only result 1 counts as saved; after any other, done keeps its value.
void TRANSFER_onSaved(int32_t result)
{
    if (result == 1)
        g_state.done = 2;
}

void TRANSFER_showPlayer(Screen *screen)
{
    TransferState &s = g_state;
    PlayerRowEntry *entry = TMLIST_rowEntry(s.lower, listRow(screen, FEID("PLYR")));
    // Without an entry the panel keeps the player it showed last.
    if (!entry)
        return;
    const KvdbPlayerRecord &p = entry->player;
    char16_t name[KVDB_PLAYERNAME + 1] = {};
    for (int32_t i = 0; i < KVDB_PLAYERNAME && p.name[i]; i++)
        name[i] = p.name[i];
    SCREENKIT_setText(screen, FEID("NAM1"), name);
    SCREENKIT_setText(screen, FEID("TEA2"), s.lower->team.name);
    char16_t value[16];
    SCREENKIT_setText(screen, FEID("VAL2"),
                      SCREENKIT_formatNumber(u"%d", (int32_t)KVDB_convertMoney(p.value, textLanguage()), value, 16));
    uint32_t position = entry->shownPosition > 18 ? 0 : entry->shownPosition;
    SCREENKIT_setText(screen, FEID("POS2"), TMGMT_positionName(position));
    // Position 0 is the goalkeeper and selects the keeper's texts and attributes; shown positions
    // above 18 fall into this case too.
    bool keeper = position == 0;
    for (int32_t r = 0; r < 9; r++) {
        const AttributeRow &row = ATTRIBUTE_ROWS[r];
        // The object ids are built from the row number, from ATR1 and RAT1 up to ATR9 and RAT9.
        // There is one digit only, so this scheme ends at nine rows.
        const char label[5] = {'A', 'T', 'R', (char)('1' + r), 0};
        const char number[5] = {'R', 'A', 'T', (char)('1' + r), 0};
        int32_t attribute = keeper ? row.keeperAttribute : row.attribute;
        SCREENKIT_setText(screen, FEID(label), LANG_text(keeper ? row.keeperText : row.text));
        char16_t digits[8];
        // Attributes are stored from zero but shown from one, so a stored 0 appears as 1.
        SCREENKIT_setText(screen, FEID(number), SCREENKIT_formatNumber(u"%d", p.attributes[attribute] + 1, digits, 8));
    }
}

// Entering, leaving and focus moves do the screen's own work first and then go through the default
// handler; a return of 1 ends the message here. The back message and the FRWD and IBAC buttons all
// go through TRANSFER_leave, so none of them skips the commit check.
int32_t transfrs(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        release();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activated(screen, SCREENKIT_objectId(object), value); return 1;
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_FOCUSMOVED:
        focusMoved(screen, SCREENKIT_objectId(object));
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("EXIT"))
            MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
        else if (id == FEID("FRWD") || id == FEID("IBAC"))
            TRANSFER_leave(screen);
        return 1;
    }
    case SMSG_BACK: TRANSFER_leave(screen); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void TRANSFER_register()
{
    SCREEN_register("transfrs", transfrs, GROUP_CUSTOMISE);
}
