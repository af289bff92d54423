// The game window's life: creation and closing on the main thread, the poll
// entry that pumps host events into window messages and runs posted ones,
// the quit path, and the window state record.
#include "engine/win/graph.h"

#include "engine/debug/abort.h"
#include "engine/gfx/graphlock.h"
#include "engine/gfx/window.h"
#include "engine/input/key.h"
#include "engine/input/keylayout.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "engine/win/defhandlers.h"
#include "engine/win/extkey.h"
#include "engine/win/keyring.h"
#include "engine/win/msgqueue.h"
#include "engine/win/msgtable.h"
#include "platform/instance/instance.h"
#include "platform/msgbox/msgbox.h"
#include "platform/proc/termsignal.h"
#include "platform/sdl/sdlevents.h"
#include "platform/sdl/sdlkeys.h"
#include "platform/sdl/sdlvideo.h"
#include "platform/sdl/winmsg.h"

#include <atomic>

namespace {

// A second copy's request to show this window is looked for once in this
// many pump passes.
constexpr int REQUEST_PASSES = 32;
// The quit poll waits this many ticks, so messages already on their way
// are still handled.
constexpr int QUIT_DELAY = 10;
// Passes GRAPH_close waits for the pump to act on its destroy request.
constexpr int CLOSE_PASSES = 100;

struct Graph {
    WindowState state = {};
    int users = 0;
    std::atomic<int> destroyrequest{0};
    int saverstate = 0; // screen saver setting saved on full screen: 1 on, 2 off, 0 not saved
    std::atomic<void (*)()> quitcallback{nullptr};
    std::atomic<void (*)()> repaint{nullptr};
    std::atomic<uint32_t> repaints{0};
    int passes = 0;
};
Graph g_graph;

int32_t quitpoll(int32_t, int32_t);

void countrepaint()
{
    g_graph.repaints.fetch_add(1);
}

void savescreensaver()
{
    g_graph.saverstate = SDLVID_screensaver() ? 1 : 2;
    SDLVID_setscreensaver(0);
}

void restorescreensaver()
{
    if (g_graph.saverstate == 1)
        SDLVID_setscreensaver(1);
    g_graph.saverstate = 0;
}

// The character the system's key translation gives a key-down, from the
// modifiers held and the Caps Lock toggle: 0 for a key without one. A key
// pressed with Alt is a system key and never comes here.
int characterof(intptr_t lparam)
{
    const uint8_t *keydown = GRAPH_keydown();
    int table = KEY_layoutfor(0, keydown[29], keydown[42] || keydown[54], SDLKEY_getlock(0));
    int value = KEY_layout(table, GRAPH_messagescan(lparam));
    return value > 0 && value < 128 ? value : 0;
}

// Every message the pump takes, from the host or posted, is handled alike:
// under the window lock, a key-down followed by its character.
void deliver(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    GRAPH_lock();
    GRAPH_windowproc(window, message, wparam, lparam);
    // Mapped keys reach the ring as key codes and must not give characters too.
    if (message == WINMSG_KEYDOWN && !GRAPH_extkeycode(message, (int)wparam)) {
        if (int character = characterof(lparam))
            GRAPH_windowproc(window, WINMSG_CHAR, (uintptr_t)character, lparam);
    }
    GRAPH_unlock();
}

void onhostmessage(const SdlMessage &message)
{
    deliver(message.window, message.message, message.wparam, message.lparam);
}

void onquit()
{
    if (void (*callback)() = g_graph.quitcallback.load())
        callback();
    else
        POLL_add(quitpoll, 1, QUIT_DELAY);
}

void destroywindow()
{
    WindowState &state = g_graph.state;
    g_graph.destroyrequest.store(0);
    WindowHandle window = state.window;
    if (!window)
        return;
    // Unpublished first, so no reader is handed a window being destroyed.
    state.window = nullptr;
    SYS_setmsgdisplay(nullptr);
    SDLEV_setwindow(nullptr);
    if (state.ownswindow)
        SDLVID_destroy(window);
}

void fullscreenupkeep()
{
    WindowState &state = g_graph.state;
    if (!state.window || !state.fullscreen || !state.ownswindow)
        return;
    if (state.active) {
        if (!GRAPH_islocked())
            SDLVID_showcursor(0);
    } else if (!SDLVID_isminimised(state.window)) {
        SDLVID_raise(state.window);
    }
}

void answerrequest()
{
    if (++g_graph.passes % REQUEST_PASSES)
        return;
    if (INSTANCE_takerequest() && g_graph.state.window) {
        SDLVID_restore(g_graph.state.window);
        SDLVID_raise(g_graph.state.window);
    }
}

int32_t pumppoll(int32_t, int32_t)
{
    GRAPH_pump();
    return 0;
}

int32_t quitpoll(int32_t, int32_t)
{
    // A driver page still current would stay locked through the exit.
    WINDOW_setnone();
    POLL_remove(quitpoll);
    SYS_exit(0);
}

} // namespace

WindowState *GRAPH_state()
{
    return &g_graph.state;
}

int GRAPH_switchesmode()
{
    return SDLVID_switchesmode(g_graph.state.window);
}

void GRAPH_pump()
{
    SDLEV_pump(onhostmessage);
    // The system asks the program to end: as the quit message does.
    if (TERMSIG_take())
        onquit();
    QueuedMessage posted;
    while (GRAPH_queuetake(&posted)) {
        if (posted.message == WINMSG_QUIT)
            onquit();
        else
            deliver(g_graph.state.window, posted.message, posted.wparam, posted.lparam);
    }
    if (g_graph.destroyrequest.load())
        destroywindow();
    fullscreenupkeep();
    answerrequest();
}

void GRAPH_requestdestroy()
{
    g_graph.destroyrequest.store(1);
}

WindowHandle GRAPH_init(int width, int height, int fullscreen)
{
    WindowState &state = g_graph.state;
    if (g_graph.users++ == 0) {
        GRAPH_defaultname();
        TERMSIG_install();
        if (!SDLVID_start()) {
            g_graph.users = 0;
            DBG_fail(__FILE__, __LINE__, "GRAPH_init - FAILED WINDOWS CALL REGISTERCLASS (%d)", -1);
            return nullptr;
        }
    }
    if (!GRAPH_installdefaults() && state.window && (fullscreen ? 1 : 0) != state.fullscreen) {
        // No new window: nothing for a GRAPH_close to take back.
        g_graph.users--;
        GRAPH_center(width, height);
        return state.window;
    }
    WindowHandle window = SDLVID_create(GRAPH_getappname(), width, height, fullscreen);
    if (!window) {
        if (--g_graph.users == 0)
            SDLVID_stop();
        return nullptr;
    }
    // The game draws its own pointer over the window.
    SDLVID_showcursor(0);
    if (state.window) {
        // Drops the old window's user; this call's stays.
        GRAPH_close();
    }
    state.active = 1;
    state.clientwidth = width;
    state.clientheight = height;
    state.fullscreen = fullscreen ? 1 : 0;
    state.ownswindow = 1;
    if (!GRAPH_keyremap()) {
        KEY_setlock(0, 0);
        KEY_setlock(1, 0);
        KEY_setlock(2, 0);
    }
    g_graph.destroyrequest.store(0);
    state.window = window;
    state.inputwindow = window;
    SDLEV_setwindow(window);
    SYS_setmsgdisplay(window);
    if (state.fullscreen) {
        SDLVID_raise(window);
        state.x = state.usefixed ? state.fixedx : 0;
        state.y = state.usefixed ? state.fixedy : 0;
        savescreensaver();
    } else {
        SDLVID_raise(window);
        GRAPH_center(width, height);
    }
    POLL_add(pumppoll, 1, 0);
    return window;
}

void GRAPH_close()
{
    WindowState &state = g_graph.state;
    if (state.window && state.ownswindow) {
        restorescreensaver();
        GRAPH_postmessage(GRAPH_DESTROYREQUEST, 0, 0, 0);
        for (int pass = 0; pass < CLOSE_PASSES && state.window; pass++)
            GRAPH_pump();
        if (state.window)
            destroywindow();
    }
    if (g_graph.users > 0 && --g_graph.users == 0) {
        POLL_remove(pumppoll);
        GRAPH_queueclear();
        SDLVID_stop();
    }
}

WindowHandle GRAPH_window()
{
    return g_graph.state.window;
}

WindowHandle GRAPH_inputwindow()
{
    return g_graph.state.inputwindow;
}

int GRAPH_isactive()
{
    return g_graph.state.active && g_graph.state.window ? 1 : 0;
}

void GRAPH_adoptwindow(WindowHandle window, WindowHandle inputwindow, int fullscreen)
{
    WindowState &state = g_graph.state;
    GRAPH_installdefaults();
    if (state.window && state.ownswindow) {
        restorescreensaver();
        destroywindow();
    }
    state.active = 1;
    state.fullscreen = fullscreen ? 1 : 0;
    state.ownswindow = 0;
    state.window = window;
    state.inputwindow = inputwindow;
    SDLEV_setwindow(window);
    if (window && state.fullscreen)
        savescreensaver();
}

int GRAPH_postmessage(uint32_t message, intptr_t lparam, uintptr_t wparam, int send)
{
    if (!g_graph.state.window)
        return 0;
    if (!send)
        return GRAPH_queuepost(message, wparam, lparam) ? 1 : 0;
    if (THREAD_ismain(THREAD_MAIN)) {
        GRAPH_windowproc(g_graph.state.window, message, wparam, lparam);
        return 0;
    }
    return GRAPH_queuepost(message, wparam, lparam) ? 0 : 1;
}

void GRAPH_setquitcallback(void (*callback)())
{
    g_graph.quitcallback.store(callback);
}

void GRAPH_setrepaint(void (*callback)())
{
    g_graph.repaint.store(callback);
}

void GRAPH_repaint()
{
    void (*callback)() = g_graph.repaint.load();
    (callback ? callback : countrepaint)();
}

uint32_t GRAPH_repaintcount()
{
    return g_graph.repaints.load();
}

void GRAPH_setcursorpos(WindowState *state, int x, int y)
{
    SDLVID_warpmouse(state ? state->window.load() : nullptr, x, y);
    SDLVID_showcursor(0);
}
