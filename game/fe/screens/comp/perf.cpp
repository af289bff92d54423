// The player statistics ("pfcperf" and its five sisters): the leading
// scorers or the most-booked players of the cup's first competition, over
// all its teams or one, in pages of ten rows with the user teams' players
// marked; and the season debug screen.
#include "game/fe/screens/comp.h"

#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_lists.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/comp/comptext.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Builds a ranked player table from the shared database lists and redraws it as its arrows are
// activated. Entering fills the team, statistic, scope and page lists first, because the row
// filling reads the chosen filters back from those controls. A redraw collects the marked squads,
// lists and sorts the players, counts those with the statistic, and then writes over blank rows
// laid down beforehand. g_perf carries the team order and the marked ids between these steps.
// Listing teams or players refills shared tables, so the order of the calls matters. A second,
// smaller handler serves the debug screen.
constexpr int32_t TAG_EXIT = 0, TAG_QUIT = 1;
// Thirty rows in pages of ten make at most three pages, hence three page texts. MOST_MARKED is
// both the size of g_perf.marked and the bound at which collectMarked stops.
constexpr int32_t MOST_MARKED = 1024, MOST_ROWS = 30, PAGE_TEXTS[3] = {5918, 5919, 5920};
// These values index FORMATS, statistic first and scope second, so renumbering them means
// reordering that table. They also agree with the rows of the GOAL and OVER lists, where row 1 is
// cards and one team.
constexpr int32_t GOALS = 0, CARDS = 1, ALL_TEAMS = 0, ONE_TEAM = 1;
// A format has five columns, and writeRow must supply five fields split by semicolons to match.
// Where fewer are needed the rest shrink to w1: goals for one team use rank, name and goals, then
// two such columns.
constexpr const char16_t *FORMATS[2][2] = {
    {u"w31 ac {%s} w275 al {%s} w147 al {%s} w60 ac {%s} w1 {%s}",
     u"w31 ac {%s} w420 al {%s} w60 ac {%s} w1 {%s} w1 {%s}"},
    {u"w31 ac {%s} w275 al {%s} w124 al {%s} w50 ac {%s} w45 ac {%s}",
     u"w31 ac {%s} w400 al {%s} w50 ac {%s} w45 ac {%s} w1 {%s}"}};
constexpr const char16_t *NOTHING_FORMAT = u"w300 ac {%s} w1 {%s} w1 {%s} w1 {%s} w1 {%s}";
constexpr const char16_t *BLANK_ROW = u" ; ; ; ; ";

// The order of teams is that of the TEAM list, so a row number there is an index here. Entries
// beyond the two counts are leftovers from an earlier fill and must not be read.
struct PerfState {
    uint16_t marked[MOST_MARKED];
    int32_t markedCount;
    uint16_t teams[256];
    int32_t teamCount;
};
PerfState g_perf;

TournamentRecord *cup()
{
    return FETM_getCup();
}

// The filters live in the list controls and have no copy in g_perf, so a list has to be filled
// before its selection means anything.
int32_t selection(Screen *screen, uint32_t id)
{
    return SCREENKIT_send(screen, id, LIST_CLAMPSELECTION);
}

// The teams of competition 0 by name, kept (the player lists reuse the
// shared tables).
void sortedTeams()
{
    // Cleared before the cup check, so that without a cup the teams of an earlier visit no longer
    // count.
    g_perf.teamCount = 0;
    if (!cup())
        return;
    TOURN_listTeams(cup(), 0);
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    KVDB_sortList(list, KVDB_SORT_NAME);
    // The bound of 256 is the size of g_perf.teams; teams sorted after that are dropped.
    for (uint32_t i = 0; list && i < list->count && g_perf.teamCount < 256; i++)
        g_perf.teams[g_perf.teamCount++] = KVDB_listEntry(list, (int32_t)i);
}

// Valid only after collectMarked. A fill writes at most 30 rows, so a linear search through up to
// 1024 ids is enough.
bool marked(uint32_t player)
{
    return std::find(g_perf.marked, g_perf.marked + g_perf.markedCount, player) != g_perf.marked + g_perf.markedCount;
}

// Gathers the squads of the teams that TOURN_hasTeam accepts in competition 0. It refills the
// shared team list, so fillRows calls it before making any list of its own.
void collectMarked()
{
    g_perf.markedCount = 0;
    if (!cup())
        return;
    int32_t n = TOURN_listTeams(cup(), 0);
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    for (int32_t i = 0; i < n && list; i++) {
        uint16_t team = KVDB_listEntry(list, i);
        KvdbTeamRecord record;
        if (!TOURN_hasTeam(cup(), 0, team) || !KVDB_getTeam(&record, team))
            continue;
        // Ids past the room are left unmarked.
        for (int32_t p = 0; p < record.playerCount && p < KVDB_SQUADMAX && g_perf.markedCount < MOST_MARKED; p++)
            g_perf.marked[g_perf.markedCount++] = record.playerIds[p];
    }
}

// Selects the first user team, or row 0 when that team is not in the list. Rows are appended in
// the order of g_perf.teams, which lets fillRows turn a selected row back into a team id.
void fillTeams(Screen *screen)
{
    sortedTeams();
    SCREENKIT_send(screen, FEID("TEAM"), LIST_EMPTY);
    int32_t chosen = 0;
    CompetitionRecord *c = TOURN_getComp(cup(), 0);
    for (int32_t i = 0; i < g_perf.teamCount; i++) {
        KvdbTeamRecord record;
        // A team whose record cannot be read still gets an empty row; leaving it out would shift
        // the later rows against g_perf.teams.
        SCREENKIT_send(screen, FEID("TEAM"), LIST_APPEND,
                       (intptr_t)(KVDB_getTeam(&record, g_perf.teams[i]) ? record.name : u""));
        if (c && c->userTeamCount > 0 && g_perf.teams[i] == c->userTeams[0])
            chosen = i;
    }
    SCREENKIT_send(screen, FEID("TEAM"), LIST_SELECT, 0, chosen);
}

// Replaces a blank row that fillRows has already appended. Here row is the place in the list
// control, while rank is the number shown to the player; the two can drift apart.
void writeRow(Screen *screen, int32_t row, int32_t statistic, int32_t scope, int32_t rank, uint32_t player,
              const KvdbStatsRecord &s)
{
    KvdbPlayerRecord p;
    KvdbTeamRecord team;
    const char16_t *name = KVDB_getPlayer(&p, (int32_t)player) ? p.name : u"";
    const char16_t *teamName = KVDB_getTeam(&team, s.teamId) ? team.name : u"";
    char16_t text[256];
    CompText t(text, 256);
    t.colour(marked(player) ? 3 : 1).number(rank).put(u';').text(name).put(u';');
    if (scope == ALL_TEAMS)
        t.text(teamName).put(u';');
    // The tail brings the row to five fields. For one team, six goals end the row as "6; ; ",
    // while two yellow cards and one red end it as "2;1;" with the last field empty.
    if (statistic == GOALS)
        t.number(s.goals).ascii(scope == ALL_TEAMS ? "; " : "; ; ");
    else
        t.number(s.yellowCards).put(u';').number(s.redCards).ascii(scope == ALL_TEAMS ? "" : ";");
    SCREENKIT_send(screen, FEID("LST1"), LIST_SETROW, (intptr_t)text, row);
}

// Works in two passes over the sorted players: the first counts those with the statistic to size
// the list, the second writes them. The scope and statistic are read afresh from the controls on
// each call.
void fillRows(Screen *screen)
{
    collectMarked();
    int32_t statistic = selection(screen, FEID("GOAL")) == 1 ? CARDS : GOALS;
    int32_t scope = selection(screen, FEID("OVER")) == 1 ? ONE_TEAM : ALL_TEAMS;
    int32_t m = 0;
    if (scope == ALL_TEAMS) {
        m = cup() ? TOURN_listCompetitionPlayers(cup(), 0) : 0;
    } else {
        // Rebuilds the name order in which the TEAM rows were appended, so index picks the team
        // the player sees. With no teams the count is 0 and the check below yields an empty player
        // list.
        sortedTeams();
        int32_t index = selection(screen, FEID("TEAM"));
        m = index < g_perf.teamCount ? KVDB_listPlayers(g_perf.teams[index]) : 0;
    }
    SCREENKIT_send(screen, FEID("LST1"), LIST_EMPTY);
    SCREENKIT_send(screen, FEID("LST1"), LIST_SELECT, 0, 0);
    // Sorts the player list made just above. Nothing may list players again until the rows are
    // written, as statsOf reads ids from that table by position.
    KVDB_sortPlayers(statistic == GOALS ? KVDB_SORT_GOALS : KVDB_SORT_DISCIPLINE);
    SCREENKIT_send(screen, FEID("LST1"), LIST_SETFORMAT, (intptr_t)FORMATS[statistic][scope]);
    SCREENKIT_send(screen, FEID("LST1"), LIST_EMPTY);
    KvdbTable *players = KVDB_table(KVDB_PLAYERLIST);
    // Takes the smaller of the reported number and the table's own count, so the loops stay within
    // its entries.
    int32_t listed = players ? std::min<int32_t>(m, (int32_t)players->count) : 0;
    auto statsOf = [&](int32_t i, KvdbStatsRecord *s) {
        uint32_t id = KVDB_listEntry(players, i);
        KVDB_getStats(s, (int32_t)id, 3);
        return id;
    };
    int32_t n = 0;
    for (int32_t i = 0; i < listed; i++) {
        KvdbStatsRecord s;
        statsOf(i, &s);
        n += PERF_hasStatistic(statistic, s.goals, s.yellowCards, s.redCards) ? 1 : 0;
    }
    n = std::min(n, MOST_ROWS);
    // Pads to full pages: 12 players get 20 blank rows, of which the last eight stay blank.
    for (int32_t r = 0; r < PERF_blankRows(n); r++)
        SCREENKIT_send(screen, FEID("LST1"), LIST_APPEND, (intptr_t)BLANK_ROW);
    int32_t written = 0;
    // The rank also moves on for skipped players, so it is the position in the sorted list: were
    // the second entry skipped, the first and third would show 1 and 3. The loop ends after n
    // rows, at most 30.
    for (int32_t i = 0, rank = 1; i < listed && written < n; i++, rank++) {
        KvdbStatsRecord s;
        uint32_t id = statsOf(i, &s);
        if (!PERF_hasStatistic(statistic, s.goals, s.yellowCards, s.redCards))
            continue;
        writeRow(screen, written++, statistic, scope, rank, id, s);
    }
    // With nobody to show, the padding is thrown away and the message becomes the third row, below
    // two blank ones, under a format with one wide column. PAGE keeps its text in this case.
    if (written == 0) {
        SCREENKIT_send(screen, FEID("LST1"), LIST_EMPTY);
        SCREENKIT_send(screen, FEID("LST1"), LIST_SETFORMAT, (intptr_t)NOTHING_FORMAT);
        char16_t nothing[160];
        CompText(nothing, 160).text(LANG_text(1148)).ascii("; ; ; ; ");
        for (const char16_t *row : {BLANK_ROW, BLANK_ROW, (const char16_t *)nothing})
            SCREENKIT_send(screen, FEID("LST1"), LIST_APPEND, (intptr_t)row);
    } else {
        // The list has been refilled, so the page text goes back to the first. PAGE holds a single
        // row, the one pageText later overwrites.
        SCREENKIT_send(screen, FEID("PAGE"), LIST_EMPTY);
        SCREENKIT_send(screen, FEID("PAGE"), LIST_APPEND, (intptr_t)LANG_text(PAGE_TEXTS[0]));
    }
}

// If the focus remembered for this screen name is on TEAM, the scope is forced to row 1 of OVER,
// one team. In the other scope updateHeaders would hide the very control that has the focus.
void scopeFromFocus(Screen *screen)
{
    if (SCREEN_rememberedFocus(screen->name) == FEID("TEAM")) {
        SCREENKIT_send(screen, FEID("OVER"), LIST_SELECT, 0, 1);
        SCREENKIT_send(screen, FEID("OVER"), LIST_SELECTONLY, 0, 1);
    }
}

// OVER is read after scopeFromFocus, which may just have changed it. TEAM and its two arrows
// appear for one team and TEMH for all of them; likewise GOL1 gives way to YELC and REDC for
// cards.
void updateHeaders(Screen *screen)
{
    scopeFromFocus(screen);
    bool one = selection(screen, FEID("OVER")) == 1;
    for (uint32_t id : {FEID("TEAM"), FEID("AR03"), FEID("AR04")})
        SCREENKIT_show(screen, id, one);
    SCREENKIT_show(screen, FEID("TEMH"), !one);
    bool goals = selection(screen, FEID("GOAL")) != 1;
    SCREENKIT_show(screen, FEID("GOL1"), goals);
    SCREENKIT_show(screen, FEID("YELC"), !goals);
    SCREENKIT_show(screen, FEID("REDC"), !goals);
}

// The count includes the blank padding, and an equal count leaves paging on: with ten visible
// rows, ten rows still enable the arrows, while the three rows of the empty message disable them.
void updatePaging(Screen *screen)
{
    bool fits = SCREENKIT_send(screen, FEID("LST1"), LIST_COUNT) < SCREENKIT_send(screen, FEID("LST1"), LIST_VISIBLEROWS);
    SCREENKIT_send(screen, FEID("AR10"), fits ? OMSG_DISABLE : OMSG_ENABLE);
    SCREENKIT_send(screen, FEID("AR09"), fits ? OMSG_DISABLE : OMSG_ENABLE);
    NAV_setItemState(FEID("SLBR"), fits ? 0 : 1);
}

void pageText(Screen *screen)
{
    int32_t first = SCREENKIT_send(screen, FEID("LST1"), LIST_FIRSTROW);
    int32_t visible = SCREENKIT_send(screen, FEID("LST1"), LIST_VISIBLEROWS);
    SCREENKIT_send(screen, FEID("PAGE"), LIST_SETROW, (intptr_t)LANG_text(PERF_pageText(first, visible)), 0);
}

void enter(Screen *screen)
{
    fillTeams(screen);
    // The order of the two rows carries meaning: fillRows takes row 1 as cards and anything else
    // as goals.
    SCREENKIT_send(screen, FEID("GOAL"), LIST_EMPTY);
    for (int32_t text : {44, 5574})
        SCREENKIT_send(screen, FEID("GOAL"), LIST_APPEND, (intptr_t)LANG_text(text));
    SCREENKIT_send(screen, FEID("GOAL"), LIST_SELECT, 0, 0);
    SCREENKIT_send(screen, FEID("OVER"), LIST_EMPTY);
    for (int32_t text : {5579, 5570})
        SCREENKIT_send(screen, FEID("OVER"), LIST_APPEND, (intptr_t)LANG_text(text));
    SCREENKIT_send(screen, FEID("PAGE"), LIST_EMPTY);
    SCREENKIT_send(screen, FEID("PAGE"), LIST_APPEND, (intptr_t)LANG_text(PAGE_TEXTS[0]));
    for (uint32_t id : {FEID("CAMP"), FEID("AR01"), FEID("AR02"), FEID("BR01")})
        SCREENKIT_show(screen, id, false);
    // Has to come before fillRows, which reads OVER to choose the players; the same call inside
    // updateHeaders would be too late for the rows.
    scopeFromFocus(screen);
    SCREENKIT_show(screen, SETTINGS_getInstallLanguage() == 11 ? FEID("BTN1") : FEID("BTN2"), false);
    fillRows(screen);
    updateHeaders(screen);
    updatePaging(screen);
}

void activated(Screen *screen, uint32_t id)
{
    // Refilling TEAM puts the selection back on the first user team, so in the one-team scope the
    // rows that follow are that team's.
    if (id == FEID("AR01") || id == FEID("AR02")) {
        fillTeams(screen);
        fillRows(screen);
        updatePaging(screen);
    } else if (id == FEID("AR03") || id == FEID("AR04")) {
        fillRows(screen);
        updatePaging(screen);
    } else if (id == FEID("AR05") || id == FEID("AR06")) {
        fillRows(screen);
        updateHeaders(screen);
        updatePaging(screen);
    } else if (id == FEID("AR07") || id == FEID("AR08")) {
        // The headers go first here because scopeFromFocus may change OVER, and fillRows must see
        // the changed scope.
        updateHeaders(screen);
        fillRows(screen);
        updatePaging(screen);
    } else if (id == FEID("AR09") || id == FEID("AR10")) {
        // AR09 pages down and AR10 pages up. The text is updated afterwards because it is worked
        // out from the first row visible after the scroll.
        SCREENKIT_send(screen, FEID("LST1"), id == FEID("AR09") ? SCROLL_PAGEDOWN : SCROLL_PAGEUP);
        pageText(screen);
    }
}

// Entering fills the controls before the default handler runs. The exit and quit prompts decide
// nothing by themselves: their tag comes back with SMSG_ANSWER, where a value of 1 carries the
// choice out and other values leave the screen as it is.
int32_t pfcperf(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Answers carry a reply tag where the others carry the object.
    uint32_t id = message == SMSG_ACTIVATED || message == SMSG_NAVBUTTON ? SCREENKIT_objectId(object) : 0;
    switch (message) {
    case SMSG_ENTER: enter(screen); return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activated(screen, id); return 1;
    case SMSG_NAVBUTTON:
        if (id == FEID("IBAC") || id == FEID("FRWD"))
            FE_gotoPrevious();
        else if (id == FEID("EXIT"))
            MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
        else if (id == FEID("QUIT"))
            MSGBOX_quitPrompt(screen, TAG_QUIT);
        return 1;
    case SMSG_BACK: FE_gotoPrevious(); return 1;
    case SMSG_ANSWER:
        if (value == 1 && object == TAG_EXIT)
            FE_setExitCode(FE_EXIT_QUIT);
        else if (value == 1 && object == TAG_QUIT)
            COMP_goto("matchsel", false);
        return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

constexpr const char16_t *DEBUG_LABELS[6] = {u"print EFA_BYE teams", u"print ECC_BYE teams",
                                             u"print league team nums CUPS", u"not used",
                                             u"print league team nums", u"not used"};

int32_t seadebug(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // One index walks both LABELS and DEBUG_LABELS, so the arrays must keep the same length and
    // order.
    constexpr uint32_t LABELS[6] = {FEID("TXT1"), FEID("TXT2"), FEID("TXT3"),
                                    FEID("TXT4"), FEID("TXT5"), FEID("TXT6")};
    switch (message) {
    case SMSG_ENTER:
        for (int32_t i = 0; i < 6; i++)
            SCREENKIT_setText(screen, LABELS[i], DEBUG_LABELS[i]);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON:
        if (SCREENKIT_objectId(object) == FEID("BTN2")) {
            int32_t n = KVDB_listTeams(66);
            KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
            for (int32_t i = 0; i < n && list; i++) {
                KvdbTeamRecord record;
                KVDB_getTeam(&record, KVDB_listEntry(list, i));
            }
        }
        return 1;
    case SMSG_ACTION:
    case SMSG_BACK: FE_gotoScreen("xxx", 0); return 1;
    case SMSG_ANSWER:
    case SMSG_ACTIVATED:
    case SMSG_FOCUSMOVED: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

// Rounds up to the next page, and an exact multiple of ten gains a blank page: 0 and 9 give 10, 10
// gives 20, 25 gives 30. A count of 30 would give 40 and is held at 30.
int32_t PERF_blankRows(int32_t withStatistic)
{
    return std::min((withStatistic / 10 + 1) * 10, MOST_ROWS);
}

// With ten visible rows, first row 15 is page 1 and gives 5919, and row 20 gives 5920. Zero
// visible rows count as page 0, which avoids the division.
int32_t PERF_pageText(int32_t firstVisible, int32_t visibleRows)
{
    // A layout showing fewer rows than a page has more pages than texts.
    int32_t page = visibleRows > 0 ? firstVisible / visibleRows : 0;
    return PAGE_TEXTS[std::clamp(page, 0, 2)];
}

// Cards are added together, so a single red without a yellow is enough. Both passes of fillRows
// use this test, which keeps the count and the written rows in step.
bool PERF_hasStatistic(int32_t statistic, int32_t goals, int32_t yellow, int32_t red)
{
    return statistic == GOALS ? goals > 0 : yellow + red > 0;
}

// The six names share one handler and so one g_perf, which is refilled on entry. The remembered
// focus is looked up by screen name.
void COMP_registerPerformance()
{
    SCREEN_register("pfcperf", pfcperf, 21);
    SCREEN_register("clperf", pfcperf, 10);
    SCREEN_register("ccperf", pfcperf, 9);
    SCREEN_register("cmpperf", pfcperf, 2);
    SCREEN_register("u22perf", pfcperf, 5);
    SCREEN_register("touperf", pfcperf, 28);
}

void COMP_registerSeasonDebug()
{
    SCREEN_register("seadebug", seadebug, 20);
}
