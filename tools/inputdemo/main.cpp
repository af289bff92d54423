// inputdemo: the game window and its input, through the engine's own calls.
// Prints every key the key reader gives (key code, character) and every
// change of the mouse (position, buttons, wheel) to standard output, and
// paints the window so a screenshot shows where the mouse is and how many
// keys came. Ends on Escape or when the window is closed.
#include "engine/gfx/display.h"
#include "engine/input/inputstate.h"
#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr int KEY_ESCAPE = 27;
constexpr int MARK_SIZE = 8;
constexpr int BAR_WIDTH = 12;

struct Demo {
    bool closed = false;
    int keys = 0;
    int lastkey = 0;
    int x = -1, y = -1, buttons = -1, wheel = 0;
};
Demo g_demo;

void onquit()
{
    std::printf("close\n");
    g_demo.closed = true;
}

void echokey(int32_t key)
{
    g_demo.keys++;
    g_demo.lastkey = key;
    if (key >= 32 && key < 127)
        std::printf("key 0x%04X '%c'\n", (unsigned)key, (char)key);
    else
        std::printf("key 0x%04X\n", (unsigned)key);
}

void echomouse()
{
    const MouseState *state = reinterpret_cast<const MouseState *>(MOUSE_getstate(INPUT_STATE_DEVICE));
    int buttons = 0, x = 0, y = 0;
    MOUSE_getpos(&buttons, &x, &y);
    if (x != g_demo.x || y != g_demo.y || buttons != g_demo.buttons || state->wheel != g_demo.wheel) {
        std::printf("mouse %d %d buttons %d wheel %d\n", x, y, buttons, state->wheel);
        g_demo.x = x;
        g_demo.y = y;
        g_demo.buttons = buttons;
        g_demo.wheel = state->wheel;
    }
}

// Dark blue, one bar per key received (up to the width), and a mark at the
// mouse, white with a button held, yellow without.
void paint()
{
    SDL_Window *window = GRAPH_window();
    SDL_Surface *surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 16, 24, 96));
    for (int i = 0; i < g_demo.keys && (i + 1) * BAR_WIDTH < surface->w; i++) {
        SDL_Rect bar = {i * BAR_WIDTH + 2, surface->h - 40, BAR_WIDTH - 4, 32};
        SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 64, 200, 64));
    }
    SDL_Rect mark = {g_demo.x - MARK_SIZE / 2, g_demo.y - MARK_SIZE / 2, MARK_SIZE, MARK_SIZE};
    Uint32 colour = g_demo.buttons > 0 ? SDL_MapRGB(surface->format, 255, 255, 255)
                                       : SDL_MapRGB(surface->format, 255, 220, 0);
    SDL_FillRect(surface, &mark, colour);
    SDL_UpdateWindowSurface(window);
}

} // namespace

int main()
{
    THREAD_init(0);
    TIMER_init(100);
    GRAPH_appname("ZANT 2001 Input Demo");
    GRAPH_setquitcallback(onquit);
    if (!DISPLAY_setmode(0)) {
        std::fprintf(stderr, "inputdemo: no window\n");
        return 1;
    }
    std::printf("window %dx%d; Escape or close ends\n", GRAPH_state()->clientwidth, GRAPH_state()->clientheight);
    std::fflush(stdout);
    while (!g_demo.closed) {
        int32_t seen = TIMER_freeticks();
        POLL_system(0);
        while (int32_t key = KEY_read()) {
            echokey(key);
            if (key == KEY_ESCAPE) {
                std::printf("escape\n");
                g_demo.closed = true;
                break;
            }
        }
        echomouse();
        paint();
        std::fflush(stdout);
        TIMER_nexttick(seen);
    }
    GRAPH_close();
    return 0;
}
