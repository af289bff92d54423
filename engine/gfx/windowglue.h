// The drawing surfaces' byte routines and the video layer's glue.
#pragma once

#include <cstdint>

// The unsigned value of n bytes, most (be) or least (le) significant first,
// and the writers of one; as the engine's own readers.
uint32_t WINDOW_getbe(const void *bytes, int32_t n);
uint32_t WINDOW_getle(const void *bytes, int32_t n);
uint8_t *WINDOW_putbe(void *bytes, uint32_t value, int32_t n);
uint8_t *WINDOW_putle(void *bytes, uint32_t value, int32_t n);

// No video window can be moved here: always reported through the abort handler.
void movevideowindow();
// Copies 256 bytes into the 8-bit remap table the conversions read.
void PAL_setvgacopy(const uint8_t *block);
