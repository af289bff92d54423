// The display modes and the game window's activity, as the shell and the
// match see them.
#pragma once

#include <cstdint>

// Switches to display-mode slot 0..2 (0 front end, 1 match); the first call
// creates the game window. 1 when it switched.
int32_t DISPLAY_setmode(int32_t slot);
// Once per loop pass: suspends the game while the window has lost the focus.
void DISPLAY_checkactive();
// Non-zero while the game window is inactive.
int32_t DISPLAY_isinactive();
// Shows the window and polls until it is active.
void DISPLAY_waitactive();
// Gives the display back to the system; whether the driver was open.
int32_t DISPLAY_restore(int32_t withwindow);
void DISPLAY_setmarker(int32_t value);
