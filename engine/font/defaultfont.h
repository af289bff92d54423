// The built-in font's glyphs, written by "zantdata font-default": codes 32
// to 142 (127 to 142 as the Windows Latin code page draws them), 8 x 8
// pixels of 4-bit coverage each, the left pixel of a pair in the high nibble.
#pragma once

#include <cstdint>

constexpr int32_t FONT_DEFAULTFIRST = 32;
constexpr int32_t FONT_DEFAULTCOUNT = 111;
constexpr int32_t FONT_DEFAULTCELL = 8;

extern const uint8_t FONT_defaultglyphs[FONT_DEFAULTCOUNT][FONT_DEFAULTCELL * FONT_DEFAULTCELL / 2];
