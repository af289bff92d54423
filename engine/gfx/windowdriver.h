// Drawing onto a driver window that is not locked: the seven render states
// such drawing changes, set for it and put back after.
#pragma once

#include <cstdint>

struct Window;

struct WindowDriverStates {
    intptr_t kept[7];
};

// A driver window (1..254) that has no pixels: drawn through driver calls.
bool WINDOW_isunlockeddriver(const Window *w);
// Reads states 40, 2, 1, 56, 10, 12 and 6, then sets them for 2-D drawing
// with blend state 10 = blend.
WindowDriverStates WINDOW_takestates(int32_t blend);
void WINDOW_putstates(const WindowDriverStates &states);
