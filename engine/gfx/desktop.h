// The desktop's colour depth, checked before anything is drawn.
#pragma once

#include <cstdint>

// Reads the desktop's bits per pixel; a depth from 1 to below the minimum is
// reported as message kind 2 (the program ends). Returns the depth (0 when
// the system cannot tell).
int32_t DISPLAY_checkdesktopdepth(int32_t minimum);
