// Starting the BLINTH driver on the game window and giving the display back.
#pragma once

#include <cstdint>

// Starts the loaded driver (windowed or full screen) on the game window,
// creating that window when there is none: the result of the driver's init,
// 0 when it or the window failed.
int32_t BLINTH_start(int32_t windowed);
// 1 between a successful BLINTH_start and DISPLAY_restore.
int32_t BLINTH_isstarted();
// The host's driver callback (render state 39): code 58 reports the current
// video-mode index.
void BLINTH_hostcallback(int32_t code, intptr_t value);
