// "clcreat": the club league's design. Unlike the cup's, a change stores
// nothing: the design is written only when the screen is left forward. The
// meetings offered depend on the number of teams in three classes (2-3,
// 4-16, 17-24), and a class change keeps the meetings number shown.
#include "game/fe/screens/cup.h"

#include "game/fe/core/fe.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/cup/cup_lists.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Moves a club league's settings between one static LeagueSetup and the lists of the screen. On
// entry the lists are filled from the setup, and from then on the lists alone hold what has been
// chosen. Activating the teams list or the AR03 and AR04 buttons may rebuild the meetings list,
// whose rows stand for different numbers depending on the team count. Filling, rebuilding and
// storing must therefore agree on which rows a given count shows.
constexpr uint32_t GROUP_CAMPAIGN = 2;
constexpr int32_t TAG_EXIT = 0, TAG_QUIT = 1;
constexpr uint32_t POOL = FEID("SEL1"), TEAMS = FEID("SEL2"), MEETINGS = FEID("SEL3"), MONTH = FEID("SEL4");
constexpr uint32_t EDIT = FEID("EDIT");
constexpr int32_t POOL_TEXTS[2] = {5204, 5930};
// Indexed by the row of the full "1", "2", "4" list; a row of the list without "1" has to be
// shifted by one first.
constexpr int32_t MEETINGS_OF[] = {1, 2, 4};
// The teams position of the step that wraps from 2 teams to 24.
constexpr int32_t WRAPPED = 22;

// The two classes describe the meetings list now on the screen, not the stored setup. meetingsRule
// compares against them to tell whether a rebuild is due.
struct LeagueState {
    LeagueSetup setup;
    int16_t classA = 1; // the meetings list is of 4 or more teams
    int16_t classB = 1; // of 16 or fewer
};
LeagueState g_league;

// p is a row of the teams list, which starts at 2 teams, so row 2 means 4 teams.
int16_t classAOf(int32_t p)
{
    return p >= 2 ? 1 : 0;
}

// Row 14 is 16 teams; from row 15, 17 teams, the "4" meetings row is no longer offered.
int16_t classBOf(int32_t p)
{
    return p <= 14 ? 1 : 0;
}

void meetingRows(Screen *screen, std::initializer_list<const char *> rows, int32_t position)
{
    CUPLIST_clear(screen, MEETINGS);
    for (const char *row : rows)
        CUPLIST_addFixed(screen, MEETINGS, row);
    CUPLIST_select(screen, MEETINGS, position);
}

void meetingsRule(Screen *screen)
{
    int32_t p = CUPLIST_position(screen, TEAMS);
    int16_t a = classAOf(p);
    bool rebuilt = false;
    // The list for 2 or 3 teams has no "1", so the same number sits one row earlier there: "4" is
    // row 2 of the full list but row 1 of the short one. A choice of "1" has no counterpart and
    // becomes "2".
    if (a != g_league.classA) {
        g_league.classA = a;
        int32_t q = CUPLIST_position(screen, MEETINGS);
        if (a == 0)
            meetingRows(screen, {"2", "4"}, q > 0 ? q - 1 : 0);
        else
            meetingRows(screen, {"1", "2", "4"}, q + 1);
        rebuilt = true;
    }
    int16_t b = classBOf(p);
    // One rebuild is enough unless the count jumped from 2 to 24, which crosses both borders. With
    // "4" chosen, the first rebuild selects row 2 of three, and the code below then cuts the list
    // to "1" and "2" and selects "2".
    if (rebuilt && p != WRAPPED) {
        g_league.classB = b;
        return;
    }
    if (b == g_league.classB)
        return;
    g_league.classB = b;
    // Read again, because the rebuild above may have moved the selection.
    int32_t q = CUPLIST_position(screen, MEETINGS);
    if (b == 1)
        meetingRows(screen, {"1", "2", "4"}, q);
    else
        meetingRows(screen, {"1", "2"}, q == 2 ? 1 : q);
}

} // namespace

LeagueSetup *LEAGUECREATE_setup()
{
    return &g_league.setup;
}

void LEAGUECREATE_fillFromSetup(Screen *screen)
{
    LeagueSetup &s = g_league.setup;
    CUPLIST_clear(screen, POOL);
    CUPLIST_addTextIds(screen, POOL, POOL_TEXTS, 2);
    CUPLIST_select(screen, POOL, s.teamPool);
    CUPLIST_clear(screen, TEAMS);
    for (int32_t n = 2; n <= 24; n++)
        CUPLIST_addNumber(screen, TEAMS, u"%d", n);
    CUPLIST_select(screen, TEAMS, s.teams - 2);
    // The classes follow the number of teams shown, so that the first change
    // rebuilds from the list that is on the screen.
    int32_t p = CUPLIST_position(screen, TEAMS);
    g_league.classA = classAOf(p);
    g_league.classB = classBOf(p);
    // Meetings of 1, 2 and 4 halve to 0, 1 and 2, the rows of the full list; the list without "1"
    // takes one less.
    int32_t q = s.meetings / 2;
    if (g_league.classA == 0)
        meetingRows(screen, {"2", "4"}, q - 1);
    else if (g_league.classB == 1)
        meetingRows(screen, {"1", "2", "4"}, q);
    else
        meetingRows(screen, {"1", "2"}, q);
    CUPLIST_clear(screen, MONTH);
    CUPLIST_addMonths(screen, MONTH);
    CUPLIST_select(screen, MONTH, s.startMonth);
    CUPLIST_setName(screen, EDIT, s.name);
}

void LEAGUECREATE_storeSetup(Screen *screen)
{
    LeagueSetup &s = g_league.setup;
    s.teamPool = (int16_t)CUPLIST_position(screen, POOL);
    s.teams = CUPLIST_position(screen, TEAMS) + 2;
    // Undoes the missing "1" row: with 3 teams, row 1 shows "4", becomes row 2 and stores 4. The
    // clamp keeps the table index valid whatever position the list reports.
    int32_t row = CUPLIST_position(screen, MEETINGS) + (s.teams < 4 ? 1 : 0);
    s.meetings = (int16_t)MEETINGS_OF[std::clamp(row, 0, 2)];
    s.startMonth = (int16_t)CUPLIST_position(screen, MONTH);
    CUPLIST_readName(screen, EDIT, s.name, CUP_NAMEUNITS);
}

namespace {

// Passed to CUPLIST_commonMessage as well as called for FRWD, so both routes store the lists
// before the next screen is requested.
void forward(Screen *screen)
{
    LEAGUECREATE_storeSetup(screen);
    FE_gotoScreen("clteam", 0);
}

int32_t navButton(Screen *screen, uint32_t id)
{
    if (id == FEID("FRWD"))
        forward(screen);
    else if (id == FEID("IBAC"))
        FE_gotoScreen("matchsel", 0);
    else if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("QUIT"))
        MSGBOX_quitPrompt(screen, TAG_QUIT);
    return 1;
}

int32_t clcreat(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    int32_t result = 1;
    if (CUPLIST_commonMessage(screen, message, object, value, forward, &result))
        return result;
    switch (message) {
    case SMSG_ENTER:
        LEAGUECREATE_fillFromSetup(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == TEAMS || id == FEID("AR03") || id == FEID("AR04"))
            meetingsRule(screen);
        return 1;
    }
    case SMSG_NAVBUTTON: return navButton(screen, SCREENKIT_objectId(object));
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void COMP_registerLeagueCreate()
{
    SCREEN_register("clcreat", clcreat, GROUP_CAMPAIGN);
}
