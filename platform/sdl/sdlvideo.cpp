// SDL video for the game window: start with a dummy fallback, one window,
// cursor, placement and screen saver.
#include "platform/sdl/sdlvideo.h"

#include "platform/sdl/sdlframe.h"
#include "platform/sdl/sdllost.h"

#include <SDL.h>

namespace {

constexpr int FALLBACK_WIDTH = 640;
constexpr int FALLBACK_HEIGHT = 480;

// SDL looks at a window only while its video runs; a window value given
// without it (a test's stand-in) is never touched.
bool usable(SDL_Window *window)
{
    return window && SDL_WasInit(SDL_INIT_VIDEO);
}

} // namespace

int SDLVID_start()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return 1;
    // The game ends through its own close and exit path; SDL must not turn
    // a terminal's interrupt into a quit event nobody waits for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDLVID_watchdisplay();
        return 1;
    }
    // No display: the dummy driver gives a window that only takes events.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
}

void SDLVID_stop()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SDLVID_isup()
{
    return SDL_WasInit(SDL_INIT_VIDEO) ? 1 : 0;
}

SDL_Window *SDLVID_create(const char *title, int width, int height, int fullscreen)
{
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            flags);
}

void SDLVID_destroy(SDL_Window *window)
{
    SDLFRAME_forget(window);
    if (usable(window))
        SDL_DestroyWindow(window);
}

void SDLVID_screensize(int *width, int *height)
{
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
        return;
    }
    *width = FALLBACK_WIDTH;
    *height = FALLBACK_HEIGHT;
}

void SDLVID_workarea(int *x, int *y, int *width, int *height)
{
    SDL_Rect area;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) {
        *x = area.x;
        *y = area.y;
        *width = area.w;
        *height = area.h;
        return;
    }
    *x = 0;
    *y = 0;
    SDLVID_screensize(width, height);
}

void SDLVID_place(SDL_Window *window, int x, int y, int width, int height)
{
    if (!usable(window))
        return;
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, x, y);
}

void SDLVID_position(SDL_Window *window, int *x, int *y)
{
    *x = 0;
    *y = 0;
    if (usable(window))
        SDL_GetWindowPosition(window, x, y);
}

void SDLVID_raise(SDL_Window *window)
{
    if (usable(window))
        SDL_RaiseWindow(window);
}

void SDLVID_restore(SDL_Window *window)
{
    if (usable(window))
        SDL_RestoreWindow(window);
}

int SDLVID_isminimised(SDL_Window *window)
{
    return usable(window) && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
}

int SDLVID_switchesmode(SDL_Window *window)
{
    if (!usable(window))
        return 0;
    // Desktop full screen carries both bits; only the exclusive form alone
    // makes the monitor change its mode.
    const Uint32 fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    return fullscreen == SDL_WINDOW_FULLSCREEN ? 1 : 0;
}

void SDLVID_showcursor(int on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void SDLVID_warpmouse(SDL_Window *window, int x, int y)
{
    if (!usable(window))
        return;
    SDLFRAME_towindow(window, &x, &y);
    SDL_WarpMouseInWindow(window, x, y);
}

void SDLVID_cursorpos(int *x, int *y)
{
    *x = 0;
    *y = 0;
    SDL_Window *focus = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseFocus() : nullptr;
    if (!focus)
        return;
    SDL_GetMouseState(x, y);
    SDLFRAME_toframe(focus, x, y);
}

int SDLVID_screensaver()
{
    return SDL_IsScreenSaverEnabled() ? 1 : 0;
}

void SDLVID_setscreensaver(int on)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (on)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}
