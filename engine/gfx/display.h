// The display modes and the game window's activity, as the shell and the
// match see them. Served for now by the interim in interim_display.cpp (one
// 640x480 window for every slot), until the display module is built.
#pragma once

#include <cstdint>

constexpr int32_t DISPLAY_SLOTS = 3;

// Switches to display-mode slot 0..2 (0 front end, 1 match) unless it is
// current; 1 when it switched. The first call creates the game window and
// opens keyboard and mouse. Clears the marker.
int32_t DISPLAY_setmode(int32_t slot);
// The current slot, -1 before the first DISPLAY_setmode.
int32_t DISPLAY_currentslot();
// Makes the slot's width, height and depth the default display size.
void DISPLAY_selectslot(int32_t slot);
// Once per loop pass: suspends the game once when the window has lost the
// focus and resumes it when the focus is back.
void DISPLAY_checkactive();
// 1 while suspended by DISPLAY_checkactive.
int32_t DISPLAY_issuspended();
// Non-zero while a game window exists and has lost the focus, and for good
// once DISPLAY_endactive has run.
int32_t DISPLAY_isinactive();
// Marks the window inactive for good, at the program's end: every loop and
// tick that skips its work while inactive does so from then on.
void DISPLAY_endactive();
// Shows the window and polls the system until it is active.
void DISPLAY_waitactive();
// Gives the display back to the system (with the window: its cursor);
// whether the driver was open.
int32_t DISPLAY_restore(int32_t withwindow);
// A display-state word that the next DISPLAY_setmode clears.
void DISPLAY_setmarker(int32_t value);
int32_t DISPLAY_marker();
