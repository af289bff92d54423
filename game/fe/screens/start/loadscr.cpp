// The loading screens: one page of controls help while the match is
// prepared, then the front end ends with the exit code that plays it. Input
// cannot shorten the screen.
#include "game/fe/screens/start/loadscr.h"
#include "game/fe/screens/start/menu.h"

#include "engine/sys/rand.h"
#include "game/comm/fenet.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

namespace {

// One handler serves all the loading screens. Entry draws a random help page allowed by the
// control type and lays it out row by row from the constant tables; ticks then wait until the
// transition is over and the minimum time has passed, and startMatch prepares the match and sets
// the exit code. g_load keeps the start time and the flag that lets this happen once per entry.
constexpr int HOOK_MUSICFADE = 1;
// Measured in FE_frameTime units; the elapsed time must exceed it, so 35 is still too early and 36
// is enough.
constexpr uint32_t MIN_UNITS = 35;
constexpr uint32_t SETUP_STARTNOW = 8;
constexpr int32_t FENET_LOADLEFT = 19;
// The program always lays the rows out as variant 1.
constexpr int VARIANT = 1;

struct LoadName {
    const char *name;
    uint32_t group;
};
// The names differ only in the group they are registered with.
constexpr LoadName NAMES[] = {{"fload", 1},  {"cmpload", 2}, {"clload", 10},  {"ccload", 9},
                              {"tload", 7},  {"hload", 16},  {"u22load", 5}, {"touload", 28}};

// Each page gives its title, three lines, a button per row, a text per row and the highlighted
// rows; the empty braces are the reserved bytes or no highlights. A text of 0 leaves a row blank,
// as in the first two rows of every page except 3 and 4.
constexpr ControlsHelpPage PAGES[7] = {
    {32, {3156, 3157, 3158}, {0, 0, 3, 2, 1, 4}, {}, {0, 0, 3152, 3153, 3154, 3155}, {}, {}},
    {189, {3156, 3157, 3158}, {0, 0, 3, 2, 1, 4}, {}, {0, 0, 3159, 3160, 3161, 3155}, {}, {}},
    {32, {3156, 3157, 3158}, {0, 0, 5, 7, 6, 8}, {}, {0, 0, 3183, 3170, 3169, 3171}, {}, {}},
    {190, {3162, 3157, 3158}, {2, 1, 3, 2, 1, 3}, {}, {3167, 3168, 3163, 3164, 3165, 3166}, {1, 1, 0, 0, 0, 1}, {}},
    {191, {3173, 3157, 3158}, {6, 8, 2, 3, 1, 4}, {}, {3177, 3178, 3175, 3176, 3176, 3176}, {}, {}},
    {192, {3156, 3157, 3158}, {0, 0, 2, 3, 1, 4}, {}, {0, 0, 3160, 3181, 3181, 3181}, {}, {}},
    {189, {3156, 3157, 3158}, {0, 0, 5, 7, 6, 8}, {}, {0, 0, 3187, 3188, 3189, 3190}, {}, {}},
};

struct Allowed {
    int32_t count;
    int32_t pages[6];
};
// Indexed by control type: a count, then that many page numbers. Unused places are zero and are
// not drawn, since the draw is taken modulo the count.
constexpr Allowed ALLOWED[3] = {{2, {0, 1}}, {6, {0, 1, 2, 3, 4, 5}}, {5, {2, 3, 4, 5, 6}}};

// Per controller button: the label text and picture of each variant.
struct HelpButton {
    int32_t label[2];
    uint32_t picture[2];
};
// Indexed by a page's button numbers. Entry 0 is the blank button, without label or picture, and
// also stands in for numbers out of range.
constexpr HelpButton BUTTONS[9] = {
    {{0, 0}, {0, 0}},
    {{0, 2165}, {FEID("REDB"), FEID("SREC")}},
    {{0, 2166}, {FEID("YELW"), FEID("SREC")}},
    {{0, 2167}, {FEID("GREN"), FEID("SREC")}},
    {{0, 2169}, {FEID("BLUE"), FEID("SREC")}},
    {{2195, 2168}, {FEID("BTN5"), FEID("SREC")}},
    {{2196, 2172}, {FEID("BTN5"), FEID("BREC")}},
    {{2193, 2170}, {FEID("BTN5"), FEID("SREC")}},
    {{2194, 2173}, {FEID("BTN5"), FEID("BREC")}},
};

// Rows 0 and 1 use the objects numbered 5 and 6, rows 2 to 5 those numbered 1 to 4. The label,
// picture and marker tables keep the same order and must be changed together with this one.
constexpr uint32_t ROW_TEXT[6] = {FEID("TX05"), FEID("TX06"), FEID("TX01"), FEID("TX02"), FEID("TX03"), FEID("TX04")};
constexpr uint32_t ROW_LABEL[6] = {FEID("STX5"), FEID("STX6"), FEID("STX1"), FEID("STX2"), FEID("STX3"), FEID("STX4")};
constexpr uint32_t ROW_PICTURE[2][6] = {
    {FEID("BTN5"), FEID("BTN6"), FEID("BTN1"), FEID("BTN2"), FEID("BTN3"), FEID("BTN4")},
    {FEID("BT07"), FEID("BT08"), FEID("BT09"), FEID("BT10"), FEID("BT11"), FEID("BT12")}};
constexpr uint32_t ROW_MARKER[6] = {FEID("PR05"), FEID("PR06"), FEID("PR01"), FEID("PR02"), FEID("PR03"), FEID("PR04")};
// The two variants swap the first and last line objects; the middle one is shared.
constexpr uint32_t LINE_OBJECTS[2][3] = {{FEID("DTX1"), FEID("DTX3"), FEID("DTX2")},
                                         {FEID("DTX2"), FEID("DTX3"), FEID("DTX1")}};
// Hidden on entry, the list ending with a zero id.
constexpr uint32_t HIDDEN[] = {FEID("TX01"), FEID("TX02"), FEID("TX03"), FEID("TX04"), FEID("TX05"), FEID("TX06"),
                               FEID("DTX1"), FEID("DTX2"), FEID("DTX3"), FEID("STX1"), FEID("STX2"), FEID("STX3"),
                               FEID("STX4"), FEID("STX5"), FEID("STX6"), FEID("PR01"), FEID("PR02"), FEID("PR03"),
                               FEID("PR04"), FEID("PR05"), FEID("PR06"), 0};
constexpr uint32_t PAD_PICTURES[] = {FEID("GPAD"), FEID("BTN5"), FEID("BTN6"), FEID("BTN1"),
                                     FEID("BTN2"), FEID("BTN3"), FEID("BTN4")};

struct LoadState {
    int started = 0;
    uint32_t start = 0;
    uint32_t ticks = 0;
};
LoadState g_load;

void showText(Screen *screen, uint32_t id, int32_t text)
{
    SCREENKIT_setText(screen, id, LANG_text(text));
    SCREENKIT_show(screen, id, true);
}

// Fills one row from the page and the button table. On page 0, row 2 has button 3 and text 3152:
// STX1 gets label 2167, TX01 the text, and BT09 the picture SREC.
void showRow(Screen *screen, const ControlsHelpPage &page, int row)
{
    const HelpButton &button = BUTTONS[page.buttons[row] < 9 ? page.buttons[row] : 0];
    // A button without a label needs no hiding here, because entry has already hidden all label
    // objects.
    if (button.label[VARIANT])
        showText(screen, ROW_LABEL[row], button.label[VARIANT]);
    if (page.texts[row])
        showText(screen, ROW_TEXT[row], (int32_t)page.texts[row]);
    else
        SCREENKIT_show(screen, ROW_TEXT[row], false);
    uint32_t picture = button.picture[VARIANT];
    uint32_t pictureObject = ROW_PICTURE[VARIANT][row];
    SCREENKIT_send(screen, pictureObject, KMSG_PICTURE, 0, picture);
    // A picture without a text stays hidden, so a blank row shows no button.
    SCREENKIT_show(screen, pictureObject, picture && page.texts[row]);
    SCREENKIT_show(screen, ROW_MARKER[row], page.highlights[row] != 0);
}

void enter(Screen *screen)
{
    g_load.started = 0;
    FERES_callHook(HOOK_MUSICFADE);
    // Everything a page may leave out is hidden first; the rows then show only what they use.
    // Running this after the rows would blank the page.
    for (const uint32_t *id = HIDDEN; *id; id++)
        SCREENKIT_show(screen, *id, false);
    const ControlsHelpPage &page =
        PAGES[LOADSCR_choosePage(SETTINGS_getControlType(SETTINGS_get()), RAND_next())];
    // These include the row pictures of variant 0, which the rows laid out as variant 1 do not
    // touch.
    for (uint32_t id : PAD_PICTURES)
        SCREENKIT_show(screen, id, false);
    showText(screen, FEID("TYPE"), (int32_t)page.title);
    for (int k = 0; k < 3; k++)
        showText(screen, LINE_OBJECTS[VARIANT][k], (int32_t)page.lines[k]);
    for (int row = 0; row < 6; row++)
        showRow(screen, page, row);
    // The minimum time counts from here, after the page has been laid out.
    g_load.start = FE_frameTime();
    g_load.ticks = 0;
    if (FrontEndObject *chat = FEOBJ_findChild(SCREEN_overlay(), FEID("CHAT")))
        FEOBJ_send(chat, OMSG_HIDE, 0, 0);
}

// The stadium is set from side 0's team before the match is prepared, and the cup is purged only
// after that. The exit code comes last, when the preparation is done.
void startMatch()
{
    FE_setHomeStadium(SETTINGS_get(), MSETUP_getTeam(0));
    FETM_prepareMatch();
    if (FETM_hasCup())
        FETM_purgeCup();
    FE_setExitCode(FE_EXIT_MATCH);
    // Stops later ticks from preparing the match again while the front end is still closing.
    g_load.started = 1;
}

int32_t fload(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return 1;
    case SMSG_TICK:
        g_load.ticks++;
        SCREEN_defaultHandler(screen, message, object, value);
        // The start-now flag waives the minimum time but not the wait for the transition. The
        // unsigned subtraction gives the right elapsed time even when the frame time wraps.
        if (SCREEN_transitionState(screen) == 0 && !g_load.started &&
            (FE_frameTime() - g_load.start > MIN_UNITS || MSETUP_testFlags(SETUP_STARTNOW)))
            startMatch();
        return 1;
    case SMSG_LEAVE:
        FENET_control(FENET_LOADLEFT, nullptr, 0);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_RELEASE: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

// For control type 2 and a draw of 13, 13 % 5 is 3, which picks page 5. A type outside 0 to 2 uses
// the list of type 0, and the unsigned remainder keeps the index inside the list.
int32_t LOADSCR_choosePage(int32_t controlType, uint32_t random)
{
    const Allowed &allowed = ALLOWED[controlType >= 0 && controlType < 3 ? controlType : 0];
    return allowed.pages[random % (uint32_t)allowed.count];
}

// Gives null for a number outside 0 to 6; the page itself is constant and needs no freeing.
const ControlsHelpPage *LOADSCR_page(int32_t page)
{
    return page >= 0 && page < 7 ? &PAGES[page] : nullptr;
}

void LOADSCR_register()
{
    for (const LoadName &n : NAMES)
        SCREEN_register(n.name, fload, n.group);
}
