// INTERIM: the least of the display module's mode and activity services
// that the window and input layers need, until the display module proper
// (modes, pages, the 3D driver host) is built. Every slot is 640x480
// windowed; there is no driver to save, restore or release.
#pragma once

constexpr int DISPLAY_SLOTS = 3;

// Switches to display-mode slot 0..2 unless it is current; 1 when it
// switched. The first call creates the game window (640x480, windowed) and
// opens keyboard and mouse. Clears the marker.
int DISPLAY_setmode(int slot);
// The current slot, -1 before the first DISPLAY_setmode.
int DISPLAY_currentslot();

// Non-zero while a game window exists and has lost the focus.
int DISPLAY_isinactive();
// Once per loop pass: suspends the game once when the window has lost the
// focus and resumes it when the focus is back.
void DISPLAY_checkactive();
// 1 while suspended by DISPLAY_checkactive.
int DISPLAY_issuspended();
// Shows the window again and polls the system until it is active.
void DISPLAY_waitactive();
// Gives the display back to the system (with the window: its cursor);
// returns whether a driver was open, so 0.
int DISPLAY_restore(int withwindow);

// A display-state word that the next DISPLAY_setmode clears.
void DISPLAY_setmarker(int value);
int DISPLAY_marker();
