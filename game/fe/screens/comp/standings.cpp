// The league tables ("clstand" and its seven sisters): the chosen group's
// standings with the user teams marked, the list of groups, the round's
// announcements, and the hub's ways on: the next match, the fixtures, the
// statistics, options, saving, team management and transfers.
#include "game/fe/screens/comp.h"

#include "game/data/db/kvdb_team.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/comp/comptext.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <initializer_list>

namespace {

// Shows one group's table and sends the player onward from it. Entering refreshes the cup state,
// fills the group list and then the table, which depends on the group selected there, and finally
// scrolls to the user's team and builds the result texts. Buttons name a target screen, open a
// prompt or go through moveOn, which processes the round and picks the way on by game mode.
// Prompts reply later with a tag, and answer completes what they began. g_st holds the flag that
// blocks moving on and the group kept between visits.
constexpr int32_t TAG_SHORT = -885, TAG_OUT = -886, TAG_ENDROUND = -887, TAG_NEWS = -888;
// These tags reuse control ids while the ones above are negative numbers. The answer function
// tells replies apart by tag alone, so the values must stay distinct.
constexpr uint32_t TAG_EXIT = FEID("EXIT"), TAG_IBAC = FEID("IBAC"), TAG_CAMP = FEID("CAMP");
constexpr int32_t GROUP_NAMES[16] = {5273, 5277, 5281, 5285, 5289, 5293, 5297, 5301,
                                     5305, 5307, 5309, 5311, 5313, 5315, 5317, 5319};
// Entry i belongs to table row i + 1.
constexpr uint32_t BACKS[9] = {FEID("LBR1"), FEID("LBR2"), FEID("LBR3"), FEID("LBR4"), FEID("LBR5"),
                               FEID("LBR6"), FEID("LBR7"), FEID("LBR8"), FEID("LBR9")};

// While pending is nonzero, moveOn and the FIXT button do nothing. The group outlives the screen,
// which fillGroups relies on when the cup's stop flag is set.
struct StandingsState {
    int32_t pending;
    int32_t group;
};
StandingsState g_st;

TournamentRecord *cup()
{
    return FETM_getCup();
}

int32_t gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

bool modeIn(std::initializer_list<int32_t> modes)
{
    int32_t mode = gameMode();
    for (int32_t m : modes) {
        if (m == mode)
            return true;
    }
    return false;
}

// Looks at competition 0 whichever one is being viewed, and gives -1 when there is no user team.
int32_t userTeam()
{
    CompetitionRecord *c = TOURN_getComp(cup(), 0);
    return c && c->userTeamCount > 0 ? c->userTeams[0] : -1;
}

// The GRUP selection counts only in the listed modes; elsewhere the group is 0. Modes 13 and 14
// follow the list for the table but not for scrollToUser, which passes false.
int32_t chosenGroup(Screen *screen, bool tableModes)
{
    bool byList = tableModes ? modeIn({7, 9, 11, 13, 14}) : modeIn({7, 9, 11});
    return byList ? SCREENKIT_send(screen, FEID("GRUP"), LIST_CLAMPSELECTION) : 0;
}

// Returns 0 for fewer than two groups and 1 otherwise, which enter uses to hide the group
// controls. It must run before fillTable, which may read the selection made here.
int32_t fillGroups(Screen *screen)
{
    int32_t viewed = FETM_getViewedComp();
    int32_t groups = TOURN_getGroupCount(cup(), viewed);
    SCREENKIT_send(screen, FEID("GRUP"), LIST_EMPTY);
    for (int32_t g = 0; g < groups; g++) {
        int32_t text = COMP_groupNameText(TOURN_getType(cup()), groups, g);
        // A group without a name still gets an empty row, so that row numbers stay equal to group
        // numbers.
        SCREENKIT_send(screen, FEID("GRUP"), LIST_APPEND, (intptr_t)(text ? LANG_text(text) : u""));
    }
    // With stop set, the group from the last fill is selected again instead of the earliest round.
    if (!cup()->stop)
        g_st.group = FETM_getEarliestRound();
    SCREENKIT_send(screen, FEID("GRUP"), LIST_SELECT, 0, g_st.group);
    if (groups < 2)
        return 0;
    int32_t n = TOURN_getGroupTeamCount(cup(), viewed, 0);
    // Hides the row pieces beyond the size of group 0: with four teams, LBR5 to LBR9 go. The
    // checks on n keep row - 1 within BACKS, and nine or more teams hide nothing.
    for (int32_t row = n + 1; n >= 0 && n < 9 && row <= 9; row++)
        SCREENKIT_show(screen, BACKS[row - 1], false);
    return 1;
}

// Returns 0 when the teams number fewer than the visible rows, and 1 when the table fills the list
// or overflows it. Only enter uses the result, to choose the focus and the arrows.
int32_t fillTable(Screen *screen)
{
    int32_t viewed = FETM_getViewedComp();
    int32_t group = chosenGroup(screen, true);
    int32_t n = TOURN_getGroupTeamCount(cup(), viewed, group);
    SCREENKIT_send(screen, FEID("LST1"), LIST_EMPTY);
    for (int32_t i = 0; i < n; i++) {
        const TeamStanding *s = TOURN_getTeamStanding(cup(), viewed, group, i);
        if (!s)
            break;
        KvdbTeamRecord record;
        const char16_t *name = KVDB_getTeam(&record, s->teamId) ? record.name : u"";
        bool user = TOURN_hasTeam(cup(), viewed, s->teamId) != 0;
        char16_t row[256];
        CompText t(row, 256);
        // User rows get the colour code again in front of each of the nine fields; other rows
        // carry none.
        auto mark = [&] {
            if (user)
                t.colour(3);
        };
        // The order here is the column order. A leader with two wins and a draw, five goals to
        // two, reads "1;name;3;2;1;0;5;2;7".
        const int32_t values[7] = {s->played, s->won, s->drawn, s->lost, s->goalsFor, s->goalsAgainst, s->points};
        mark();
        t.number(i + 1).put(u';');
        mark();
        t.text(name, 60);
        for (int32_t v : values) {
            t.put(u';');
            mark();
            t.number(v);
        }
        SCREENKIT_send(screen, FEID("LST1"), LIST_APPEND, (intptr_t)row);
    }
    // Without the list there is no row count to compare, so the table is reported as one that
    // needs scrolling.
    if (!FEOBJ_findChild(screen, FEID("LST1")))
        return 1;
    return n < SCREENKIT_send(screen, FEID("LST1"), LIST_VISIBLEROWS) ? 0 : 1;
}

// The object is told of its focus and the screen records it, so both agree; an id the screen lacks
// changes nothing.
void focusOn(Screen *screen, uint32_t id)
{
    if (FrontEndObject *object = FEOBJ_findChild(screen, id)) {
        FEOBJ_send(object, OMSG_FOCUS, 0, 0);
        SCREEN_setFocus(screen, object);
    }
}

// Steps down from the top, so it belongs after fillTable has refilled the list. If the user's team
// is not found, index stays 0 and nothing scrolls.
void scrollToUser(Screen *screen)
{
    int32_t group = chosenGroup(screen, false);
    int32_t count = SCREENKIT_send(screen, FEID("LST1"), LIST_COUNT);
    int32_t visible = SCREENKIT_send(screen, FEID("LST1"), LIST_VISIBLEROWS);
    int32_t index = 0;
    for (int32_t i = 0; i < count; i++) {
        const TeamStanding *s = TOURN_getTeamStanding(cup(), FETM_getViewedComp(), group, i);
        if (s && s->teamId == userTeam()) {
            index = i;
            break;
        }
    }
    // Aims to put the team mid-list: at index 12 with ten visible rows, the list scrolls down
    // seven times. Index 3 gives -2, which becomes 0.
    int32_t first = index - visible / 2;
    if (first < 0)
        first = 0;
    if (first > count)
        first = count - visible / 2;
    for (int32_t i = 0; i < first; i++)
        SCREENKIT_send(screen, FEID("LST1"), SCROLL_DOWN);
}

void enter(Screen *screen)
{
    FETM_updateCupState();
    // Done ahead of the cup check, so a pending state locks both buttons even when there is no
    // cup.
    if (FETM_getCupState() == FETM_PENDING) {
        SCREENKIT_send(screen, FEID("FIXT"), OMSG_DISABLE);
        SCREENKIT_send(screen, FEID("SAVE"), OMSG_DISABLE);
    }
    if (!cup())
        return;
    bool oneGroup = fillGroups(screen) == 0;
    if (oneGroup) {
        for (uint32_t id : {FEID("GRUP"), FEID("ARL2"), FEID("ARR2"), FEID("TBR2")})
            SCREENKIT_show(screen, id, false);
        SCREENKIT_send(screen, FEID("GRUP"), OMSG_DISABLE);
    }
    // A table that fills the list gives VIRT the focus. A shorter one needs no scroll arrows, and
    // the focus goes to the group list, or to IBAC when that list has just been hidden.
    if (fillTable(screen)) {
        focusOn(screen, FEID("VIRT"));
    } else {
        SCREENKIT_show(screen, FEID("ARR1"), false);
        SCREENKIT_show(screen, FEID("ARL1"), false);
        focusOn(screen, oneGroup ? FEID("IBAC") : FEID("GRUP"));
    }
    int32_t type = TOURN_getType(cup());
    if (type == 34) {
        SCREENKIT_send(screen, FEID("TRAN"), OMSG_DISABLE);
        NAV_setItemState(FEID("TRAN"), 0);
    }
    char16_t title[256];
    int32_t viewed = FETM_getViewedComp();
    // Just one of the three pointers is set: the first for competition 0, the second for 1, the
    // third for others. The null ones mark the titles not wanted.
    FETM_getTitleTexts(viewed == 0 ? title : nullptr, viewed == 1 ? title : nullptr,
                       viewed != 0 && viewed != 1 ? title : nullptr, 1);
    SCREENKIT_setText(screen, FEID("COMP"), title);
    if (type == 12 || type == 20)
        SCREENKIT_send(screen, FEID("CAMP"), OMSG_DISABLE);
    scrollToUser(screen);
    g_st.pending = 0;
    FETM_buildResultTexts(screen);
    // The return value of the call above is not kept, so entering leaves moveOn unblocked; pending
    // is set only by a reply tagged TAG_NEWS.
    g_st.pending = 0;
}

// The round is processed before the squads are checked. A short squad stops the move here, and the
// reply tagged TAG_SHORT finishes the match instead. Otherwise mode 11 advances a stage, mode 8
// goes by whether the cup is finished, and the rest go to the controllers.
void moveOn(Screen *screen)
{
    if (g_st.pending)
        return;
    FETM_processRound();
    if (FETM_checkShortSquads(screen, (uint32_t)TAG_SHORT))
        return;
    int32_t mode = gameMode();
    if (mode == 11)
        FETM_advanceStage();
    else if (mode == 8)
        COMP_goto(TOURN_isFinished(cup()) ? "matchsel" : "clcontr", false);
    else
        FETM_gotoControllers();
}

// A null result means the mode has no fixtures screen, and button then stays where it is.
const char *fixturesScreen(int32_t mode)
{
    switch (mode) {
    case 11: return "cmpfix";
    case 8: return "clfix";
    case 7: return "ccfix";
    case 13:
    case 14:
    case 15: return "toufix";
    default: return nullptr;
    }
}

// Unlike the fixtures, each mode has a statistics screen, with pfcperf for those not listed.
const char *statisticsScreen(int32_t mode)
{
    switch (mode) {
    case 8: return "clperf";
    case 7: return "ccperf";
    case 11: return "cmpperf";
    case 13:
    case 14:
    case 15: return "touperf";
    default: return "pfcperf";
    }
}

void button(Screen *screen, uint32_t id)
{
    const char *target = nullptr;
    // While pending is set, FIXT matches no later branch either, so target stays null and the
    // press has no effect.
    if (id == FEID("FIXT") && !g_st.pending) {
        target = fixturesScreen(gameMode());
    } else if (id == FEID("PERF")) {
        target = statisticsScreen(gameMode());
    } else if (id == FEID("SAVE")) {
        // The round is processed before leaving, so the save screen opens on its outcome.
        FETM_processRound();
        target = "save";
    } else if (id == FEID("OPTN")) {
        target = "options";
    } else if (id == FEID("TEAM")) {
        target = "tmmain";
    } else if (id == FEID("TRAN")) {
        target = "transfrs";
    } else if (id == FEID("FRWD")) {
        moveOn(screen);
    } else if (id == FEID("CAMP")) {
        if (gameMode() == 11)
            COMP_chooseCampaignComp(screen);
    } else if (id == FEID("EXIT")) {
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    } else if (id == FEID("IBAC")) {
        MSGBOX_quitPrompt(screen, TAG_IBAC);
    }
    if (target)
        COMP_goto(target, false);
}

// Pairs of tag and value not listed are ignored. TAG_NEWS builds the next texts and keeps pending
// set while that call returns 1. For TAG_CAMP the values 3 to 5 become competitions 0 to 2, so 4
// selects competition 1.
void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    if (tag == TAG_SHORT && value == 1)
        FETM_finishMatch();
    else if (tag == TAG_OUT && value == 1)
        COMP_goto("matchsel", false);
    else if (tag == TAG_ENDROUND && value == 1)
        moveOn(screen);
    else if (tag == TAG_ENDROUND && value == 0)
        COMP_goto("matchsel", false);
    else if (tag == TAG_NEWS && value == 1)
        g_st.pending = FETM_buildResultTexts(screen) == 1;
    else if (tag == (intptr_t)TAG_EXIT && value == 1)
        FE_setExitCode(FE_EXIT_QUIT);
    else if (tag == (intptr_t)TAG_IBAC && value == 1)
        COMP_goto("matchsel", false);
    else if (tag == (intptr_t)TAG_CAMP && value >= 3 && value <= 5)
        FETM_setViewedComp((int32_t)value - 3);
}

// Back asks before leaving, with the same tag as the IBAC button, so one branch of answer serves
// both.
int32_t clstand(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Answers carry a reply tag where the others carry the object.
    uint32_t id = message == SMSG_ACTIVATED || message == SMSG_NAVBUTTON ? SCREENKIT_objectId(object) : 0;
    switch (message) {
    case SMSG_ENTER: enter(screen); return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTION: moveOn(screen); return 1;
    case SMSG_NAVBUTTON: button(screen, id); return 1;
    case SMSG_BACK: MSGBOX_quitPrompt(screen, TAG_IBAC); return 1;
    case SMSG_ACTIVATED:
        // The table is rebuilt for the newly selected group. Its result is dropped, so the focus
        // and scroll arrows stay as enter left them.
        if (id == FEID("ARL2") || id == FEID("ARR2"))
            fillTable(screen);
        return 1;
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

// Returns 0 for a group outside 0 to 15, which fillGroups shows as an empty name. A type 12 cup
// with exactly three groups has its own texts, so group 2 there gives 6604.
int32_t COMP_groupNameText(int32_t cupType, int32_t groups, int32_t group)
{
    if (cupType == 12 && groups == 3 && group >= 0 && group < 3)
        return 6602 + group;
    return group >= 0 && group < 16 ? GROUP_NAMES[group] : 0;
}

// Takes the three titles in competition order, which the value - 3 in answer depends on. The
// choice comes back there under TAG_CAMP.
void COMP_chooseCampaignComp(Screen *screen)
{
    if (gameMode() != 11)
        return;
    char16_t lines[3][256];
    FETM_getTitleTexts(lines[0], lines[1], lines[2], 0);
    MSGBOX_showList(screen, LANG_text(1181), lines[0], lines[1], lines[2], TAG_CAMP, "compete");
}

// Eight names share one handler and one g_st, so a kept group carries over from one of these
// screens to another.
void COMP_registerStandings()
{
    SCREEN_register("clstand", clstand, 10);
    SCREEN_register("clfstan", clstand, 10);
    SCREEN_register("ccstand", clstand, 9);
    SCREEN_register("ccfstan", clstand, 9);
    SCREEN_register("cmpstand", clstand, 2);
    SCREEN_register("cmpfstan", clstand, 2);
    SCREEN_register("toustand", clstand, 28);
    SCREEN_register("toufstan", clstand, 28);
}
