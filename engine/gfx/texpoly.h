// Software textured polygons: outlines that every row crosses at most
// twice, mapped affinely from a shape into the current window row by row
// through the span mappers, and the texture row-offset tables they use.
#pragma once

#include "engine/gfx/poly.h"
#include "engine/shape/shapeheader.h"

#include <cstdint>

// The polygon: its texture coordinates (16.16) and points, winding (0:
// worked out from the points) and drawing mode 0..7.
struct PolyTextured {
    const PolyUV *uvs;
    const PolyPoint *points;
    int32_t winding;
    int32_t mode;
};

// 1 drawn; 0 nothing drawn (outside, degenerate, clipped away, a mode or
// depth with no mapper, more points than the clippers hold, a texture whose
// rows no table holds); -1 when the outline is not monotone in y.
int32_t POLY_drawtextured(const ShapeHeader *shape, int32_t count, const PolyTextured *polygon);
// The whole shape onto four points.
int32_t POLY_drawshape(const ShapeHeader *shape, const PolyPoint *points, int32_t winding, int32_t mode);
// The points taken from an array of pointers first (at most the clippers'
// buffer's worth).
int32_t POLY_drawtexturedptrs(const ShapeHeader *shape, int32_t count, const PolyUV *uvs,
                              const PolyPoint *const *points, int32_t winding, int32_t mode);

// Makes the shape's pixels the mappers' texture with a row table for its
// stride: 1, or 0 when the shape is taller than the shared table holds.
int32_t POLY_settexture(const ShapeHeader *shape);
// The shared table continued to rows x stride entries for that stride;
// null when rows is more than it holds.
const int32_t *POLY_buildrowtable(int32_t stride, int32_t rows);
// Rows the shared table holds.
constexpr int32_t POLY_SHAREDROWS = 4096;
