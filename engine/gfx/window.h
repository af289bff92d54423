// The current drawing window, as far as the match's loading bar sets it: the
// display window made current, its clip rectangle, and no window current.
#pragma once

#include <cstdint>

void WINDOW_display();
void WINDOW_setclip(int32_t left, int32_t top, int32_t right, int32_t bottom);
void WINDOW_setnone();
