// Default message handlers, each for the current game window unless noted.
#include "engine/win/defhandlers.h"

#include "engine/input/mouse.h"
#include "engine/win/extkey.h"
#include "engine/win/graph.h"
#include "engine/win/keyhook.h"
#include "engine/win/keyring.h"
#include "engine/win/msgtable.h"
#include "platform/sdl/sdlvideo.h"
#include "platform/sdl/winmsg.h"

#include <atomic>
#include <cstring>

namespace {

// Turns window messages into engine state: activity, window position, queued and held keys, mouse
// input. A table pairs each message with its handler, and the first install call registers them
// all. A handler returns 1 once it has answered a message through *result, and 0 to let it go
// further. This flag is never cleared here, so a later install call cannot overwrite handlers that
// were replaced in between.
std::atomic<int> g_installed{0};

// System commands that always go to the system.
constexpr uintptr_t SYSCMD_MINIMISE = 0xF020;
constexpr uintptr_t SYSCMD_MAXIMISE = 0xF030;
constexpr uintptr_t SYSCMD_CLOSE = 0xF060;
constexpr uintptr_t SYSCMD_RESTORE = 0xF120;

constexpr int SCAN_LEFTSHIFT = 42;
constexpr int SCAN_RIGHTSHIFT = 54;

// The null test matters while no window is set: a message without a window would otherwise equal
// the null in state.
bool current(const WindowState *state, WindowHandle window)
{
    return window && window == state->window;
}

// How many times a key message is queued: its repeat count, capped at the ring size. With a ring
// of 16, a count of 40 gives 16; a count of 0 queues nothing.
int repeats(intptr_t lparam)
{
    int count = (int)((uint32_t)lparam & WINKEY_REPEATMASK);
    int size = GRAPH_keyringsize();
    return count < size ? count : size;
}

// Activation concerns the whole application, so the window is not compared, and 0 lets the message
// go on.
int onactivateapp(WindowState *state, WindowHandle, uint32_t, uintptr_t wparam, intptr_t, intptr_t *)
{
    state->active = wparam ? 1 : 0;
    return 0;
}

int onactivate(WindowState *state, WindowHandle window, uint32_t, uintptr_t wparam, intptr_t, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    // The low word tells activation, the high word a minimised window: 0x00001 counts as
    // activated, 0x10001 does not.
    bool activated = (wparam & 0xFFFF) != 0 && (wparam >> 16 & 0xFFFF) == 0;
    GRAPH_hookactivate(activated ? 1 : 0);
    if (!activated) {
        SDLVID_showcursor(1);
        // Keys released while another window has the focus send no message here, so they would
        // stay marked as held.
        std::memset(GRAPH_keydown(), 0, 128);
    }
    *result = 0;
    return 1;
}

// Serves both moves and size changes. In fullscreen it leaves x and y alone, so they keep the last
// windowed position.
int onplacement(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t, intptr_t *)
{
    if (!current(state, window) || state->fullscreen)
        return 0;
    SDLVID_position(window, &state->x, &state->y);
    GRAPH_repaint();
    return 0;
}

int onclose(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    // Closing only queues a quit message; the window itself is not destroyed here.
    GRAPH_postmessage(WINMSG_QUIT, 0, 0, 0);
    *result = 0;
    return 1;
}

int onpaint(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    if (state->fullscreen)
        SDLVID_raise(window);
    else
        GRAPH_repaint();
    *result = 1;
    return 1;
}

// Claims the erase only in fullscreen; in windowed mode the message passes on.
int onerase(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    if (!current(state, window) || !state->fullscreen)
        return 0;
    *result = 0;
    return 1;
}

int onsettingchange(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    if (state->fullscreen)
        SDLVID_setscreensaver(0);
    *result = 0;
    return 0;
}

int onsyscommand(WindowState *state, WindowHandle window, uint32_t, uintptr_t wparam, intptr_t, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing: 0xF063 becomes 0xF060, a close.
    uintptr_t command = wparam & 0xFFF0;
    // In windowed mode every command passes on; in fullscreen only these four do, and the rest are
    // swallowed.
    if (command == SYSCMD_CLOSE || command == SYSCMD_MINIMISE || command == SYSCMD_MAXIMISE ||
        command == SYSCMD_RESTORE || !state->fullscreen)
        return 0;
    *result = 0;
    return 1;
}

int ondestroyrequest(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    GRAPH_requestdestroy();
    *result = 0;
    return 1;
}

int onchar(WindowState *state, WindowHandle window, uint32_t, uintptr_t wparam, intptr_t lparam, intptr_t *result)
{
    if (!current(state, window))
        return 0;
    int scan = GRAPH_messagescan(lparam);
    int extended = ((uint32_t)lparam & WINKEY_EXTENDED) ? 1 : 0;
    for (int i = repeats(lparam); i > 0; i--)
        GRAPH_pushkey((int)(wparam & 0xFFFF), scan, extended);
    *result = 0;
    return 1;
}

int onkeydown(WindowState *state, WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam,
              intptr_t *result)
{
    if (!current(state, window))
        return 0;
    int scan = GRAPH_messagescan(lparam);
    state->lastscan = scan;
    // Marked before the code is looked up, so a key without an extended code still counts as held.
    GRAPH_keydown()[scan] = 1;
    int code = GRAPH_extkeycode(message, (int)wparam);
    // No extended code: nothing is queued, and the message goes on, so that an ordinary key can
    // still arrive as a character in onchar.
    if (!code)
        return 0;
    int extended = ((uint32_t)lparam & WINKEY_EXTENDED) ? 1 : 0;
    for (int i = repeats(lparam); i > 0; i--)
        GRAPH_pushkey(code, scan, extended);
    *result = 0;
    return 1;
}

int onkeyup(WindowState *state, WindowHandle window, uint32_t, uintptr_t, intptr_t lparam, intptr_t *)
{
    if (!current(state, window))
        return 0;
    int scan = GRAPH_messagescan(lparam);
    uint8_t *keydown = GRAPH_keydown();
    // Releasing either shift clears both, so with both held, letting go of one reads as no shift
    // at all.
    if (scan == SCAN_LEFTSHIFT || scan == SCAN_RIGHTSHIFT) {
        keydown[SCAN_LEFTSHIFT] = 0;
        keydown[SCAN_RIGHTSHIFT] = 0;
    } else {
        keydown[scan] = 0;
    }
    return 0;
}

// Packs the button flags into bits 0 to 2: left and middle together give 1 + 4 = 5.
int mousebuttons(uintptr_t wparam)
{
    int buttons = 0;
    if (wparam & WINMOUSE_LEFT)
        buttons |= 1;
    if (wparam & WINMOUSE_RIGHT)
        buttons |= 2;
    if (wparam & WINMOUSE_MIDDLE)
        buttons |= 4;
    return buttons;
}

int onmousepress(WindowState *state, WindowHandle window, uint32_t, uintptr_t wparam, intptr_t lparam, intptr_t *)
{
    if (current(state, window))
        MOUSE_update(WINMSG_low((uint32_t)lparam), WINMSG_high((uint32_t)lparam), mousebuttons(wparam), 1, 1);
    return 0;
}

// Also serves plain movement: the last argument is 0 for a move and 1 for a released button, while
// onmousepress passes 1.
int onmouserelease(WindowState *state, WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                   intptr_t *)
{
    if (current(state, window))
        MOUSE_update(WINMSG_low((uint32_t)lparam), WINMSG_high((uint32_t)lparam), mousebuttons(wparam), 0,
                     message != WINMSG_MOUSEMOVE);
    return 0;
}

// Answers every power message with the denial, whatever its window or event.
int onpower(WindowState *, WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    *result = GRAPH_POWERDENY;
    return 1;
}

// A double-click message comes in place of the second button-down, so it needs the press handler
// too, or that press would be lost. The SYSKEY pairs do the same for keys pressed with Alt.
const MessageHandler g_defaults[] = {
    {WINMSG_ACTIVATEAPP, onactivateapp},
    {WINMSG_ACTIVATE, onactivate},
    {WINMSG_MOVE, onplacement},
    {WINMSG_SIZE, onplacement},
    {WINMSG_CLOSE, onclose},
    {WINMSG_PAINT, onpaint},
    {WINMSG_ERASEBKGND, onerase},
    {WINMSG_SETTINGCHANGE, onsettingchange},
    {WINMSG_SYSCOMMAND, onsyscommand},
    {GRAPH_DESTROYREQUEST, ondestroyrequest},
    {WINMSG_CHAR, onchar},
    {WINMSG_KEYDOWN, onkeydown},
    {WINMSG_SYSKEYDOWN, onkeydown},
    {WINMSG_KEYUP, onkeyup},
    {WINMSG_SYSKEYUP, onkeyup},
    {WINMSG_LBUTTONDOWN, onmousepress},
    {WINMSG_LBUTTONDBLCLK, onmousepress},
    {WINMSG_RBUTTONDOWN, onmousepress},
    {WINMSG_RBUTTONDBLCLK, onmousepress},
    {WINMSG_MBUTTONDOWN, onmousepress},
    {WINMSG_MBUTTONDBLCLK, onmousepress},
    {WINMSG_LBUTTONUP, onmouserelease},
    {WINMSG_RBUTTONUP, onmouserelease},
    {WINMSG_MBUTTONUP, onmouserelease},
    {WINMSG_MOUSEMOVE, onmouserelease},
    {WINMSG_POWERBROADCAST, onpower},
};

} // namespace

int GRAPH_installdefaults()
{
    // The exchange tests and sets in one step, so of several callers just one registers the table
    // and gets 1.
    if (g_installed.exchange(1))
        return 0;
    for (const MessageHandler &entry : g_defaults)
        GRAPH_sethandler(entry.message, entry.handler);
    return 1;
}
