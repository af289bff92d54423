// "ccteam": the club cup's places filled from a league list, by hand or at
// random, the human-controlled teams first; with every place taken the
// tournament engine creates the cup and its first stage screen opens.
#include "game/fe/screens/cup.h"

#include "engine/str/wformat.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/flagart.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// Collects team ids into one CupTeamChoice that the screen handler, the picker hooks and the start
// of the cup share. Three picker slots feed the lists: the leagues, the teams of the selected
// league and the chosen teams. Adding, removing or filling changes the choice first; refreshLists
// then copies the ids for the picker and refreshes the slots, whose hooks drop chosen teams from
// the offer, sort the choice with human teams first, and map list rows to choice indexes. Starting
// the cup depends on that order, as human and computer teams are passed on as two parts of one
// array.
constexpr uint32_t GROUP_CCUP = 9;
// A prompt's tag comes back as the object of SMSG_ANSWER, where answer uses it to tell the prompts
// apart.
constexpr int32_t TAG_EXIT = 0, TAG_QUIT = 2, TAG_FILL = 776, TAG_START = 778;
constexpr int32_t TEXT_QUESTION = 1191, TEXT_HUMANS = 6582, TEXT_COMPUTERS = 6583, TEXT_COUNT = 4014,
                  TEXT_NOTEAMS = 6618;
constexpr int32_t QUESTION_BOX = 5;
constexpr int32_t LANGUAGE_JAPANESE = 11;
constexpr int32_t MOST_TEAMS = 32;
enum : int32_t { SLOT_LEAGUES, SLOT_TEAMS, SLOT_CHOSEN };

constexpr uint32_t LEAG = FEID("LEAG"), TEAM = FEID("TEAM"), STEM = FEID("STEM"), FLG1 = FEID("FLG1");

// The offered leagues of each pool, ended by 0.
constexpr intptr_t POOL_CLUBS[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 31, 28, 83, 39, 41, 50, 53, 56, 0};
constexpr intptr_t POOL_NATIONS[] = {78, 0};

// The teams slot follows the leagues slot, so the league selected there decides which teams it
// lists.
constexpr intptr_t TEAM_SETUP[] = {0,           PICK_FOLLOW, SLOT_LEAGUES, PICK_OUTPUTMODE, 1, PICK_OUTPUTID,
                                   (intptr_t)TEAM, PICK_FORMAT, 5,        PICK_FORMAT,     48, PICK_END};

struct CupTeamState {
    CupTeamChoice choice;
    // The chosen ids as the picker reads them (ended by -1), kept in step
    // with the choice before each build of the chosen list.
    intptr_t pickerIds[CUPTEAM_IDS + 1];
    // createSlots copies its setups here without a size check. The league setup fills all 12
    // entries and the chosen one 20 of 24, so longer setups need larger arrays.
    intptr_t leagueSetup[12];
    intptr_t chosenSetup[24];
};
CupTeamState g_team;

CupTeamChoice &choice()
{
    return g_team.choice;
}

bool isChosen(int32_t team)
{
    const CupTeamChoice &c = choice();
    for (int32_t i = 0; i < c.chosen; i++) {
        if (c.teams[i] == team)
            return true;
    }
    return false;
}

void syncPickerIds()
{
    const CupTeamChoice &c = choice();
    for (int32_t i = 0; i < c.chosen; i++)
        g_team.pickerIds[i] = c.teams[i];
    // The -1 matches the PICK_TERMINATOR value in the chosen slot's setup and must follow the last
    // id.
    g_team.pickerIds[c.chosen] = -1;
}

void clearChosen()
{
    CupTeamChoice &c = choice();
    c.chosen = 0;
    c.humansChosen = 0;
    std::fill(std::begin(c.teams), std::end(c.teams), -1);
    syncPickerIds();
}

Screen *topScreen()
{
    return SCREEN_topNonPopup();
}

void showCount()
{
    const CupTeamChoice &c = choice();
    char16_t text[128];
    STR_wsprintf(text, 128, LANG_text(TEXT_COUNT), (int)c.chosen, (int)c.required);
    if (Screen *screen = topScreen())
        SCREENKIT_setText(screen, FEID("BTXT"), text);
}

// Appends a team: human-controlled while human places are free.
void append(int32_t team)
{
    CupTeamChoice &c = choice();
    if (c.chosen >= MOST_TEAMS)
        return;
    // With two human places the first two teams get control 0 and the third gets 1. Removing a
    // human team frees its place, so the next team added is human again.
    bool human = c.humansChosen < c.requiredHumans;
    c.control[c.chosen] = human ? 0 : 1;
    c.teams[c.chosen] = team;
    if (human)
        c.humansChosen++;
    c.chosen++;
    // After the 32nd team this terminator goes to index 32, so the array needs one place more than
    // MOST_TEAMS.
    c.teams[c.chosen] = -1;
    showCount();
}

bool placeFree()
{
    return choice().chosen < choice().required;
}

// Takes the numbers of the design screen into the choice and returns the pool mode for
// createSlots: 2 for the nations list, 1 for the clubs list.
int32_t prepare()
{
    CupTeamChoice &c = choice();
    const ClubCupSetup *setup = CUPCREATE_setup();
    c.required = std::clamp<int32_t>(setup->teams, 0, MOST_TEAMS);
    c.requiredHumans = setup->humans;
    showCount();
    return setup->teamPool ? 2 : 1;
}

// The ids must be copied before the refresh, as the chosen slot reads its teams from that copy and
// not from the choice.
void refreshLists()
{
    syncPickerIds();
    PICKER_refresh(SLOT_TEAMS);
    PICKER_refresh(SLOT_CHOSEN);
}

// Must run right after the team list is rebuilt: the "no teams" text is itself a row, so a second
// call would count 1 and take the list for filled.
void emptyTeamList(Screen *screen)
{
    bool empty = SCREENKIT_send(screen, TEAM, LIST_COUNT) == 0;
    if (empty)
        SCREENKIT_send(screen, TEAM, LIST_APPEND, (intptr_t)LANG_text(TEXT_NOTEAMS));
    for (uint32_t id : {FEID("ARL2"), FEID("ARR2")})
        SCREENKIT_send(screen, id, empty ? OMSG_DISABLE : OMSG_ENABLE);
}

void updateButtons(Screen *screen)
{
    // Both buttons add teams, one by hand and one at random, so they go off together when the last
    // place is taken.
    bool full = !placeFree();
    for (uint32_t id : {FEID("BBR7"), FEID("BBR6")})
        SCREENKIT_send(screen, id, full ? OMSG_DISABLE : OMSG_ENABLE);
    bool scrolls = SCREENKIT_send(screen, STEM, LIST_COUNT) > SCREENKIT_send(screen, STEM, LIST_VISIBLEROWS);
    for (uint32_t id : {FEID("ARU1"), FEID("ARD1")})
        SCREENKIT_send(screen, id, scrolls ? OMSG_ENABLE : OMSG_DISABLE);
}

void showBadge(Screen *screen)
{
    FLAGART_setLeagueBadge(0, screen, FLG1, (int32_t)PICKER_getSelected(SLOT_LEAGUES));
}

void showFlag(Screen *screen)
{
    FLAGART_setFlag(1, screen, FLG1, (int32_t)PICKER_getSelected(SLOT_LEAGUES),
                    (int32_t)PICKER_getSelected(SLOT_TEAMS));
}

void titles(Screen *screen, bool leagueSide)
{
    SCREENKIT_show(screen, FEID("TIT3"), leagueSide);
    SCREENKIT_show(screen, FEID("TIT4"), !leagueSide);
}

// The leagues slot is created first because the teams slot follows it. The chosen slot's setup is
// built at run time since it holds the address of the id copy.
void createSlots(int32_t poolMode)
{
    const intptr_t *leagues = poolMode == 2 ? POOL_NATIONS : POOL_CLUBS;
    const intptr_t league[] = {0,           PICK_LEAGUELIST, (intptr_t)leagues, PICK_OUTPUTMODE, 1, PICK_OUTPUTID,
                               (intptr_t)LEAG, PICK_FORMAT,   1,                 PICK_FORMAT,     48, PICK_END};
    std::copy(std::begin(league), std::end(league), g_team.leagueSetup);
    const intptr_t chosen[] = {0,           PICK_TERMINATOR, -1,          PICK_TEAMLIST, (intptr_t)g_team.pickerIds,
                               PICK_OUTPUTMODE, 1,           PICK_OUTPUTID, (intptr_t)STEM, PICK_FORMAT,
                               45,          PICK_FORMAT,     45,          PICK_FORMAT,   45,
                               PICK_FORMAT, 5,               PICK_FORMAT, 48,            PICK_END};
    std::copy(std::begin(chosen), std::end(chosen), g_team.chosenSetup);
    if (PICKER_create(SLOT_LEAGUES, PICKER_LEAGUES, 1) >= 0) {
        PICKER_setSortHook(SLOT_LEAGUES, 0, PICKER_sortLeagues);
        PICKER_setup(SLOT_LEAGUES, 0, g_team.leagueSetup);
    }
    if (PICKER_create(SLOT_TEAMS, PICKER_TEAMS, 1) >= 0) {
        PICKER_setSortHook(SLOT_TEAMS, 0, CUPTEAM_teamSortHook);
        PICKER_setup(SLOT_TEAMS, 0, TEAM_SETUP);
    }
    if (PICKER_create(SLOT_CHOSEN, PICKER_TEAMS, 1) >= 0) {
        PICKER_setSortHook(SLOT_CHOSEN, 0, CUPTEAM_chosenSortHook);
        PICKER_setRowHook(SLOT_CHOSEN, 0, CUPTEAM_chosenRowHook);
        PICKER_setup(SLOT_CHOSEN, 0, g_team.chosenSetup);
    }
}

void enter(Screen *screen)
{
    CupTeamChoice &c = choice();
    c.active = 1;
    TEAMSEL_defaultTeams();
    SCREENKIT_show(screen, SETTINGS_getInstallLanguage() == LANGUAGE_JAPANESE ? FEID("BTN2") : FEID("BTN1"), false);
    // The choice is emptied and the required numbers set before the slots exist, because the hooks
    // read the choice when a list is built.
    clearChosen();
    createSlots(prepare());
    PICKER_select(SLOT_LEAGUES, (uint32_t)MSETUP_getLeague(0));
    PICKER_select(SLOT_TEAMS, (uint32_t)MSETUP_getTeam(0));
    FLAGART_init();
    showBadge(screen);
    titles(screen, true);
}

void addTeam(Screen *screen)
{
    // The picker's count is tested rather than the list's, which is 1 when it shows just the "no
    // teams" text.
    if (!placeFree() || PICKER_getCount(SLOT_TEAMS, 0) == 0)
        return;
    // Row and team are read before the refresh, which takes the added team out of the list.
    // Selecting the same row afterwards puts the cursor on the team that moved up into its place.
    int32_t row = PICKER_getSelectedRow(SLOT_TEAMS);
    int32_t team = (int32_t)PICKER_getSelected(SLOT_TEAMS);
    append(team);
    refreshLists();
    emptyTeamList(screen);
    updateButtons(screen);
    int32_t rows = SCREENKIT_send(screen, TEAM, LIST_COUNT);
    SCREENKIT_send(screen, TEAM, LIST_SELECT, 0, std::min(row, rows));
    showFlag(screen);
}

bool removeSelected(int32_t row)
{
    CupTeamChoice &c = choice();
    if (c.chosen <= 0 || row < 0 || row >= c.rowCount)
        return false;
    // A list row is not a team index, since headers and the blank row are listed too. Those map to
    // -1 and cannot be removed.
    int32_t k = c.rowMap[row];
    if (k < 0 || k >= c.chosen)
        return false;
    // The human place is given back before the arrays close up, while control[k] still belongs to
    // the removed team.
    if (c.control[k] == 0)
        c.humansChosen--;
    for (int32_t i = k; i + 1 < c.chosen; i++) {
        c.teams[i] = c.teams[i + 1];
        c.control[i] = c.control[i + 1];
    }
    c.chosen--;
    c.teams[c.chosen] = -1;
    showCount();
    return true;
}

void removeTeam(Screen *screen)
{
    CupTeamChoice &c = choice();
    c.rememberedRow = SCREENKIT_send(screen, STEM, LIST_CLAMPSELECTION);
    if (!removeSelected(c.rememberedRow))
        return;
    refreshLists();
    SCREENKIT_send(screen, FEID("BBR4"), OMSG_FOCUS);
    updateButtons(screen);
    emptyTeamList(screen);
    // rowCount is the new one here, as the refresh has rebuilt the row map. With one human and two
    // computer teams, removing row 5 leaves 5 rows, so row 4 is selected. The loop steps up over
    // headers, and an empty list ends at row 0.
    int32_t row = std::min(c.rememberedRow, c.rowCount - 1);
    while (row > 0 && c.rowMap[row] < 0)
        row--;
    SCREENKIT_send(screen, STEM, LIST_SELECT, 0, std::max(row, 0));
}

void cursorDown(Screen *screen)
{
    int32_t h = choice().humansChosen;
    int32_t row = SCREENKIT_send(screen, STEM, LIST_CLAMPSELECTION);
    SCREENKIT_send(screen, STEM, LIST_MOVEDOWN);
    // With h human teams, row 0 is their header, rows 1 to h the teams, h + 1 a blank, h + 2 the
    // second header and h + 3 the first computer team. Leaving the last human team therefore takes
    // three steps: with h = 2, from row 2 to row 5.
    if (h > 0 && row == h) {
        SCREENKIT_send(screen, STEM, LIST_MOVEDOWN);
        SCREENKIT_send(screen, STEM, LIST_MOVEDOWN);
    }
}

void cursorUp(Screen *screen)
{
    int32_t h = choice().humansChosen;
    int32_t row = SCREENKIT_send(screen, STEM, LIST_CLAMPSELECTION);
    if (h > 0) {
        // Row 1 is the first team; above it there is just the header, so the cursor does not go
        // higher.
        if (row != 1) {
            SCREENKIT_send(screen, STEM, LIST_MOVEUP);
            // The way back over the second header also takes three steps: with h = 2, from row 5
            // to row 2.
            if (row == h + 2 || row == h + 3) {
                SCREENKIT_send(screen, STEM, LIST_MOVEUP);
                SCREENKIT_send(screen, STEM, LIST_MOVEUP);
                if (h == 1)
                    SCREENKIT_send(screen, STEM, SCROLL_UP);
            }
        }
        // On the first team the list is scrolled as well, so that the header above it comes into
        // view.
        if (SCREENKIT_send(screen, STEM, LIST_CLAMPSELECTION) == 1)
            SCREENKIT_send(screen, STEM, SCROLL_UP);
        return;
    }
    if (row != 1) {
        SCREENKIT_send(screen, STEM, LIST_MOVEUP);
        if (row == 2)
            SCREENKIT_send(screen, STEM, SCROLL_UP);
    }
}

void focusChosen(Screen *screen)
{
    if (choice().chosen <= 0)
        return;
    FrontEndObject *stem = FEOBJ_findChild(screen, STEM);
    FEOBJ_send(stem, OMSG_FOCUS, 0, 0);
    // Row 0 is a header whenever a team is chosen, so the cursor is set there and moved down once
    // to reach the first team.
    SCREENKIT_send(screen, STEM, LIST_SELECT, 0, 0);
    SCREENKIT_send(screen, STEM, LIST_MOVEDOWN);
    SCREEN_setFocus(screen, stem);
}

void ask(Screen *screen, uint32_t tag)
{
    MSGBOX_show(screen, LANG_text(TEXT_QUESTION), QUESTION_BOX, 0, tag, "message", 0);
}

void afterFill(Screen *screen)
{
    refreshLists();
    emptyTeamList(screen);
    updateButtons(screen);
}

// The cup created and its first stage shown; with places still free (the
// offered leagues ran out of teams) the screen stays with its count short.
void start(Screen *screen)
{
    if (CUPTEAM_startCup()) {
        FE_gotoScreen(CUPTEAM_stageScreen(), 0);
        return;
    }
    afterFill(screen);
}

// With places free the player is asked first, because starting then fills the rest at random. With
// none free the cup starts at once.
void finish(Screen *screen)
{
    if (placeFree())
        ask(screen, TAG_START);
    else
        start(screen);
}

void activated(Screen *screen, uint32_t id, intptr_t value)
{
    if (id == FEID("BBR7") || id == TEAM) {
        addTeam(screen);
    } else if (id == STEM) {
        switch (value) {
        case 0: removeTeam(screen); break;
        case 1: cursorDown(screen); break;
        case 2: cursorUp(screen); break;
        case 3: SCREENKIT_send(screen, FEID("BBR4"), OMSG_FOCUS); break;
        default: break;
        }
    } else if (id == FEID("BBR4")) {
        focusChosen(screen);
    } else if (id == FEID("BBR6") || id == FEID("TRIV")) {
        if (placeFree())
            ask(screen, TAG_FILL);
    } else if (id == FEID("BBR5")) {
        finish(screen);
    } else if (id == FEID("ARL1") || id == FEID("ARR1")) {
        // Another league changes the offered teams but not the chosen ones, so the chosen slot is
        // not refreshed.
        PICKER_refresh(SLOT_TEAMS);
        emptyTeamList(screen);
        showBadge(screen);
    } else if (id == FEID("ARL2") || id == FEID("ARR2")) {
        if (PICKER_getCount(SLOT_TEAMS, 0) > 0)
            showFlag(screen);
    }
}

void focusMoved(Screen *screen, uint32_t id)
{
    // Focus messages that come before the screen has been entered or after it was left are
    // ignored; enter sets active and leaving clears it.
    if (!choice().active)
        return;
    if (id == FEID("ARL1") || id == FEID("ARR1") || id == LEAG) {
        titles(screen, true);
        showBadge(screen);
    } else if (id == FEID("ARL2") || id == FEID("ARR2") || id == TEAM) {
        titles(screen, false);
        showFlag(screen);
    }
}

void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    // Only a value of 1 acts; any other answer leaves the choice as it was.
    if (value != 1)
        return;
    switch (tag) {
    case TAG_FILL:
        CUPTEAM_fillRandom();
        afterFill(screen);
        break;
    case TAG_START: start(screen); break;
    case TAG_EXIT: FE_setExitCode(FE_EXIT_QUIT); break;
    case TAG_QUIT: FE_gotoScreen("matchsel", 0); break;
    default: break;
    }
}

int32_t navButton(Screen *screen, uint32_t id)
{
    if (id == FEID("QUIT"))
        MSGBOX_quitPrompt(screen, TAG_QUIT);
    else if (id == FEID("IBAC"))
        FE_gotoScreen("cccreat", 0);
    else if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("FRWD"))
        finish(screen);
    return 1;
}

constexpr int32_t SMSG_SWALLOWED = 38;

int32_t ccteam(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        choice().active = 0;
        // Releases the flag art that enter set up with FLAGART_init, so the two must stay paired.
        FLAGART_free();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        // The random fill depends on how long the screen was shown.
        RNG_next();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_ACTION: FE_gotoScreen(CUPTEAM_stageScreen(), 0); return 1;
    case SMSG_BACK: FE_gotoScreen("cccreat", 0); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_ACTIVATED: activated(screen, SCREENKIT_objectId(object), value); return 1;
    case SMSG_FOCUSMOVED:
        focusMoved(screen, SCREENKIT_objectId(object));
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON: return navButton(screen, SCREENKIT_objectId(object));
    case SMSG_SWALLOWED: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

// Sorts the ids by name through the database's shared team list.
int32_t sortByName(const int32_t *ids, int32_t count, int32_t *out)
{
    KvdbTable *list = KVDB_emptyList(KVDB_table(KVDB_TEAMLIST));
    if (!list)
        return 0;
    for (int32_t i = 0; i < count; i++)
        KVDB_appendId(list, (uint32_t)ids[i]);
    KVDB_sortList(list, KVDB_SORT_NAME);
    int32_t n = 0;
    for (uint32_t i = 0; i < list->count && n < count; i++)
        out[n++] = (int32_t)KVDB_listEntry(list, (int32_t)i);
    return n;
}

} // namespace

CupTeamChoice *CUPTEAM_choice()
{
    return &g_team.choice;
}

// Filters before sorting, then writes the rest back over the slot's entries. This is what keeps a
// chosen team from being offered, and so added, a second time.
void CUPTEAM_teamSortHook(int32_t slot, int32_t level)
{
    PickerLevel *l = PICKER_getLevel(slot, level);
    if (!l)
        return;
    PickerEntryList *e = l->entries;
    int32_t ids[PICKER_ENTRIES], sorted[PICKER_ENTRIES];
    int32_t n = 0;
    for (uint32_t i = 0; i < e->count; i++) {
        if (!isChosen((int32_t)e->items[i].value))
            ids[n++] = (int32_t)e->items[i].value;
    }
    n = sortByName(ids, n, sorted);
    for (int32_t i = 0; i < n; i++)
        e->items[i] = {PICKER_TEAM, (uint32_t)sorted[i]};
    e->count = (uint32_t)n;
}

// Reorders the choice itself and not just what is shown. Teams C (human), B (computer) and A
// (human) become A, C, B with controls 0, 0, 1. The row hook and CUPTEAM_startCup both count on
// the human teams filling the first places.
void CUPTEAM_chosenSortHook(int32_t slot, int32_t level)
{
    PickerLevel *l = PICKER_getLevel(slot, level);
    CupTeamChoice &c = choice();
    int32_t humans[CUPTEAM_IDS], computers[CUPTEAM_IDS], order[CUPTEAM_IDS];
    int32_t h = 0, k = 0;
    for (int32_t i = 0; i < c.chosen; i++) {
        if (c.control[i] == 0)
            humans[h++] = c.teams[i];
        else
            computers[k++] = c.teams[i];
    }
    h = sortByName(humans, h, order);
    k = sortByName(computers, k, order + h);
    for (int32_t i = 0; i < h + k; i++) {
        c.teams[i] = order[i];
        c.control[i] = i < h ? 0 : 1;
    }
    c.teams[h + k] = -1;
    // The row hook resets this at entry 0, which does not come when no team is chosen, so it is
    // cleared here too.
    c.rowCount = 0;
    syncPickerIds();
    if (!l)
        return;
    for (int32_t i = 0; i < h + k; i++)
        l->entries->items[i] = {PICKER_TEAM, (uint32_t)order[i]};
    l->entries->count = (uint32_t)(h + k);
}

// Adds the header and blank rows ahead of an entry and records which team each list row stands
// for. With two human teams and one computer team the map becomes -1, 0, 1, -1, -1, 2. The entry's
// own row is only mapped here, not appended.
void CUPTEAM_chosenRowHook(int32_t slot, int32_t level, int32_t entry, uint32_t *outputId, int32_t outputMode)
{
    (void)slot, (void)level;
    CupTeamChoice &c = choice();
    Screen *screen = topScreen();
    FrontEndObject *list = screen && outputId && outputMode == 1 ? FEOBJ_findChild(screen, *outputId) : nullptr;
    auto row = [&](const char16_t *text) {
        FEOBJ_send(list, LIST_APPEND, (intptr_t)text, 0);
        // Each extra row is entered in the map as it is appended; otherwise later rows would point
        // at the wrong team.
        if (c.rowCount < CUPTEAM_ROWS)
            c.rowMap[c.rowCount++] = -1;
    };
    auto header = [&](int32_t textId) {
        char16_t text[128];
        STR_wsprintf(text, 128, u"{c3}%s", LANG_text(textId));
        row(text);
    };
    int32_t h = c.humansChosen;
    if (entry == 0) {
        c.rowCount = 0;
        if (h > 0)
            header(TEXT_HUMANS);
    }
    // The sort hook puts human teams first, so entry h is the first computer team. Without human
    // teams this is entry 0, and the list opens with this header and no blank row.
    if (entry == h) {
        if (h > 0)
            row(u" ");
        header(TEXT_COMPUTERS);
    }
    if (c.rowCount < CUPTEAM_ROWS)
        c.rowMap[c.rowCount++] = entry;
}

namespace {

// Whether an offered league still holds a team that is not chosen.
bool teamsLeft(int32_t leagues)
{
    for (int32_t i = 0; i < leagues; i++) {
        KvdbLeague league = {};
        if (!PICKER_getLeagueRecord(SLOT_LEAGUES, i, &league))
            continue;
        for (int32_t t = 0; t < league.count && t < KVDB_LEAGUEIDS; t++) {
            if (!isChosen(league.ids[t]))
                return true;
        }
    }
    return false;
}

} // namespace

// Draws a league first and then a team within it, so a team in a league of 10 comes up twice as
// often as one in a league of 20. Teams already chosen stay, and append gives the free human
// places to the first teams drawn.
void CUPTEAM_fillRandom()
{
    CupTeamChoice &c = choice();
    int32_t n = PICKER_getCount(SLOT_LEAGUES, 0);
    // Without leagues the remainder below would divide by zero.
    if (n <= 0)
        return;
    while (c.chosen < c.required) {
        // The record is cleared for each draw, so a league that could not be read counts as having
        // no teams and the draw as a miss.
        KvdbLeague league = {};
        PICKER_getLeagueRecord(SLOT_LEAGUES, (int32_t)(RNG_next() % (uint32_t)n), &league);
        int32_t count = std::min<int32_t>(league.count, KVDB_LEAGUEIDS);
        int32_t team = count > 0 ? league.ids[RNG_next() % (uint32_t)count] : -1;
        if (team >= 0 && !isChosen(team)) {
            append(team);
            continue;
        }
        // A draw that missed is repeated only while a team is left to
        // draw: too few offered teams end the fill with places free.
        if (!teamsLeft(n))
            return;
    }
}

// Fills the free places before starting, so it can be called with an incomplete choice. Returns 0
// when teams are still short afterwards, which start takes as a reason to stay on the screen.
int32_t CUPTEAM_startCup()
{
    CUPTEAM_fillRandom();
    // The drawn teams are put in the chosen list's order (human teams by
    // name, then computer teams by name) before the cup takes them.
    refreshLists();
    CupTeamChoice &c = choice();
    if (c.chosen < c.required)
        return 0;
    // The array is split at humansChosen: with 2 human teams of 16, the first 2 ids go in as human
    // and the other 14 as computer teams. This holds only because the refresh above has sorted the
    // choice.
    return FETM_initSeeds(c.teams, c.humansChosen, c.teams + c.humansChosen, c.chosen - c.humansChosen);
}

// A single group in format 0 opens the same standings screen as format 2, since both are one
// table; several groups and the knockout format have screens of their own.
const char *CUPTEAM_stageScreen()
{
    const ClubCupSetup *setup = CUPCREATE_setup();
    if (setup->format == 0)
        return setup->groups == 1 ? "ccstand" : "ccgroup";
    return setup->format == 1 ? "ccbrack" : "ccstand";
}

void COMP_registerCupTeam()
{
    SCREEN_register("ccteam", ccteam, GROUP_CCUP);
}
