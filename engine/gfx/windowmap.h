// Shapes mapped onto quads of the current window: as two affine triangles
// (opaque, or transparent for the second forms) from the shape inset by one
// pixel, and stretched bilinearly from the whole shape.
#pragma once

#include "engine/gfx/poly.h"
#include "engine/shape/shapeheader.h"

#include <cstdint>

// Corners in order round the quad: top left, top right, bottom right,
// bottom left of the shape.
void WINDOW_mapquad(const ShapeHeader *shape, const PolyPoint corners[4]);
void WINDOW_mapquad2(const ShapeHeader *shape, const PolyPoint corners[4]);
// The corners picked from points by four indexes.
void WINDOW_mapquadidx(const ShapeHeader *shape, const PolyPoint *points, const int32_t indexes[4]);
void WINDOW_mapquadidx2(const ShapeHeader *shape, const PolyPoint *points, const int32_t indexes[4]);
void WINDOW_scaleshape(const ShapeHeader *shape, const PolyPoint destination[4]);
