// Test helper: pixels of a memory window read and written by its storage
// bits, little-endian.
#pragma once

#include "engine/gfx/window.h"

#include <cstdint>

// Finds a pixel's bytes by pitch and storagebits and joins or splits them lowest byte first; the
// coordinates go unchecked, so callers must keep them inside the window.
inline uint32_t windowpixel(const Window *w, int32_t x, int32_t y)
{
    const uint8_t *p = w->pixels + (int64_t)w->pitch * y + (int64_t)x * w->storagebits / 8;
    uint32_t v = 0;
    for (int32_t b = 0; b < w->storagebits / 8; b++)
        v |= (uint32_t)p[b] << (8 * b);
    return v;
}

inline void setwindowpixel(Window *w, int32_t x, int32_t y, uint32_t v)
{
    // With a pitch of 1280 and 16 bits, pixel (3, 2) starts at 2560 + 6 = 2566.
    uint8_t *p = w->pixels + (int64_t)w->pitch * y + (int64_t)x * w->storagebits / 8;
    for (int32_t b = 0; b < w->storagebits / 8; b++)
        p[b] = (uint8_t)(v >> (8 * b));
}

inline void fillwindow(Window *w, uint32_t v)
{
    for (int32_t y = 0; y < w->height; y++) {
        for (int32_t x = 0; x < w->width; x++)
            setwindowpixel(w, x, y, v);
    }
}
