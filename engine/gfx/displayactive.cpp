// The game window's activity: the focus handlers that mark it inactive, the
// hidden cursor, and the suspension of the game (network paused, audio
// muted, driver textures released) until the focus comes back, when an
// 8-bit mode also gets its palette again.
#include "engine/gfx/display.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/pal/pal.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/win/graph.h"
#include "engine/win/keyhook.h"
#include "engine/win/msgtable.h"
#include "platform/sdl/sdlvideo.h"
#include "platform/sdl/winmsg.h"

#include <atomic>

namespace {

constexpr int32_t RESUME_PASSES = 3;
// Sleep between passes of the wait for the focus, in ms.
constexpr int WAIT_SLEEP = 10;

struct Activity {
    std::atomic<int32_t> inactive{0}; // written by the window's handlers
    std::atomic<int32_t> ended{0};    // inactive for good: the program is ending
    int32_t suspended = 0;
    int32_t savedmode = 0;
    MessageHandlerFn keptgain = nullptr;
    MessageHandlerFn keptloss = nullptr;
    int32_t cursorhidden = 0;
};
Activity g_activity;

int pass(MessageHandlerFn kept, WindowState *state, WindowHandle window, uint32_t message, uintptr_t wparam,
         intptr_t lparam, intptr_t *result)
{
    return kept ? kept(state, window, message, wparam, lparam, result) : 1;
}

int focushandler(WindowState *state, WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                 intptr_t *result)
{
    if (!state || window != GRAPH_window())
        return 1;
    if (message == WINMSG_SETFOCUS) {
        g_activity.inactive.store(0);
        return pass(g_activity.keptgain, state, window, message, wparam, lparam, result);
    }
    if (message == WINMSG_KILLFOCUS && !g_activity.inactive.exchange(1))
        return pass(g_activity.keptloss, state, window, message, wparam, lparam, result);
    return 1;
}

void suspend()
{
    const DisplayHooks *hooks = DISPLAY_gethooks();
    if (hooks->pausegame)
        hooks->pausegame(1);
    g_activity.suspended = 1;
    if (hooks->mute)
        hooks->mute();
    g_activity.savedmode = (int32_t)BLINTH_getstate(BLINTH_STATE_MODE);
    BLINTH_flushwindow();
    BLINTH_setstate(BLINTH_STATE_INACTIVE, 1);
    BLINTH_setstate(BLINTH_STATE_SUSPEND, 0);
    DTEX_releasevram();
}

void resume()
{
    const DisplayHooks *hooks = DISPLAY_gethooks();
    g_activity.suspended = 0;
    BLINTH_setvideomode(g_activity.savedmode, DISPLAY_pages(), DISPLAY_zbuffer());
    BLINTH_setstate(BLINTH_STATE_INACTIVE, 0);
    for (int32_t i = 0; i < RESUME_PASSES; i++) {
        BLINTH_window(2);
        BLINTH_clearwindow();
        BLINTH_pageflip();
        BLINTH_sync(0);
    }
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFF000000u);
    BLINTH_clip(0, 0, DISPLAY_width(), DISPLAY_height());
    DTEX_loadvram();
    // An 8-bit mode comes back with the driver's palette lost.
    if (DISPLAY_bits() == 8)
        PAL_upload();
    BLINTH_flushwindow();
    if (hooks->redrawall)
        hooks->redrawall();
    if (hooks->unmute)
        hooks->unmute();
    if (hooks->pausegame)
        hooks->pausegame(0);
}

} // namespace

void DISPLAY_installfocus()
{
    g_activity.inactive.store(0);
    MessageHandlerFn gain = GRAPH_gethandler(WINMSG_SETFOCUS), loss = GRAPH_gethandler(WINMSG_KILLFOCUS);
    if (gain != focushandler)
        g_activity.keptgain = gain;
    if (loss != focushandler)
        g_activity.keptloss = loss;
    GRAPH_hookkeys(1, nullptr);
    GRAPH_sethandler(WINMSG_SETFOCUS, focushandler);
    GRAPH_sethandler(WINMSG_KILLFOCUS, focushandler);
    // SDL's window lives on this, the main, thread: the cursor is hidden here.
    SDLVID_showcursor(0);
    g_activity.cursorhidden = 1;
}

void DISPLAY_checkactive()
{
    bool inactive = g_activity.inactive.load() != 0;
    if (inactive && !g_activity.suspended)
        suspend();
    else if (!inactive && g_activity.suspended)
        resume();
}

int32_t DISPLAY_issuspended()
{
    return g_activity.suspended;
}

int32_t DISPLAY_isinactive()
{
    return g_activity.ended.load() || g_activity.inactive.load() ? 1 : 0;
}

void DISPLAY_endactive()
{
    g_activity.ended.store(1);
    g_activity.inactive.store(1);
}

void DISPLAY_waitactive()
{
    if (WindowHandle window = GRAPH_window()) {
        SDLVID_restore(window);
        SDLVID_raise(window);
    }
    while (g_activity.inactive.load() && !g_activity.ended.load()) {
        GRAPH_pump();
        POLL_system(0);
        DISPLAY_checkactive();
        if (!GRAPH_window())
            break;
        THREAD_sleep(WAIT_SLEEP);
    }
}
