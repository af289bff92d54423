// Test helper: SDL's dummy video for headless runs, events built and pushed
// into SDL's queue as a person's keys and mouse would make them, and SDL's
// virtual joysticks standing in for pads.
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

// Plugs in a virtual joystick with the axes (at rest), buttons and hats;
// its SDL device index, or -1.
inline int sdlattachpad(const char *name, int axes, int buttons, int hats = 0)
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.naxes = (Uint16)axes;
    desc.nbuttons = (Uint16)buttons;
    desc.nhats = (Uint16)hats;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}
