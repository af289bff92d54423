// The presentation rectangle and the mapping between window points and
// frame pixels.
#include "platform/sdl/sdlframe.h"

#include <cstdint>

namespace {

// Keeps one presentation rectangle for the whole program and converts points both ways through it.
// SDLFRAME_set replaces the rectangle, and both conversions leave points alone for any window but
// its own.
struct Presentation {
    SDL_Window *window = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    int framewidth = 0, frameheight = 0;
};
Presentation g_frame;

bool mapped(SDL_Window *window)
{
    return g_frame.window && window == g_frame.window;
}

// floor(a / b) for b > 0.
int floordiv(int64_t a, int64_t b)
{
    // Plain division rounds toward zero, so -1 / 2 would give 0 and put a point left of the
    // picture on pixel 0; this gives -1.
    return (int)(a >= 0 ? a / b : -((-a + b - 1) / b));
}

} // namespace

void SDLFRAME_set(SDL_Window *window, int x, int y, int width, int height, int framewidth, int frameheight)
{
    if (!window || width <= 0 || height <= 0 || framewidth <= 0 || frameheight <= 0) {
        // Bad sizes drop only this window's presentation, but a null window drops whichever is
        // set. The stored sizes are thus always positive, as floordiv needs of its divisors.
        SDLFRAME_forget(window);
        return;
    }
    g_frame = {window, x, y, width, height, framewidth, frameheight};
}

void SDLFRAME_clear()
{
    g_frame = Presentation();
}

void SDLFRAME_forget(SDL_Window *window)
{
    if (!window || window == g_frame.window)
        SDLFRAME_clear();
}

void SDLFRAME_toframe(SDL_Window *window, int *x, int *y)
{
    if (!mapped(window))
        return;
    *x = floordiv((int64_t)(*x - g_frame.x) * g_frame.framewidth, g_frame.width);
    *y = floordiv((int64_t)(*y - g_frame.y) * g_frame.frameheight, g_frame.height);
}

void SDLFRAME_towindow(SDL_Window *window, int *x, int *y)
{
    if (!mapped(window))
        return;
    *x = g_frame.x + floordiv((int64_t)(2 * *x + 1) * g_frame.width, 2 * (int64_t)g_frame.framewidth);
    *y = g_frame.y + floordiv((int64_t)(2 * *y + 1) * g_frame.height, 2 * (int64_t)g_frame.frameheight);
}
