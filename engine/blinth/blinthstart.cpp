// Starting the driver on the game window, its periodic service, and giving
// the display back to the system at abort, exit and display close.
#include "engine/blinth/blinthstart.h"

#include "engine/blinth/blinth.h"
#include "engine/debug/abort.h"
#include "engine/gfx/display.h"
#include "engine/gfx/graphlock.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "engine/win/graph.h"

namespace {

constexpr int32_t DEFAULT_WIDTH = 640;
constexpr int32_t DEFAULT_HEIGHT = 480;

struct StartState {
    int32_t started = 0;
    int32_t windowcreated = 0;
    int32_t exitregistered = 0;
};
StartState g_start;

int32_t periodicpoll(int32_t, int32_t)
{
    BLINTH_setstate(BLINTH_STATE_PERIODIC, 0);
    return 0;
}

void restoreatexit()
{
    DISPLAY_restore(1);
}

// Before an abort box: the display goes back to the system. Off the main
// thread no video call may be made, so only the graphics lock is taken.
int restorebeforebox()
{
    if (THREAD_ismain(THREAD_MAIN))
        DISPLAY_restore(1);
    else
        GFX_lock(1);
    DBG_setreleasehook(nullptr);
    return 1;
}

} // namespace

int32_t BLINTH_start(int32_t windowed)
{
    if (!DISPLAY_width() || !DISPLAY_height())
        DISPLAY_setsize(DEFAULT_WIDTH, DEFAULT_HEIGHT, DISPLAY_bits());
    GFX_lockinit();
    if (windowed && GRAPH_window()) {
        GRAPH_close();
        g_start.windowcreated = 0;
    }
    if (!GRAPH_window()) {
        if (!GRAPH_init(DISPLAY_width(), DISPLAY_height(), windowed ? 0 : 1))
            return 0;
        g_start.windowcreated = 1;
    }
    BLINTH_setstate(BLINTH_STATE_WINDOWED, windowed ? 1 : 0);
    BLINTH_setstate(BLINTH_STATE_GAMEWINDOW, (intptr_t)GRAPH_window());
    BLINTH_setstate(BLINTH_STATE_SERVICES, (intptr_t)BLINTH_services());
    int32_t started = BLINTH_init();
    g_start.started = started ? 1 : 0;
    if (!started) {
        if (g_start.windowcreated) {
            GRAPH_close();
            g_start.windowcreated = 0;
        }
        return 0;
    }
    if (BLINTH_setstate(BLINTH_STATE_PERIODIC, 0))
        POLL_add(periodicpoll, 1, 1);
    if (!g_start.exitregistered) {
        g_start.exitregistered = 1;
        SYS_atexit(restoreatexit);
    }
    DBG_setreleasehook(restorebeforebox);
    return started;
}

int32_t BLINTH_isstarted()
{
    return g_start.started;
}

void BLINTH_hostcallback(int32_t code, intptr_t value)
{
    if (code == BLINTH_STATE_MODE)
        DISPLAY_setcurrentmode((int32_t)value);
}

int32_t DISPLAY_restore(int32_t closewindow)
{
    int32_t wasstarted = g_start.started;
    if (g_start.started) {
        if (BLINTH_setstate(BLINTH_STATE_PERIODIC, 0))
            POLL_remove(periodicpoll);
        BLINTH_restore();
        g_start.started = 0;
    }
    if (closewindow && g_start.windowcreated) {
        GRAPH_close();
        g_start.windowcreated = 0;
    }
    return wasstarted;
}
