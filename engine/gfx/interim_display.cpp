// INTERIM display services: one 640x480 window for every mode slot, the
// window's activity and the marker word; replaced by the display module.
#include "engine/gfx/display.h"

#include "engine/debug/abort.h"
#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/win/graph.h"
#include "engine/win/keyhook.h"
#include "platform/sdl/sdlvideo.h"

#include <atomic>

namespace {

constexpr int MODE_WIDTH = 640;
constexpr int MODE_HEIGHT = 480;
// Sleep between passes of the wait for the focus, in ms.
constexpr int WAIT_SLEEP = 10;

struct InterimDisplay {
    int slot = -1;
    int windowmade = 0;
    std::atomic<int> marker{0};
    int suspended = 0;
    std::atomic<int> ended{0}; // inactive for good: the program is ending
};
InterimDisplay g_display;

} // namespace

int32_t DISPLAY_setmode(int32_t slot)
{
    if (slot < 0 || slot >= DISPLAY_SLOTS) {
        DBG_fail(__FILE__, __LINE__, "DISPLAY_setmode - invalid mode slot %d\n", slot);
        return 0;
    }
    g_display.marker.store(0);
    if (slot == g_display.slot)
        return 0;
    if (!g_display.windowmade) {
        if (!GRAPH_init(MODE_WIDTH, MODE_HEIGHT, 0))
            return 0;
        g_display.windowmade = 1;
        KEY_init();
        MOUSE_init();
    }
    // Every key the hook takes is swallowed while a mode is set.
    GRAPH_hookkeys(1, nullptr);
    g_display.slot = slot;
    return 1;
}

void DISPLAY_selectslot(int32_t slot)
{
    (void)slot; // every slot is 640x480
}

int32_t DISPLAY_currentslot()
{
    return g_display.slot;
}

int32_t DISPLAY_isinactive()
{
    if (g_display.ended.load())
        return 1;
    return GRAPH_window() && !GRAPH_isactive() ? 1 : 0;
}

void DISPLAY_endactive()
{
    g_display.ended.store(1);
}

void DISPLAY_checkactive()
{
    bool inactive = DISPLAY_isinactive() != 0;
    if (inactive && !g_display.suspended)
        g_display.suspended = 1;
    else if (!inactive && g_display.suspended)
        g_display.suspended = 0;
}

int32_t DISPLAY_issuspended()
{
    return g_display.suspended;
}

void DISPLAY_waitactive()
{
    WindowHandle window = GRAPH_window();
    if (!window)
        return;
    SDLVID_restore(window);
    SDLVID_raise(window);
    while (GRAPH_window() && !GRAPH_isactive()) {
        GRAPH_pump();
        POLL_system(0);
        THREAD_sleep(WAIT_SLEEP);
    }
}

int32_t DISPLAY_restore(int32_t withwindow)
{
    if (withwindow && GRAPH_window())
        SDLVID_showcursor(1);
    return 0;
}

void DISPLAY_setmarker(int32_t value)
{
    g_display.marker.store(value);
}

int32_t DISPLAY_marker()
{
    return g_display.marker.load();
}
