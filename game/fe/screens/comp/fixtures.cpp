// The calendar of the running cup ("pfcfix" and its five sisters): a list
// of fixtures in date order built row by row as it scrolls, a badge and a
// background per visible row, the next fixture's line, and the button that
// settles the next fixture without playing it.
#include "game/fe/screens/comp.h"

#include "game/data/db/kvdb_team.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/comp/comptext.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

namespace {

// Shows the cup's fixtures through a list that has its visible rows written by rowText, and
// settles the next fixture on request. Entering builds the row entries, centres the window on the
// next fixture and calls scroll with direction 0 to paint badges and backgrounds. Settling passes
// through message boxes: pfcfix asks, answer receives the tag, settle plays and shows the result,
// and resultSeen rebuilds the list and routes on. The handler and the callback share g_fix, whose
// rows live from entry until the screen is left.
constexpr int32_t TAG_EXIT = 0, TAG_SETTLE = 1, TAG_QUIT = 2, TAG_RESULT = 3, TAG_NEWS = -888;
constexpr int32_t SOUND_MOVE = 4, SOUND_BACK = 6;
constexpr int32_t ROWCHARS = 256;
// Indexed by visible row, so row 0 is CUP1 and row 9 is CUP0. CUP1 and CUP2 also serve scroll as
// picture ids, whatever row they are sent to.
constexpr uint32_t BADGES[10] = {FEID("CUP1"), FEID("CUP2"), FEID("CUP3"), FEID("CUP4"), FEID("CUP5"),
                                 FEID("CUP6"), FEID("CUP7"), FEID("CUP8"), FEID("CUP9"), FEID("CUP0")};
constexpr uint32_t BACKS[10] = {FEID("LBR1"), FEID("LBR2"), FEID("LBR3"), FEID("LBR4"), FEID("LBR5"),
                                FEID("LBR6"), FEID("LBR7"), FEID("LBR8"), FEID("LBR9"), FEID("LBR0")};

struct FixturesState {
    // Owned here: allocated in buildRows and released by freeRows. Null goes with a rowCount of 0.
    FixtureRowEntry *rows;
    int32_t rowCount;
    // Index of the entry at the top of the window. After scroll it lies between 0 and rowCount -
    // visible, or is 0 when the list is shorter than the window.
    int32_t first;
    // Asked from the list widget on entry; the window arithmetic relies on it.
    int32_t visible;
    int32_t total;
    // Lets scroll swap in the playoff title no more than once per entry.
    int32_t titleReplaced;
    Screen *screen;
};
FixturesState g_fix;

TournamentRecord *cup()
{
    return FETM_getCup();
}

int32_t gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

bool playoffCup()
{
    return cup() && (TOURN_isType12Playoff(cup()) || TOURN_isType20Playoff(cup()));
}

FrontEndObject *list(Screen *screen)
{
    return FEOBJ_findChild(screen, FEID("LST1"));
}

// Clearing pointer and count together makes a second call do nothing and turns a late rowText into
// blank rows.
void freeRows()
{
    if (g_fix.rows)
        FERES_free(g_fix.rows);
    g_fix.rows = nullptr;
    g_fix.rowCount = 0;
}

// Called back with an item counted from the top of the window, so first is added to reach the
// entry. Outside the list the entry is null, which FIXTURES_formatRow prints as a blank row.
void rowText(FrontEndObject *object, int32_t item)
{
    char16_t text[ROWCHARS];
    int32_t row = g_fix.first + item;
    const FixtureRowEntry *entry = row >= 0 && row < g_fix.rowCount ? &g_fix.rows[row] : nullptr;
    FIXTURES_formatRow(cup(), entry, SETTINGS_getLanguage(SETTINGS_get()), text, ROWCHARS);
    FEOBJ_send(object, LIST_SETROW, (intptr_t)text, item);
}

// Counts, allocates, then fills. Both passes must use the same function, since the merged list of
// mode 11 can be longer than that of competition 0 alone.
void buildRows(Screen *screen)
{
    SCREENKIT_send(screen, FEID("LST1"), LIST_SETFILL, (intptr_t)rowText, 0);
    g_fix.total = TOURN_getFixtureTotal(cup());
    bool merged = gameMode() == 11;
    int32_t rows = merged ? FIXTURES_mergeRows(cup(), nullptr) : FIXTURES_listRows(cup(), nullptr);
    // Releases the block of an earlier build, which resultSeen relies on, and zeroes rowCount in
    // case the allocation below fails.
    freeRows();
    if (rows > 0)
        g_fix.rows = static_cast<FixtureRowEntry *>(FERES_alloc("FEFIXTUR", rows * (int32_t)sizeof(FixtureRowEntry), 0));
    if (g_fix.rows)
        g_fix.rowCount = merged ? FIXTURES_mergeRows(cup(), g_fix.rows) : FIXTURES_listRows(cup(), g_fix.rows);
    g_fix.first = 0;
}

// The widget is given just one window of rows, not rowCount. Scrolling moves g_fix.first and has
// the same rows written again.
void resetList(Screen *screen)
{
    SCREENKIT_send(screen, FEID("LST1"), LIST_EMPTY);
    SCREENKIT_send(screen, FEID("LST1"), LIST_SETCOUNT, 0, g_fix.visible);
    SCREENKIT_send(screen, FEID("LST1"), OMSG_MARKDIRTY);
}

// Direction 1 goes to later rows, -1 to earlier ones, and 0 only clamps and repaints, as enter and
// resultSeen need.
void scroll(Screen *screen, int32_t direction)
{
    // The playoff branch of titles has already set the flag; otherwise the first call that finds a
    // playoff changes the title here.
    if (!g_fix.titleReplaced && playoffCup()) {
        char16_t line[256];
        FETM_getTitleTexts(line, nullptr, nullptr, 1);
        SCREENKIT_setText(screen, FEID("LEG2"), line);
        SCREENKIT_show(screen, FEID("LEG3"), true);
        g_fix.titleReplaced = 1;
    }
    WIDGET_playSound(list(screen), SOUND_BACK, 0);
    if (direction == 1 && g_fix.first < g_fix.rowCount - g_fix.visible) {
        g_fix.first++;
        WIDGET_playSound(SOUND_MOVE, 2);
    } else if (direction == -1 && g_fix.first >= 1) {
        g_fix.first--;
        WIDGET_playSound(SOUND_MOVE, 2);
    }
    // The order of the two clamps matters. With 12 rows and 10 visible, first stops at 2; with 6
    // rows this line gives -4 and the next one lifts it to 0.
    if (g_fix.first + g_fix.visible >= g_fix.rowCount)
        g_fix.first = g_fix.rowCount - g_fix.visible;
    if (g_fix.first < 0)
        g_fix.first = 0;
    // Marking the list dirty gets the rows redrawn from the new position.
    if (FrontEndObject *l = list(screen)) {
        LISTBOX_part(l)->flags |= LIST_SCROLLED;
        FEOBJ_send(l, OMSG_MARKDIRTY, 0, 0);
    }
    // Runs over the ten badge and background slots rather than the visible count, so slots past
    // the last row are hidden too.
    for (int32_t r = 0; r < 10; r++) {
        int32_t row = g_fix.first + r;
        const FixtureRowEntry *e = row < g_fix.rowCount ? &g_fix.rows[row] : nullptr;
        uint32_t badge = 0;
        // Competitions 1 and 2 have a badge of their own; competition 0 gets one only in a playoff
        // cup. Blank rows carry -1 and lose both badge and background.
        if (e && e->competition == 1)
            badge = FEID("CUP1");
        else if (e && e->competition == 2)
            badge = FEID("CUP2");
        else if (e && e->competition == 0 && playoffCup())
            badge = FEID("CUP1");
        if (badge)
            SCREENKIT_send(screen, BADGES[r], KMSG_PICTURE, badge);
        SCREENKIT_show(screen, BADGES[r], badge != 0);
        SCREENKIT_show(screen, BACKS[r], e && e->competition >= 0);
    }
}

const FixtureRecord *nextFixture()
{
    return cup() ? TOURN_findNextFixture(cup()) : nullptr;
}

// Puts the next fixture in the middle of the window: with 40 rows, 10 visible and the fixture in
// row 20, first becomes 15.
void centreOnNext()
{
    const FixtureRecord *next = nextFixture();
    // Starts past the end, so without a next fixture the window closes on the last rows: 40 - 5 =
    // 35, pulled back to 30.
    int32_t row = g_fix.rowCount;
    for (int32_t i = 0; next && i < g_fix.rowCount; i++) {
        const FixtureRowEntry &e = g_fix.rows[i];
        // Compares addresses, not contents, so both lookups must point at the same stored record.
        if (e.competition >= 0 && TOURN_getFixture(cup(), e.competition, e.index) == next) {
            row = i;
            break;
        }
    }
    g_fix.first = row - g_fix.visible / 2;
    if (g_fix.first < 0)
        g_fix.first = 0;
    // The second test keeps a list shorter than the window at 0 instead of pushing first below it.
    if (g_fix.first + g_fix.visible > g_fix.rowCount && g_fix.rowCount > g_fix.visible)
        g_fix.first = g_fix.rowCount - g_fix.visible;
}

const char16_t *nameOf(int32_t team, KvdbTeamRecord *record)
{
    return KVDB_getTeam(record, team) ? record->name : u"";
}

// Leaves the NEXT line as it was when the cup is over or no fixture is left.
void setNextText(Screen *screen)
{
    if (!cup() || TOURN_isFinished(cup()))
        return;
    const FixtureRecord *next = nextFixture();
    if (!next)
        return;
    KvdbTeamRecord a, b;
    char16_t text[160];
    CompText(text, 160).text(nameOf(next->homeTeam, &a)).put(u' ').text(LANG_text(5012)).put(u' ').text(
        nameOf(next->awayTeam, &b));
    SCREENKIT_setText(screen, FEID("NEXT"), text);
}

// Reads the scores from the record when called, so it has to run after the fixture was played.
// Closing the box comes back through answer as TAG_RESULT.
void showResult(Screen *screen, const FixtureRecord *f)
{
    KvdbTeamRecord a, b;
    char16_t text[200];
    CompText t(text, 200);
    t.text(nameOf(f->homeTeam, &a)).put(u' ').text(LANG_text(5012)).put(u' ').text(nameOf(f->awayTeam, &b));
    t.put(u'\n').number(f->homeScore).ascii(" - ").number(f->awayScore);
    MSGBOX_show(screen, text, 0, 0, TAG_RESULT, nullptr, 0);
}

// Distributes the cup's titles: LEG2 gets the text in shown, LEG4 the one in c. Only the last
// branch fills a, which moves the other two texts along by one buffer.
void titles(Screen *screen)
{
    char16_t a[256], b[256], c[256];
    // The tests below read b and c, so they start out empty whatever the call writes.
    a[0] = b[0] = c[0] = 0;
    int32_t type = TOURN_getType(cup());
    bool oneLine = false;
    const char16_t *shown = b;
    if (type >= 34 && type <= 36) {
        FETM_getTitleTexts(b, c, nullptr, 1);
        oneLine = true;
    } else if (playoffCup()) {
        FETM_getTitleTexts(b, c, nullptr, 0);
        g_fix.titleReplaced = 1;
    } else if (type == 12 || type == 20) {
        FETM_getTitleTexts(b, c, nullptr, 1);
        oneLine = true;
    } else {
        FETM_getTitleTexts(a, b, c, 1);
        if (type == 31 || type == 32)
            shown = a;
    }
    SCREENKIT_setText(screen, FEID("LEG2"), shown);
    // LEG3 goes when there is no second text to introduce or the title is a single line.
    if (!b[0] || oneLine)
        SCREENKIT_show(screen, FEID("LEG3"), false);
    if (!c[0]) {
        SCREENKIT_show(screen, FEID("LEG4"), false);
        SCREENKIT_show(screen, FEID("LEG1"), false);
    } else {
        SCREENKIT_setText(screen, FEID("LEG4"), c);
    }
}

// The order counts: the round is processed before fixtures are read, the visible count is known
// before the window is placed, and scroll comes last because it paints what centreOnNext chose.
void enter(Screen *screen)
{
    g_fix.screen = screen;
    SCREENKIT_show(screen, SETTINGS_getInstallLanguage() == 11 ? FEID("BTN1") : FEID("BTN2"), false);
    FETM_processRound();
    g_fix.visible = SCREENKIT_send(screen, FEID("LST1"), LIST_VISIBLEROWS);
    g_fix.titleReplaced = 0;
    if (!cup())
        return;
    titles(screen);
    buildRows(screen);
    resetList(screen);
    centreOnNext();
    setNextText(screen);
    SCREENKIT_send(screen, FEID("TBT1"), OMSG_FOCUS);
    scroll(screen, 0);
}

void settle(Screen *screen)
{
    TournamentRecord *c = cup();
    FETM_viewComp(FETM_getCurrentComp());
    // Taken before the play, because afterwards the search may find a different fixture. The box
    // then shows the settled one with its scores as they stand after playing.
    const FixtureRecord *f = nextFixture();
    TOURN_playUserFixture(c);
    if (f)
        showResult(screen, f);
    FETM_processRound();
    // A campaign cup that is stopped after the first pass gets a second one.
    if (gameMode() == 11 && c->stop)
        FETM_processRound();
}

// The list is built anew because the settled round may have changed the fixtures. Result texts are
// built only when the calendar does not lead elsewhere.
void resultSeen(Screen *screen)
{
    setNextText(screen);
    buildRows(screen);
    resetList(screen);
    centreOnNext();
    scroll(screen, 0);
    if (!FIXTURES_route(0))
        FETM_buildResultTexts(screen);
}

// Only the value 1 acts; other answers are taken without effect.
int32_t answer(Screen *screen, intptr_t tag, intptr_t value)
{
    if (value != 1)
        return 1;
    switch (tag) {
    case TAG_EXIT: FE_setExitCode(FE_EXIT_QUIT); break;
    case TAG_SETTLE: settle(screen); break;
    case TAG_QUIT: COMP_goto("matchsel", false); break;
    case TAG_RESULT: resultSeen(screen); break;
    // Routes on only once no result text is built; until then this answer comes round again.
    case TAG_NEWS:
        if (!FETM_buildResultTexts(screen))
            FIXTURES_route(0);
        break;
    default: break;
    }
    return 1;
}

int32_t pfcfix(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Answers carry a reply tag where the others carry the object.
    uint32_t id = message == SMSG_ACTIVATED || message == SMSG_NAVBUTTON ? SCREENKIT_objectId(object) : 0;
    switch (message) {
    case SMSG_ENTER: enter(screen); return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED:
        // ARL1 scrolls towards later fixtures and ARR1 towards earlier ones.
        if (id == FEID("ARL1") || id == FEID("ARR1")) {
            WIDGET_playSound(SOUND_MOVE, 2);
            scroll(screen, id == FEID("ARL1") ? 1 : -1);
        }
        return 1;
    case SMSG_NAVBUTTON:
        if (id == FEID("TBT1")) {
            // A running cup asks before settling. Once it is finished or stopped, the same button
            // goes to the default handler.
            if (cup() && !TOURN_isFinished(cup()) && !cup()->stop) {
                MSGBOX_showIds(screen, LANG_text(3131), LANG_text(1014), nullptr, 0, 0, TAG_SETTLE, nullptr);
                return 1;
            }
            WIDGET_playSound(SOUND_BACK, 2);
            return SCREEN_defaultHandler(screen, message, object, value);
        }
        if (id == FEID("EXIT")) {
            MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
            return 1;
        }
        if (id == FEID("QUIT")) {
            MSGBOX_quitPrompt(screen, TAG_QUIT);
            return 1;
        }
        if (id != FEID("IBAC"))
            return SCREEN_defaultHandler(screen, message, object, value);
        [[fallthrough]];
    // The IBAC button falls through to here, so button and back key take the same route.
    case SMSG_BACK:
        FETM_processRound();
        FIXTURES_route(1);
        return 1;
    case SMSG_ANSWER: return answer(screen, object, value);
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    // The rows are released on leaving; the next entry builds them again.
    case SMSG_LEAVE:
        freeRows();
        g_fix.screen = nullptr;
        return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

// The six names share one handler and one g_fix, so just one of these calendars can be open at a
// time.
void COMP_registerFixtures()
{
    SCREEN_register("pfcfix", pfcfix, 2);
    SCREEN_register("clfix", pfcfix, 10);
    SCREEN_register("ccfix", pfcfix, 9);
    SCREEN_register("cmpfix", pfcfix, 2);
    SCREEN_register("u22fix", pfcfix, 5);
    SCREEN_register("toufix", pfcfix, 28);
}
