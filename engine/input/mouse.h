// The mouse: read from the window's mouse messages (access mode 4, the
// system cursor) or as a device giving movements (the other access modes),
// a position clamped to an area, and a wheel count.
#pragma once

#include <cstdint>

// Item 6 of MOUSE_getstate.
struct MouseState {
    int32_t accessmode;
    int32_t x;
    int32_t y;
    int32_t wheel;
    uint8_t buttons[4]; // left, right, middle, fourth
};

// Access modes: the system cursor; the device, exclusive (no cursor).
// Any other value is the device, shared.
constexpr int MOUSE_ACCESS_CURSOR = 4;
constexpr int MOUSE_ACCESS_EXCLUSIVE = 5;
// Coordinate mode giving the movements of the last read.
constexpr int MOUSE_COORD_MOVEMENT = 3;

// First time: finds the mouse and installs the wheel handler. Then the
// device, access mode 4, coordinate mode 2, clipping on, area the display
// (wheel 0..100), the position at the cursor. Registers MOUSE_shutdown at
// exit. Returns the initialised flag.
int MOUSE_init();
void MOUSE_release();
void MOUSE_shutdown();

// Items 3 x, 4 y, 5 wheel, 7 access mode, 8 coordinate mode, 9 clipping;
// other items go to the abort handler.
void MOUSE_setstate(int item, int32_t value);
// Item 2: the information record (InputAbout *); item 6: the MouseState *;
// items 7, 8, 9: the modes. Other items go to the abort handler.
intptr_t MOUSE_getstate(int item);

void MOUSE_setarea(int minx, int miny, int minwheel, int maxx, int maxy, int maxwheel);
void MOUSE_getarea(int area[6]);
void MOUSE_setwheelstep(int step);

// The window side: present flag, clip rectangle, position and buttons.
int MOUSE_present();
int MOUSE_ispresent();
void MOUSE_setclip(int minx, int miny, int maxx, int maxy);
void MOUSE_getclip(int *minx, int *miny, int *maxx, int *maxy);
void MOUSE_getpos(int *buttons, int *x, int *y);
// Clamps the point to the clip rectangle, stores it and moves the cursor there.
void MOUSE_setpos(int x, int y);
// From a mouse message: buttons bit 0 left, 1 right, 2 middle; pressed for
// button-down messages; button for every button message.
void MOUSE_update(int x, int y, int buttons, int pressed, int button);
// The wheel message's wparam: its signed high word / 120 is added.
void MOUSE_onwheel(uintptr_t wparam);
// The wheel steps gathered from messages and not yet read.
int MOUSE_wheelcount();
