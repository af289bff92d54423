// The front end's font manager.
#pragma once

#include <cstdint>

// Font count, glyph cache size and flag (the shell passes 5, 25, 1).
void FM_init(int fonts, int cache, int flag);
// The current text colour (ARGB).
void FM_setColour(uint32_t argb);
uint32_t FM_colour();
