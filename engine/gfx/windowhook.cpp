// The driver's window selection, hooked: every module's BLINTH_window call
// also makes the matching page record current, and the driver reports mode
// changes back through the host callback.
#include "engine/gfx/window.h"

#include "engine/blinth/blinth.h"
#include "engine/blinth/blinthstart.h"

namespace {

constexpr int32_t WORD_WINDOW = 11;

struct Hook {
    BlinthIntFn kept = nullptr; // the driver's own entry while hooked
};
Hook g_hook;

int32_t driverwindow(int32_t id)
{
    return WINDOW_driverwindow(id);
}

} // namespace

void WINDOW_hookdriver()
{
    BLINTH_setstate(BLINTH_STATE_CALLBACK, (intptr_t)BLINTH_hostcallback);
    // A driver loaded since the last hook brought its own entry back.
    if (BLINTH_activeentry(WORD_WINDOW) == reinterpret_cast<BlinthProc>(driverwindow))
        return;
    g_hook.kept = reinterpret_cast<BlinthIntFn>(
        BLINTH_replaceentry(WORD_WINDOW, reinterpret_cast<BlinthProc>(driverwindow)));
}

void WINDOW_unhookdriver()
{
    BLINTH_setstate(BLINTH_STATE_CALLBACK, 0);
    if (BLINTH_activeentry(WORD_WINDOW) != reinterpret_cast<BlinthProc>(driverwindow))
        return;
    BLINTH_replaceentry(WORD_WINDOW, reinterpret_cast<BlinthProc>(g_hook.kept));
    g_hook.kept = nullptr;
}

int32_t WINDOW_driverwindow(int32_t id)
{
    WINDOW_release();
    Window *current = WINDOW_current();
    const Window *display = WINDOW_displayrecord();
    *current = {};
    current->type = display->type;
    current->bits = display->bits;
    int32_t result = g_hook.kept ? g_hook.kept(id) : 0;
    if (result) {
        *current = *display;
        current->driverwindow = (uint8_t)id;
        current->shape = nullptr;
        current->pixels = nullptr;
    }
    return result;
}
