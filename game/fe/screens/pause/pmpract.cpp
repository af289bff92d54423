// The practice menus: the practice type, the set piece, the numbers of
// players and the objective with the button that starts the scenario.
#include "game/fe/screens/pause/pmpract.h"
#include "game/fe/screens/pause/pause.h"

#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/practice.h"
#include "game/match/shell.h"
#include "game/present/world.h"

#include <cstddef>
#include <initializer_list>

namespace {

// Carries a practice set-up through a chain of menus, from the kind of practice to its start. The
// screens write their parts into the shared g_choice and open the next menu by kind: penalties go
// straight to the objective, set pieces pass through the set-piece menu and team matches through
// the player numbers. The objective screen splits its texts into g_lines, and its forward button
// hands g_choice to PRACT_start. The menu must be set before PAUSE_resetPractice runs, as the
// defaults depend on it.
constexpr uint32_t GROUP_PAUSE = 25;
constexpr uint32_t REQ_RESUME = 3;
constexpr uint32_t EXIT_ABANDON = 3;
enum : uint32_t { KIND_SCENE = 2, KIND_OBJECTIVE = 3, KIND_SETPIECE = 4, KIND_NUMBER = 5, KIND_OPTIONS = 18 };
enum : uint32_t { MENU_PENALTIES = 0, MENU_SETPIECES = 1, MENU_TEAMMATCH = 2 };
enum : uint32_t { SCENARIO_CORNER = 0, SCENARIO_FREEKICK = 1, SCENARIO_TEAMMATCH = 2, SCENARIO_PENALTIES = 3,
                  SCENARIO_THROWIN = 4 };
// In row order: the selected row's index is stored as g_choice.option, so moving a text changes
// what a choice means.
constexpr int32_t TEXT_OPTIONS[2] = {6686, 6687};
constexpr int32_t TEXT_TEAMOBJECTIVE = 1151;
constexpr int32_t TEXT_OBJECTIVE[2][2] = {{1149, 1150}, {6009, 6010}}; // others, penalties
constexpr int32_t MOST_PLAYERS = 10;
// Both the longest text left whole and the place where the search for a break begins, so a broken
// text's first part has at least 40 characters.
constexpr int32_t SPLIT_AT = 40;
constexpr int32_t OPTION_WORLD_INDICATORS = 1;

PracticeChoice g_choice{};
// One buffer for all objective texts; each split overwrites the one before.
char16_t g_lines[OBJECTIVE_LINES][OBJECTIVE_UNITS];

int32_t length(const char16_t *text)
{
    int32_t n = 0;
    while (text && text[n])
        n++;
    return n;
}

// Cuts the text to leave room for the ending zero, and drops a line past the last, so
// PAUSE_splitObjective can ask for line + 1 without checking.
void setLine(int32_t line, const char16_t *from, int32_t count)
{
    if (line >= OBJECTIVE_LINES)
        return;
    if (count > OBJECTIVE_UNITS - 1)
        count = OBJECTIVE_UNITS - 1;
    for (int32_t k = 0; k < count; k++)
        g_lines[line][k] = from[k];
    g_lines[line][count] = 0;
}

void options(Screen *screen, uint32_t list)
{
    SCREENKIT_send(screen, list, LIST_EMPTY);
    for (int32_t text : TEXT_OPTIONS)
        SCREENKIT_send(screen, list, LIST_APPEND, (intptr_t)LANG_text(text));
    // Selecting the stored option makes the list show the earlier choice when the player comes
    // back.
    SCREENKIT_send(screen, list, LIST_SELECT, 0, (intptr_t)g_choice.option);
}

void startScenario()
{
    MATCH_pushRequest(REQ_RESUME);
    WORLD_setOption(OPTION_WORLD_INDICATORS, 1);
    // Each side's count is of its outfield players; the option's row says
    // whether both sides have their goalkeeper.
    PRACT_start(g_choice.scenario, g_choice.menu == MENU_SETPIECES ? 1 : 0, g_choice.countA, g_choice.option,
                g_choice.countB, g_choice.option);
    // Follows PRACT_start, so that the restart finds the new scenario in place.
    PRACT_restart();
}

// Retraces the way in: the objective is reached from the numbers in a team match, from the
// set-piece menu for set pieces, and from the practice types for penalties.
void objectiveBack()
{
    uint32_t kind = g_choice.menu == MENU_TEAMMATCH ? KIND_NUMBER
                    : g_choice.menu == MENU_SETPIECES ? KIND_SETPIECE
                                                      : KIND_SCENE;
    MATCH_openMenu(kind, 0);
}

void showLine(Screen *screen, uint32_t id, int32_t line)
{
    SCREENKIT_setText(screen, id, g_lines[line]);
}

void objectiveEnter(Screen *screen)
{
    if (g_choice.scenario == SCENARIO_TEAMMATCH) {
        PAUSE_splitObjective(LANG_text(TEXT_TEAMOBJECTIVE), u':');
        showLine(screen, FEID("LIN1"), 0);
        showLine(screen, FEID("LIN2"), 1);
        SCREENKIT_show(screen, FEID("OFNC"), false);
        SCREENKIT_show(screen, FEID("DFNC"), false);
    } else {
        const int32_t *texts = TEXT_OBJECTIVE[g_choice.scenario == SCENARIO_PENALTIES ? 1 : 0];
        PAUSE_splitObjective(LANG_text(texts[0]), u'-');
        showLine(screen, FEID("LIN1"), 1);
        showLine(screen, FEID("LIN2"), 2);
        // This split overwrites g_lines, so the first text's two lines are put on the screen
        // before it.
        PAUSE_splitObjective(LANG_text(texts[1]), u'-');
        showLine(screen, FEID("LIN3"), 1);
        showLine(screen, FEID("LIN4"), 2);
    }
    PAUSE_setupScreen(screen);
}

// True only for the pause key from the menu's owner; the screens here then step back a menu
// instead of closing it.
bool ownerPause(int32_t message, intptr_t value)
{
    return message == SMSG_SPECIALKEY && value == 1 && PAUSE_fromOwner();
}

} // namespace

// Gives the number written in the selected row, not the row's index: in a list that starts at 7,
// row 0 gives 7. A missing list gives -1, and a row without leading digits gives 0.
int32_t PAUSE_listRowNumber(Screen *screen, uint32_t list)
{
    FrontEndObject *object = FEOBJ_findChild(screen, list);
    if (!object)
        return -1;
    int32_t row = FEOBJ_send(object, LIST_CLAMPSELECTION, 0, 0);
    // Starts null so that the digit loop ends at once if the list hands back no text.
    char16_t *text = nullptr;
    FEOBJ_send(object, LIST_ITEMTEXT, (intptr_t)&text, row);
    int32_t n = 0;
    for (const char16_t *p = text; p && *p >= u'0' && *p <= u'9'; p++)
        n = n * 10 + (*p - u'0');
    return n;
}

PracticeChoice *PAUSE_practice()
{
    return &g_choice;
}

// Reads g_choice.menu, so callers set that first. A team match gets only its lowest counts here,
// and the counts themselves come from the lists when the number menu opens; the other menus get
// full sides at once.
void PAUSE_resetPractice()
{
    g_choice.option = 1;
    if (g_choice.menu == MENU_TEAMMATCH) {
        g_choice.leastA = g_choice.leastB = 7;
    } else {
        g_choice.countA = g_choice.countB = MOST_PLAYERS;
    }
}

const char16_t (*PAUSE_objectiveLines())[OBJECTIVE_UNITS]
{
    return g_lines;
}

void PAUSE_splitObjective(const char16_t *text, char16_t separator)
{
    // Cleared first, as a short text fills fewer lines and would leave the old ones showing.
    for (auto &line : g_lines)
        line[0] = 0;
    int32_t n = length(text);
    int32_t at = -1;
    for (int32_t k = 0; k < n && at < 0; k++)
        if (text[k] == separator)
            at = k;
    const char16_t *rest = text ? text : u"";
    int32_t line = 0;
    if (at >= 0) {
        setLine(0, text, at);
        // The remainder starts past the separator and the space after it,
        // never past the text's end.
        int32_t from = at + 2 <= n ? at + 2 : n;
        rest = text + from;
        line = 1;
    }
    int32_t restLength = length(rest);
    if (restLength <= SPLIT_AT) {
        setLine(line, rest, restLength);
        return;
    }
    // Takes the first space at index 40 or later: a remainder of 60 characters with spaces at 38
    // and 44 breaks at 44, giving 44 and 15 characters with the space dropped.
    int32_t space = -1;
    for (int32_t k = SPLIT_AT; k < restLength && space < 0; k++)
        if (rest[k] == u' ')
            space = k;
    // With no space to break at, the remainder stays on one line, and setLine cuts it if it is too
    // long.
    if (space < 0) {
        setLine(line, rest, restLength);
        return;
    }
    setLine(line, rest, space);
    setLine(line + 1, rest + space + 1, restLength - space - 1);
}

// Copies the lists into g_choice. A missing number list returns -1 and leaves its count alone,
// which also keeps a negative from being cast to a huge unsigned count.
void PAUSE_readNumbers(Screen *screen)
{
    int32_t a = PAUSE_listRowNumber(screen, FEID("NUM1"));
    int32_t b = PAUSE_listRowNumber(screen, FEID("NUM2"));
    if (a >= 0)
        g_choice.countA = (uint32_t)a;
    if (b >= 0)
        g_choice.countB = (uint32_t)b;
    if (FEOBJ_findChild(screen, FEID("NUM3")))
        g_choice.option = (uint32_t)SCREENKIT_send(screen, FEID("NUM3"), LIST_CLAMPSELECTION);
}

int32_t PAUSE_sceneScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: PAUSE_setupScreen(screen); break;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("PENS")) {
            // The menu and scenario are set before the reset and the next menu, since both of
            // those go by them.
            g_choice.menu = MENU_PENALTIES;
            g_choice.scenario = SCENARIO_PENALTIES;
            PAUSE_resetPractice();
            MATCH_openMenu(KIND_OBJECTIVE, 0);
        } else if (id == FEID("SETS")) {
            g_choice.menu = MENU_SETPIECES;
            PAUSE_resetPractice();
            MATCH_openMenu(KIND_SETPIECE, 0);
        } else if (id == FEID("TMAT")) {
            g_choice.menu = MENU_TEAMMATCH;
            g_choice.scenario = SCENARIO_TEAMMATCH;
            PAUSE_resetPractice();
            MATCH_openMenu(KIND_NUMBER, 0);
        } else if (id == FEID("OPTN")) {
            MATCH_openMenu(KIND_OPTIONS, 0);
        } else if (id == FEID("QUIT")) {
            // Only asks; the exit code is set at SMSG_ANSWER, when the answer's value is 1.
            PAUSE_ask(screen, 1);
        }
        return 1;
    }
    case SMSG_ANSWER:
        if (value == 1 && (object == 1 || object == 2))
            MATCH_setExitCode(EXIT_ABANDON);
        break;
    case SMSG_ACTIVATED: return 1;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

int32_t PAUSE_setPieceScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        PAUSE_setupScreen(screen);
        // NUM1 is the goalkeeper option here, while in the number menu it is a side's player count
        // and NUM3 holds the option.
        options(screen, FEID("NUM1"));
        break;
    case SMSG_ACTIVATED: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("AR02") || id == FEID("AR03"))
            g_choice.option = (uint32_t)SCREENKIT_send(screen, FEID("NUM1"), LIST_CLAMPSELECTION);
        return 1;
    }
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        struct Pick {
            uint32_t id, scenario;
        };
        // FRE1 and FRE2 lead to the same free-kick scenario.
        static constexpr Pick PICKS[] = {{FEID("CRNR"), SCENARIO_CORNER},
                                         {FEID("FRE1"), SCENARIO_FREEKICK},
                                         {FEID("FRE2"), SCENARIO_FREEKICK},
                                         {FEID("THRO"), SCENARIO_THROWIN}};
        for (const Pick &p : PICKS) {
            if (p.id == id) {
                g_choice.scenario = p.scenario;
                MATCH_openMenu(KIND_OBJECTIVE, 0);
            }
        }
        if (id == FEID("IBAC"))
            MATCH_openMenu(KIND_SCENE, 0);
        return 1;
    }
    case SMSG_SPECIALKEY:
        if (ownerPause(message, value))
            MATCH_openMenu(KIND_SCENE, 0);
        return 1;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

int32_t PAUSE_numberScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: {
        SCREENKIT_send(screen, FEID("NUM1"), LIST_EMPTY);
        SCREENKIT_send(screen, FEID("NUM2"), LIST_EMPTY);
        char16_t text[8];
        for (int32_t n = 0; n <= MOST_PLAYERS; n++) {
            // Counts below a side's least are left out of its list, so with a least of 7 the rows
            // are 7, 8, 9 and 10.
            SCREENKIT_formatNumber(u"%d", n, text, 8);
            if ((uint32_t)n >= g_choice.leastA)
                SCREENKIT_send(screen, FEID("NUM1"), LIST_APPEND, (intptr_t)text);
            if ((uint32_t)n >= g_choice.leastB)
                SCREENKIT_send(screen, FEID("NUM2"), LIST_APPEND, (intptr_t)text);
        }
        options(screen, FEID("NUM3"));
        PAUSE_setupScreen(screen);
        // Read once the lists are filled, so that g_choice matches what is shown even if no arrow
        // is pressed.
        PAUSE_readNumbers(screen);
        break;
    }
    case SMSG_ACTIVATED: {
        uint32_t id = SCREENKIT_objectId(object);
        for (uint32_t arrow : {FEID("AR01"), FEID("AR02"), FEID("AR03"), FEID("AR04"), FEID("AR05"), FEID("AR06")})
            if (id == arrow)
                PAUSE_readNumbers(screen);
        return 1;
    }
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("FRWD")) {
            // Read again before moving on, so the objective menu starts with the numbers last
            // shown.
            PAUSE_readNumbers(screen);
            MATCH_openMenu(KIND_OBJECTIVE, 0);
        } else if (id == FEID("IBAC")) {
            MATCH_openMenu(KIND_SCENE, 0);
        }
        return 1;
    }
    case SMSG_SPECIALKEY:
        if (ownerPause(message, value))
            MATCH_openMenu(KIND_SCENE, 0);
        return 1;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

int32_t PAUSE_objectiveScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: objectiveEnter(screen); break;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("FRWD"))
            startScenario();
        else if (id == FEID("IBAC"))
            objectiveBack();
        return 1;
    }
    case SMSG_SPECIALKEY:
        if (ownerPause(message, value))
            objectiveBack();
        return 1;
    case SMSG_ACTIVATED: return 1;
    default: break;
    }
    // Reached on entry and for messages not listed above; the button, key and activation cases end
    // with 1 and never get here.
    return SCREEN_defaultHandler(screen, message, object, value);
}

void PAUSE_registerScene()
{
    SCREEN_register("pmscene", PAUSE_sceneScreen, GROUP_PAUSE);
}

void PAUSE_registerObject()
{
    SCREEN_register("pmobject", PAUSE_objectiveScreen, GROUP_PAUSE);
}

void PAUSE_registerSpSelect()
{
    SCREEN_register("pmspsel", PAUSE_setPieceScreen, GROUP_PAUSE);
}

void PAUSE_registerNumber()
{
    SCREEN_register("pmnumber", PAUSE_numberScreen, GROUP_PAUSE);
}
