// The zone manager: the rectangles drawn into the off-screen surface during a
// frame, and the copy of exactly what changed in this frame or the last one
// to the display (whose two pages alternate).
#pragma once

#include <cstdint>

// Inclusive bounds; an open zone starts empty and grows by points.
struct Zone {
    int32_t left, top, right, bottom;
};

// Starts (or restarts) the manager with a flip callback (null: clear the
// zone to colour 0) and room for capacity zones a frame. The first two
// flips call the callback once for the whole window.
void ZONE_init(void (*callback)(), int32_t capacity);
void ZONE_free();
void ZONE_setCallback(void (*callback)());
// Forgets this frame's and the last frame's zones; no full flip is pending.
void ZONE_reset();
void ZONE_new();
void ZONE_add(int32_t x, int32_t y);
void ZONE_addRect(int32_t x, int32_t y, int32_t width, int32_t height);
// Copies the union of both frames' zones from the current window to the
// display (the hidden page while a model preview draws), then runs the
// callback on this frame's zones, which become the last frame's.
void ZONE_flip();

// What a flip looks at: the lists (null without a pool) and their counts.
const Zone *ZONE_current(int32_t *count);
const Zone *ZONE_previous(int32_t *count);
// The rectangles the last flip copied.
const Zone *ZONE_merged(int32_t *count);
// Builds the merged list from the two frames' zones without copying.
void ZONE_merge();
