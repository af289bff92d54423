// The software convex-polygon filler of the 2D layer: integer points, one
// span per row, filled solid, halved (a shadow) or blended with a
// premultiplied colour; on an unlocked driver window a fan of triangles.
#pragma once

#include <cstdint>

constexpr int32_t FLATPOLY_FILL = 0;
constexpr int32_t FLATPOLY_HALVE = 1;
constexpr int32_t FLATPOLY_BLEND = 2;

// points: count (x, y) pairs. orientation 0 works the winding out. 1 drawn,
// 0 outside the clip or clipped below 3 points, -1 not convex.
int32_t flatpoly(uint32_t colour, int32_t count, const int32_t *points, int32_t orientation, int32_t mode);
int32_t flatpoly_ptrs(uint32_t colour, int32_t count, const int32_t *const *points, int32_t orientation,
                      int32_t mode);
// The span routine of a mode on count pixels from pixel at the window's
// storage depth (bits 8, 15, 16 or 32), with the fill value of flatpoly.
void flatpoly_span(int32_t mode, int32_t bits, uint8_t *pixel, int32_t count, uint32_t value);
