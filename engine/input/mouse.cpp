// The mouse module: window-side position from messages and the device side
// from the host's movements, with area, clipping and wheel.
#include "engine/input/mouse.h"

#include "engine/debug/abort.h"
#include "engine/gfx/display.h"
#include "engine/input/inputstate.h"
#include "engine/sys/sys.h"
#include "engine/win/graph.h"
#include "engine/win/msgtable.h"
#include "platform/sdl/sdlevents.h"
#include "platform/sdl/sdlvideo.h"
#include "platform/sdl/winmsg.h"

#include <atomic>
#include <cstring>

namespace {

constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;
constexpr int DEFAULT_MAXWHEEL = 100;
constexpr int BUTTON_HELD = 0x70;

// One record serves two sources: the access mode decides whether MOUSE_getstate fills state from
// the window-side fields or from device movements.
struct MouseModule {
    // Device side.
    int initialised = 0;
    int device = 0;
    // Not cleared by MOUSE_shutdown, so a later MOUSE_init does not register the exit call twice.
    bool atexit = false;
    int accessmode = MOUSE_ACCESS_CURSOR;
    int coordmode = 2;
    int clipping = 1;
    MouseState state = {};
    // Minimum x, y and wheel, then maximum x, y and wheel, so a pair lies three apart; clip below
    // holds x and y only, its pairs two apart.
    int area[6] = {};
    int wheelstep = 0;
    InputAbout about = {};
    // Window side, written by the window's messages on the main thread and
    // read by the input manager's sampling on the tick thread.
    int present = 0;
    std::atomic<int> x{0}, y{0};
    std::atomic<int> buttons{0};
    std::atomic<int> pressed{0};
    int clip[4] = {};
    std::atomic<int> wheel{0};
    int hidecount = 0;
};
MouseModule g_mouse;

int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

void displaysize(int *width, int *height)
{
    const WindowState *window = GRAPH_state();
    *width = window->clientwidth > 0 ? window->clientwidth : DEFAULT_WIDTH;
    *height = window->clientheight > 0 ? window->clientheight : DEFAULT_HEIGHT;
}

int onwheel(WindowState *, WindowHandle, uint32_t, uintptr_t wparam, intptr_t, intptr_t *result)
{
    MOUSE_onwheel(wparam);
    *result = 0;
    return 1;
}

void readdevice()
{
    SdlMouseDelta delta;
    SDLEV_readmouse(&delta);
    MouseState &state = g_mouse.state;
    // The division truncates toward zero, so with a step of 120 a movement of 119 or -119 counts
    // as 0 and 250 as 2.
    int wheel = delta.dwheel / WINWHEEL_STEP;
    // Movements replace those of the last read and skip the area, which bounds positions, not
    // distances.
    if (g_mouse.coordmode == MOUSE_COORD_MOVEMENT) {
        state.x = delta.dx;
        state.y = delta.dy;
        state.wheel = wheel;
    } else {
        state.x += delta.dx;
        state.y += delta.dy;
        state.wheel += wheel;
        // From x 630 a movement of 20 gives 650, pulled back to 640 in a 640-wide area; with
        // clipping off the sum may leave the area.
        if (g_mouse.clipping) {
            state.x = clamp(state.x, g_mouse.area[0], g_mouse.area[3]);
            state.y = clamp(state.y, g_mouse.area[1], g_mouse.area[4]);
            state.wheel = clamp(state.wheel, g_mouse.area[2], g_mouse.area[5]);
        }
    }
    std::memcpy(state.buttons, delta.buttons, sizeof state.buttons);
}

void readwindowside()
{
    MouseState &state = g_mouse.state;
    // MOUSE_setpos and MOUSE_update clamp x and y before storing them, so the clipping flag
    // matters only to the wheel here.
    state.x = g_mouse.x;
    state.y = g_mouse.y;
    // Taking and zeroing in one atomic step keeps a wheel message arriving on the other thread
    // from being lost between a read and a reset.
    state.wheel += g_mouse.wheel.exchange(0);
    if (g_mouse.clipping)
        state.wheel = clamp(state.wheel, g_mouse.area[2], g_mouse.area[5]);
    for (int i = 0; i < 4; i++)
        state.buttons[i] = (g_mouse.buttons & (1 << i)) ? BUTTON_HELD : 0;
}

void setaccessmode(int mode)
{
    // Tested before the device, so asking for the current mode succeeds even without one.
    if (mode == g_mouse.accessmode)
        return;
    if (!g_mouse.device) {
        DBG_fail(__FILE__, __LINE__,
                 "MOUSE_setstate(INPUT_STATE_ACCESSMODE) - Cannot change the access mode as Direct Input was not "
                 "initialized correctly\n");
        return;
    }
    g_mouse.accessmode = mode;
    g_mouse.state.accessmode = mode;
    if (mode == MOUSE_ACCESS_CURSOR) {
        SDLEV_setrelative(0);
        // Relative mode is off by now, and the cursor goes to the position held in state, clamped
        // to the clip rectangle; the next read takes x and y from there.
        MOUSE_setpos(g_mouse.state.x, g_mouse.state.y);
        return;
    }
    SDLEV_setrelative(mode == MOUSE_ACCESS_EXCLUSIVE ? 1 : 0);
    // Acquiring starts the movements afresh.
    SdlMouseDelta discard;
    // Movement gathered before the switch would otherwise be added to the position by the next
    // readdevice.
    SDLEV_readmouse(&discard);
}

} // namespace

int MOUSE_init()
{
    if (!g_mouse.initialised) {
        // Must come before the clamps at the end: it sets the clip rectangle, and with the initial
        // all-zero one they would pin the position to (0, 0).
        MOUSE_present();
        GRAPH_sethandler(WINMSG_MOUSEWHEEL, onwheel);
        g_mouse.initialised = 1;
    }
    g_mouse.device = 1;
    int width, height;
    displaysize(&width, &height);
    g_mouse.state = {};
    g_mouse.coordmode = 2;
    g_mouse.clipping = 1;
    const int area[6] = {0, 0, 0, width, height, DEFAULT_MAXWHEEL};
    std::memcpy(g_mouse.area, area, sizeof area);
    g_mouse.accessmode = MOUSE_ACCESS_CURSOR;
    g_mouse.state.accessmode = MOUSE_ACCESS_CURSOR;
    if (!g_mouse.atexit) {
        g_mouse.atexit = true;
        SYS_atexit(MOUSE_shutdown);
    }
    int x, y;
    SDLVID_cursorpos(&x, &y);
    g_mouse.state.x = x;
    g_mouse.state.y = y;
    g_mouse.x = clamp(x, g_mouse.clip[0], g_mouse.clip[2]);
    g_mouse.y = clamp(y, g_mouse.clip[1], g_mouse.clip[3]);
    return g_mouse.initialised;
}

void MOUSE_release()
{
    SDLEV_setrelative(0);
    g_mouse.device = 0;
}

void MOUSE_shutdown()
{
    MOUSE_release();
    g_mouse.initialised = 0;
    g_mouse.present = 0;
}

void MOUSE_setstate(int item, int32_t value)
{
    switch (item) {
    case INPUT_STATE_MOUSEX:
        g_mouse.state.x = value;
        // In cursor mode the next read copies the window-side position over state, so the new x
        // would be lost unless it is stored there too.
        if (g_mouse.accessmode == MOUSE_ACCESS_CURSOR)
            MOUSE_setpos(value, g_mouse.y);
        break;
    case INPUT_STATE_MOUSEY:
        g_mouse.state.y = value;
        if (g_mouse.accessmode == MOUSE_ACCESS_CURSOR)
            MOUSE_setpos(g_mouse.x, value);
        break;
    // Sets the running total only: 2 steps still waiting from messages are added on the next
    // cursor-mode read, so a total set to 0 becomes 2.
    case INPUT_STATE_WHEEL:
        g_mouse.state.wheel = value;
        break;
    case INPUT_STATE_ACCESSMODE:
        setaccessmode(value);
        break;
    case INPUT_STATE_COORDMODE:
        g_mouse.coordmode = value;
        break;
    case INPUT_STATE_CLIPPING:
        g_mouse.clipping = value;
        break;
    default:
        DBG_fail(__FILE__, __LINE__, "[MOUSE] - Invalid setstate\n");
        break;
    }
}

intptr_t MOUSE_getstate(int item)
{
    switch (item) {
    case INPUT_STATE_ABOUT:
        // Made from what the host tells, so it never needs the device.
        INPUT_about(&g_mouse.about, INPUT_DEVICE_MOUSE, "Mouse", 3, 3);
        g_mouse.about.present = (uint32_t)g_mouse.present;
        return reinterpret_cast<intptr_t>(&g_mouse.about);
    // The pointer leads to the module's one record, which the next call overwrites. Reading has an
    // effect: in cursor mode it uses up the waiting wheel steps.
    case INPUT_STATE_DEVICE:
        if (g_mouse.accessmode == MOUSE_ACCESS_CURSOR)
            readwindowside();
        else if (g_mouse.device)
            readdevice();
        g_mouse.state.accessmode = g_mouse.accessmode;
        return reinterpret_cast<intptr_t>(&g_mouse.state);
    case INPUT_STATE_ACCESSMODE:
        return g_mouse.accessmode;
    case INPUT_STATE_COORDMODE:
        return g_mouse.coordmode;
    case INPUT_STATE_CLIPPING:
        return g_mouse.clipping;
    default:
        DBG_fail(__FILE__, __LINE__, "[MOUSE] - Invalid getstate\n");
        return 0;
    }
}

void MOUSE_setarea(int minx, int miny, int minwheel, int maxx, int maxy, int maxwheel)
{
    const int area[6] = {minx, miny, minwheel, maxx, maxy, maxwheel};
    std::memcpy(g_mouse.area, area, sizeof area);
    MOUSE_setclip(minx, miny, maxx, maxy);
    g_mouse.state.x = clamp(g_mouse.state.x, minx, maxx);
    g_mouse.state.y = clamp(g_mouse.state.y, miny, maxy);
    g_mouse.x = clamp(g_mouse.x, minx, maxx);
    g_mouse.y = clamp(g_mouse.y, miny, maxy);
}

void MOUSE_getarea(int area[6])
{
    // The size is taken from the module's array because the parameter is really a pointer, whose
    // sizeof is not that of six ints; the caller must supply room for six.
    std::memcpy(area, g_mouse.area, sizeof g_mouse.area);
}

void MOUSE_setwheelstep(int step)
{
    g_mouse.wheelstep = step;
}

int MOUSE_present()
{
    int width, height;
    displaysize(&width, &height);
    g_mouse.present = 1;
    MOUSE_setclip(0, 0, width, height);
    g_mouse.x = 0;
    g_mouse.y = 0;
    g_mouse.hidecount = 0;
    const DisplayCursor cursor = {MOUSE_getpos, MOUSE_setpos};
    DISPLAY_setcursor(&cursor);
    return 1;
}

int MOUSE_ispresent()
{
    return g_mouse.present;
}

// Only stores the bounds; a position already held is not clamped to them until it is next written.
void MOUSE_setclip(int minx, int miny, int maxx, int maxy)
{
    g_mouse.clip[0] = minx;
    g_mouse.clip[1] = miny;
    g_mouse.clip[2] = maxx;
    g_mouse.clip[3] = maxy;
}

void MOUSE_getclip(int *minx, int *miny, int *maxx, int *maxy)
{
    *minx = g_mouse.clip[0];
    *miny = g_mouse.clip[1];
    *maxx = g_mouse.clip[2];
    *maxy = g_mouse.clip[3];
}

void MOUSE_getpos(int *buttons, int *x, int *y)
{
    if (buttons)
        *buttons = g_mouse.buttons;
    if (x)
        *x = g_mouse.x;
    if (y)
        *y = g_mouse.y;
}

void MOUSE_setpos(int x, int y)
{
    g_mouse.x = clamp(x, g_mouse.clip[0], g_mouse.clip[2]);
    g_mouse.y = clamp(y, g_mouse.clip[1], g_mouse.clip[3]);
    SDLVID_warpmouse(GRAPH_window(), g_mouse.x, g_mouse.y);
}

void MOUSE_update(int x, int y, int buttons, int pressed, int button)
{
    int clampedx = clamp(x, g_mouse.clip[0], g_mouse.clip[2]);
    int clampedy = clamp(y, g_mouse.clip[1], g_mouse.clip[3]);
    g_mouse.buttons = buttons;
    g_mouse.pressed = pressed;
    // Warps only when the clamp changed something: x 700 in a clip ending at 640 sends the cursor
    // back to 640, while movement inside causes no warp.
    if (clampedx != x || clampedy != y)
        SDLVID_warpmouse(GRAPH_window(), clampedx, clampedy);
    g_mouse.x = clampedx;
    g_mouse.y = clampedy;
    if (button)
        DISPLAY_buttons(buttons);
}

void MOUSE_onwheel(uintptr_t wparam)
{
    // The high word is signed: 0xFF88 is -120 and adds -1, while 100 is short of a step and adds
    // 0.
    g_mouse.wheel.fetch_add(WINMSG_high((uint32_t)wparam) / WINWHEEL_STEP);
}

int MOUSE_wheelcount()
{
    // Leaves the steps in place, unlike the exchange in readwindowside.
    return g_mouse.wheel.load();
}
