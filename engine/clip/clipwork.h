// The polygon clippers behind CLIP_polygon, one per colour rule: each takes
// a triangle or quad (n = 3 or 4) straddling a plane, clips it against the
// near and far planes and the four edges of the clip view, and draws what
// remains as one fan through the triangle-mesh submission. 0 drawn, -1
// nothing left (or more than CLIP_MAXPOINTS vertices after a plane, which only
// a self-intersecting input reaches).
#pragma once

#include "drivers/blinthapi.h"

#include <cstdint>

// Made vertices: colour of the edge's first vertex.
int32_t CLIP_polyflat(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// Blue interpolated, written as opaque grey.
int32_t CLIP_polygrey(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// A, R, G and B interpolated.
int32_t CLIP_polygouraud(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// Alpha interpolated, R, G and B of the edge's first vertex.
int32_t CLIP_polyalpha(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// The near plane alone, colour copied; 0 without drawing when what is left
// lies wholly outside one screen edge.
int32_t CLIP_polynear(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// Blue interpolated into R, G and B, alpha interpolated.
int32_t CLIP_polygreyalpha(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// Both colour words, every channel interpolated.
int32_t CLIP_polyspecular(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
// No colour and no drawing: 3 when something remains, else -1.
int32_t CLIP_polytest(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
