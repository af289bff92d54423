// Shapes drawn 1:1 into the current window, transparent or opaque, at a
// point, at their own position or centred on a point; and memory windows
// made over a shape's pixels.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

struct Window;

// Transparent: index 0 of a 4-bit shape and 255 of others, and pixels of
// value (or alpha) 0, are left out.
void SHAPE_drawtrans(const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawtrans2(const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawtranspos(const ShapeHeader *shape);
void SHAPE_drawtranspos2(const ShapeHeader *shape);
void SHAPE_drawtranscentre(const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawtranscentre2(const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_draw(const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawpos(const ShapeHeader *shape);
void SHAPE_drawcentre(const ShapeHeader *shape, int32_t x, int32_t y);

// A memory window record (its own block, freed with WINDOW_free) whose
// pixels are the shape's; null when refused or out of memory.
Window *WINDOW_fromshape(ShapeHeader *shape, int32_t heapflags);
