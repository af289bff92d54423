// The camera menus: the four user cameras, and their custom set-ups
// adjusted while the match is drawn behind the menu. In a network match
// only the machine that owns the menu may change the camera.
#include "game/fe/screens/pause/pmcamera.h"
#include "game/fe/screens/pause/pause.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/options.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/present/cam.h"
#include "game/present/world.h"
#include "game/match/settings.h"
#include "game/match/shell.h"

#include <initializer_list>

namespace {

// Runs two camera menus of the pause group and wraps the options screen. One menu picks a user
// camera by button, the other edits a camera's set-up through a list row and two sliders. The
// shared g_custom holds the row shown and a working copy of its set-up: takeRow fills the copy and
// moves the sliders, and adjust reads the sliders back and writes the set-up out when a value
// changed. Camera numbers, list rows and settings views are ordered differently, so tables convert
// between them.
constexpr uint32_t GROUP_PAUSE = 25;
constexpr uint32_t KIND_PAUSE = 1;
constexpr uint32_t KIND_CUSTOMCAMERA = 20;
constexpr int32_t SLIDER_SET = 1300, SLIDER_GET = 1301;
constexpr int32_t USER_CAMERAS = 4;
constexpr int32_t CODE_CAMERAS = 8; // below: the camera moves to a changed set-up at once

// ROW_CAMERA and CAMERA_ROW undo each other and must be changed together: row 1 is camera 3, and
// camera 3 is row 1.
constexpr int32_t ROW_CAMERA[USER_CAMERAS] = {0, 3, 1, 2};
constexpr int32_t CAMERA_ROW[USER_CAMERAS] = {0, 2, 3, 1};
// Holds the same numbers as CAMERA_ROW but gives the settings' view, so reordering the list leaves
// this table alone.
constexpr int32_t CAMERA_VIEW[USER_CAMERAS] = {0, 2, 3, 1};
// In row order, because customEnter appends them in turn; CAMERA_BUTTONS below goes by camera
// number instead.
constexpr int32_t ROW_TEXTS[USER_CAMERAS] = {5762, 5765, 5906, 5744};
constexpr uint32_t CAMERA_BUTTONS[USER_CAMERAS] = {FEID("TELE"), FEID("ENDZ"), FEID("GAME"), FEID("TOWR")};

struct CustomState {
    int32_t row = 0;
    int32_t words[CAMSETUP_WORDS] = {};
    // Set once words holds a set-up and cleared on leaving, so that a tick outside that time
    // writes nothing to the camera.
    bool entered = false;
};
CustomState g_custom;

// Only the owner gets live buttons, and the camera in use stays disabled, so this must run again
// after a choice.
void cameraButtons(Screen *screen)
{
    int32_t user = CAM_getUserCamera();
    bool owner = PAUSE_ownsMenu();
    for (int32_t c = 0; c < USER_CAMERAS; c++)
        SCREENKIT_send(screen, CAMERA_BUTTONS[c], owner && c != user ? OMSG_ENABLE : OMSG_DISABLE);
}

// Works for a falling range too, as both differences turn negative: from 600 to 200, the value 300
// gives -300 * 100 / -400 = 75. The fraction is dropped, and equal ends give 0 instead of a
// division by zero.
int32_t percent(int32_t from, int32_t to, int32_t value)
{
    // In 64 bits, since the difference of two bounds or its product with 100 could overflow 32.
    int64_t span = (int64_t)to - from;
    return span == 0 ? 0 : (int32_t)(((int64_t)value - from) * 100 / span);
}

// The sliders go crosswise: NO01 carries value B and NO02 value A, and adjust reads them back the
// same way.
void setSliders(Screen *screen)
{
    SCREENKIT_send(screen, FEID("NO01"), SLIDER_SET, 0, PAUSE_percentB(g_custom.words));
    SCREENKIT_send(screen, FEID("NO02"), SLIDER_SET, 0, PAUSE_percentA(g_custom.words));
}

// The current row's camera chosen, its set-up copied and shown.
void takeRow(Screen *screen)
{
    int32_t camera = PAUSE_cameraOfRow(g_custom.row);
    MATCH_selectCamera(camera);
    CAM_readCustomSetup(camera, g_custom.words);
    setSliders(screen);
}

// A slider's value, or none when the layout has no such slider.
bool slider(Screen *screen, uint32_t id, int32_t *value)
{
    FrontEndObject *object = FEOBJ_findChild(screen, id);
    // The value stays untouched here, so callers give it a default first.
    if (!object)
        return false;
    *value = FEOBJ_send(object, SLIDER_GET, 0, 0);
    return true;
}

// Turns the sliders' percentages into words 1 and 2 by the bounds in the same copy. A slider
// missing from the layout leaves its word as it is.
void adjust(Screen *screen)
{
    int32_t a = 0, b = 0;
    int32_t *w = g_custom.words;
    int32_t valueA = w[1], valueB = w[2];
    if (slider(screen, FEID("NO02"), &a))
        valueA = PAUSE_valueA(w, a);
    if (slider(screen, FEID("NO01"), &b))
        valueB = PAUSE_valueB(w, b);
    // This runs on every tick while the menu is open, so the camera is written only when a value
    // differs from the copy.
    if (valueA == w[1] && valueB == w[2])
        return;
    w[1] = valueA;
    w[2] = valueB;
    CAM_setCustomSetup(PAUSE_cameraOfRow(g_custom.row), w);
    if (CAM_getCurrent() < CODE_CAMERAS)
        CAM_update(0);
}

void arrowSound(Screen *screen, uint32_t id)
{
    int32_t no01 = 0, no02 = 0;
    slider(screen, FEID("NO01"), &no01);
    slider(screen, FEID("NO02"), &no02);
    int32_t sound = PAUSE_arrowSound(id, no01, no02);
    FrontEndObject *arrow = FEOBJ_findChild(screen, id);
    if (sound >= 0 && arrow)
        WIDGET_playSound(arrow, sound, 0);
}

void customEnter(Screen *screen)
{
    int32_t user = CAM_getUserCamera();
    CAM_readCustomSetup(user, g_custom.words);
    setSliders(screen);
    g_custom.entered = true;
    PAUSE_setupScreen(screen);
    // Emptied first, as the rows are appended again on each entry.
    SCREENKIT_send(screen, FEID("TELE"), LIST_EMPTY);
    for (int32_t text : ROW_TEXTS)
        SCREENKIT_send(screen, FEID("TELE"), LIST_APPEND, (intptr_t)LANG_text(text));
    g_custom.row = PAUSE_rowOfCamera(user);
    SCREENKIT_send(screen, FEID("TELE"), LIST_SELECT, 0, g_custom.row);
    // A machine that doesn't own the menu can look but not change: arrows, sliders and reset are
    // disabled, and reset is hidden as well.
    if (!PAUSE_ownsMenu()) {
        for (uint32_t id : {FEID("RAR0"), FEID("LAR0"), FEID("RAR1"), FEID("LAR1"), FEID("RAR2"), FEID("LAR2"),
                            FEID("NO01"), FEID("NO02"), FEID("RSET")})
            SCREENKIT_send(screen, id, OMSG_DISABLE);
        SCREENKIT_show(screen, FEID("RSET"), false);
    }
    takeRow(screen);
}

void closeCustom()
{
    PAUSE_close();
    WORLD_requestStill();
}

} // namespace

int32_t PAUSE_percentA(const int32_t words[CAMSETUP_WORDS])
{
    return percent(words[4], words[3], words[1]);
}

int32_t PAUSE_percentB(const int32_t words[CAMSETUP_WORDS])
{
    return percent(words[5], words[6], words[2]);
}

int32_t PAUSE_valueA(const int32_t words[CAMSETUP_WORDS], int32_t percent)
{
    // Counts down from the upper bound: bounds 200 and 600 at 75 percent give 600 - 400 * 75 / 100
    // = 300.
    return words[4] - (int32_t)(((int64_t)words[4] - words[3]) * percent / 100);
}

int32_t PAUSE_valueB(const int32_t words[CAMSETUP_WORDS], int32_t percent)
{
    // Counts up from the lower bound: bounds 0 and 300 at 33 percent give 99.
    return words[5] + (int32_t)(((int64_t)words[6] - words[5]) * percent / 100);
}

int32_t PAUSE_cameraOfRow(int32_t row)
{
    return row >= 0 && row < USER_CAMERAS ? ROW_CAMERA[row] : 0;
}

int32_t PAUSE_rowOfCamera(int32_t camera)
{
    return camera >= 0 && camera < USER_CAMERAS ? CAMERA_ROW[camera] : 0;
}

int32_t PAUSE_viewOfCamera(int32_t camera)
{
    return camera >= 0 && camera < USER_CAMERAS ? CAMERA_VIEW[camera] : 0;
}

int32_t PAUSE_cameraScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        PAUSE_setupScreen(screen);
        cameraButtons(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner())
            PAUSE_close();
        return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        for (int32_t c = 0; c < USER_CAMERAS; c++) {
            if (id == CAMERA_BUTTONS[c]) {
                MATCH_selectCamera(c);
                WORLD_requestStill();
                SCREEN_redrawAll();
            }
        }
        if (id == FEID("CUST"))
            MATCH_openMenu(KIND_CUSTOMCAMERA, 0);
        else if (id == FEID("IBAC"))
            MATCH_openMenu(KIND_PAUSE, 0);
        // Runs after the choice, so that the new camera's button is disabled and the former one
        // comes back.
        cameraButtons(screen);
        return 1;
    }
    case SMSG_ACTIVATED: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

int32_t PAUSE_arrowSound(uint32_t arrow, int32_t no01, int32_t no02)
{
    constexpr int32_t SOUND_MOVE = 4, SOUND_END = 6, FULL = 100;
    struct Arrow {
        uint32_t id;
        bool second; // moves "NO02", else "NO01"
        bool up;
    };
    static constexpr Arrow ARROWS[] = {
        {FEID("RAR1"), false, true}, {FEID("LAR1"), false, false}, {FEID("RAR2"), true, true}, {FEID("LAR2"), true, false}};
    for (const Arrow &a : ARROWS) {
        if (a.id != arrow)
            continue;
        int32_t value = a.second ? no02 : no01;
        // Judged after the move: an up arrow that has brought its slider to 100 gives the end
        // sound, at 99 still the move sound; a down arrow gives the end sound at 0.
        return (a.up ? value < FULL : value >= 1) ? SOUND_MOVE : SOUND_END;
    }
    return -1;
}

int32_t PAUSE_customCameraScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        customEnter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        // The default handler goes first, so adjust reads the sliders after it has dealt with this
        // tick.
        SCREEN_defaultHandler(screen, message, object, value);
        if (g_custom.entered)
            adjust(screen);
        return 1;
    case SMSG_LEAVE:
        g_custom.entered = false;
        SCREEN_defaultHandler(screen, message, object, value);
        WORLD_writePoseSnapshot();
        return 1;
    case SMSG_ACTIVATED: {
        uint32_t id = SCREENKIT_objectId(object);
        // A slider arrow has already moved its slider: the move goes into
        // the set-up before the row's set-up is read back into the sliders,
        // which would otherwise undo it before the next tick could write it.
        if (g_custom.entered)
            adjust(screen);
        // Comes before takeRow, which sets the sliders anew from the set-up.
        arrowSound(screen, id);
        if (id == FEID("LAR0"))
            g_custom.row = (g_custom.row + USER_CAMERAS - 1) % USER_CAMERAS;
        else if (id == FEID("RAR0"))
            g_custom.row = (g_custom.row + 1) % USER_CAMERAS;
        takeRow(screen);
        return 1;
    }
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("FORW") || id == FEID("IBAC")) {
            closeCustom();
        } else if (id == FEID("CAMR")) {
            // The four user cameras, which a layout cannot open itself.
            FE_gotoScreen("pmcamera", 0);
        } else if (id == FEID("RSET")) {
            int32_t camera = PAUSE_cameraOfRow(g_custom.row);
            CAM_getCustomSetup(camera, g_custom.words);
            takeRow(screen);
        }
        return 1;
    }
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner()) {
            closeCustom();
            PAUSE_close();
        }
        return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

int32_t PAUSE_optionsScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_ENTER) {
        PAUSE_setupScreen(screen);
        // The settings take on the camera in use before the options handler gets the message; user
        // camera 1 becomes view 2.
        SETTINGS_setCamera(SETTINGS_get(), PAUSE_viewOfCamera(CAM_getUserCamera()));
    } else if (message == SMSG_LEAVE) {
        // In game mode 4 the camera stays as it is; otherwise the view in the settings decides it.
        if (SETTINGS_getGameMode(SETTINGS_get()) != 4)
            MATCH_selectCamera(MATCH_cameraFromSettings());
        WORLD_requestStill();
    }
    return options(screen, message, object, value);
}

void PAUSE_registerCamera()
{
    // The custom menu's CAMR button goes to this screen by name, so the two strings must agree.
    SCREEN_register("pmcamera", PAUSE_cameraScreen, GROUP_PAUSE);
}

void PAUSE_registerCustom()
{
    SCREEN_register("pmcustom", PAUSE_customCameraScreen, GROUP_PAUSE);
}
