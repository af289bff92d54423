// The host's event pump: SDL events in, window messages out (numbers and
// word layouts of winmsg.h), plus the raw device state that the
// DirectInput-style readers take: held keys by DirectInput scan code, and
// mouse movement, wheel and buttons since the last read.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

struct SdlMessage {
    SDL_Window *window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};
using SdlMessageSink = void (*)(const SdlMessage &message);

// Takes every pending SDL event and hands its messages to the sink, in
// order; returns how many events were taken. Main thread only.
int SDLEV_pump(SdlMessageSink sink);

// One event's messages (none for an event the game does not see). The
// window is the event's own, else the window named by SDLEV_setwindow.
void SDLEV_translate(const SDL_Event &event, SdlMessageSink sink);

// The window that events without a known window belong to (null: none).
void SDLEV_setwindow(SDL_Window *window);

// Held keys: 256 bytes by DirectInput scan code, 0x80 while down, kept from
// the key events the pump has seen. Any thread may read them (the input
// manager samples on the tick thread). SDLEV_readkeys is the device read: a
// key pressed since the last such read reads as down even when it was let go
// before it (a tap shorter than the sampling), so every press is seen once.
// SDLEV_key only looks at the held state.
void SDLEV_readkeys(uint8_t out[256]);
uint8_t SDLEV_key(int code);
// Forgets every held key (the window lost the input focus).
void SDLEV_clearkeys();

// Mouse movement since the last read: x, y, wheel (120 a step) and four
// button bytes (0x80 while down). Clears the movement.
struct SdlMouseDelta {
    int32_t dx;
    int32_t dy;
    int32_t dwheel;
    uint8_t buttons[4];
};
void SDLEV_readmouse(SdlMouseDelta *out);
// Exclusive mouse: SDL's relative mode (no cursor, movement unbounded).
void SDLEV_setrelative(int on);
