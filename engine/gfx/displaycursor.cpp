// The display's cursor slots and button hook: what the mouse module
// installs, read by the display's users.
#include "engine/gfx/display.h"

#include <atomic>

namespace {

struct DisplayCursorState {
    DisplayCursor cursor = {};
    // Called from the window's message handling; set on the main thread.
    std::atomic<void (*)(int)> buttonhook{nullptr};
};
DisplayCursorState g_cursor;

} // namespace

void DISPLAY_setcursor(const DisplayCursor *cursor)
{
    g_cursor.cursor = cursor ? *cursor : DisplayCursor{};
}

const DisplayCursor *DISPLAY_cursor()
{
    return &g_cursor.cursor;
}

void DISPLAY_setbuttonhook(void (*hook)(int buttons))
{
    g_cursor.buttonhook.store(hook);
}

void DISPLAY_buttons(int buttons)
{
    if (void (*hook)(int) = g_cursor.buttonhook.load())
        hook(buttons);
}
