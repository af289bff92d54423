// Test helper: SDL's dummy video for headless runs, and events built and
// pushed into SDL's queue as a person's keys and mouse would make them.
#pragma once

#include <SDL.h>

#include <cstdlib>

inline void sdldummy()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline SDL_Event sdlkey(SDL_Scancode scancode, bool down, int mods = 0, SDL_Window *window = nullptr)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = window ? SDL_GetWindowID(window) : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = (Uint16)mods;
    return event;
}

inline SDL_Event sdlmotion(int x, int y, int dx, int dy, SDL_Window *window = nullptr)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window ? SDL_GetWindowID(window) : 0;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

inline SDL_Event sdlwheel(int steps, SDL_Window *window = nullptr)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window ? SDL_GetWindowID(window) : 0;
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

inline SDL_Event sdlwindowevent(Uint8 kind, SDL_Window *window)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = window ? SDL_GetWindowID(window) : 0;
    return event;
}

inline void sdlpush(SDL_Event event)
{
    SDL_PushEvent(&event);
}
