// The services the host hands to a driver (render state 19): the system
// poll, the game window and its message handlers, the display lock, reports
// and the window-change and presentation notices. There is no DirectDraw
// here, so its service only answers that it did nothing.
#include "engine/blinth/blinth.h"

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/gfx/graphlock.h"
#include "engine/sys/poll.h"
#include "engine/win/graph.h"
#include "engine/win/msgtable.h"
#include "platform/sdl/sdlframe.h"

namespace {

constexpr int32_t REPORT_FATAL = 0;
constexpr int32_t REPORT_GENERAL = 2;

int32_t poll()
{
    return POLL_system(0);
}

void *window()
{
    return GRAPH_window();
}

int32_t sethandler(uint32_t message, BlinthHandler handler)
{
    return GRAPH_sethandler(message, reinterpret_cast<MessageHandlerFn>(handler));
}

BlinthHandler gethandler(uint32_t message)
{
    return reinterpret_cast<BlinthHandler>(GRAPH_gethandler(message));
}

int32_t directdraw(void *)
{
    return 1;
}

void lockdisplay(int32_t on)
{
    GRAPH_lockdisplay(on);
}

// The driver's text is text, never a format.
void report(int32_t kind, const char *text)
{
    if (!text)
        text = "";
    if (kind == REPORT_FATAL)
        DBG_fail("pc\\set3d", __LINE__, "%s", text);
    else
        PRINT_printf(kind == REPORT_GENERAL ? PRINT_GENERAL : PRINT_FILE, "%s", text);
}

// A presentation maps the host's mouse positions onto the frame shown.
void notify(int32_t code, intptr_t value)
{
    if (code == BLINTH_NOTIFY_WINDOWCHANGED) {
        GRAPH_repaint();
    } else if (code == BLINTH_NOTIFY_PRESENTATION) {
        const auto *p = reinterpret_cast<const BlinthPresentation *>(value);
        if (p)
            SDLFRAME_set(GRAPH_window(), p->x, p->y, p->width, p->height, p->framewidth, p->frameheight);
        else
            SDLFRAME_clear();
    }
}

const BlinthServices g_services = {poll, window, sethandler, gethandler, directdraw, lockdisplay, report, notify};

} // namespace

const BlinthServices *BLINTH_services()
{
    return &g_services;
}
