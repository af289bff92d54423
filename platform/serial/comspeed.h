// Rates the terminal interface has no constant for, set through the
// kernel's arbitrary-rate call. Kept apart: its header and <termios.h>
// define the same names.
#pragma once

#include <cstdint>

// Sets both directions to baud; 0 when done, -1 when refused.
int COMSPEED_setarbitrary(int fd, int32_t baud);
