// INTERIM drawing windows: nothing draws into a window yet, so the current
// window and its clip are only kept; replaced by the drawing surfaces.
#include "engine/gfx/window.h"

namespace {

struct WindowState {
    int current = 0;
    int32_t clip[4] = {};
};
WindowState g_window;

} // namespace

void WINDOW_display()
{
    g_window.current = 1;
}

void WINDOW_setclip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    g_window.clip[0] = left;
    g_window.clip[1] = top;
    g_window.clip[2] = right;
    g_window.clip[3] = bottom;
}

void WINDOW_setnone()
{
    g_window.current = 0;
}
