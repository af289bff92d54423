// Software mappers of a shape into the current window: the affine triangle
// (one offset table per triangle, reused by every row), the bilinear quad
// over per-row edge tables, the filtered scaler and the filtered spans.
#pragma once

#include "engine/gfx/poly.h"
#include "engine/shape/shapeheader.h"

#include <cstdint>

// Texture coordinates and points in 16.16; the int forms take whole
// values and put each at its pixel's centre ((v << 16) | 0x8000). The shape
// must have the window's pixel size and the texture coordinates must lie
// inside it or on its edge (else nothing is drawn). The transparent form leaves out 0 (255 on
// 8-bit windows).
void SHAPE_maptri(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3]);
void SHAPE_maptritrans(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3]);
void SHAPE_maptriint(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3]);
void SHAPE_maptritransint(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3]);

// The shape (8 or 32 bits kept, any other depth drawn from a 32-bit copy)
// bilinearly onto four integer corners, texture coordinates in 16.16. Rows
// count inclusively: an edge from row a to row b gives row a + i its ends'
// values i / (b - a + 1) of the way along, so texture coordinates (0, 0) to
// (width, height) on the corners (0, 0) to (width - 1, height - 1) put each
// texel on its pixel. Level edges give no rows of their own.
void SHAPE_mapquad(const ShapeHeader *shape, const PolyUV uvs[4], const PolyPoint points[4]);
// The shape stretched onto width x height pixels at (x, y), bilinearly; a
// negative width mirrors it.
void SHAPE_drawfiltered(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);

// count pixels of row y from x, each the bilinear blend of the four texels
// around (u, v) put into the pixel by the window's type; u and v step.
void SPAN_filter32(const ShapeHeader *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                   int32_t count);
void SPAN_filter8(const ShapeHeader *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                  int32_t count);
// An ARGB colour (premultiplied) over the 8-bit pixel, back through the
// global palette.
void SPAN_blend8(uint8_t *pixel, uint32_t argb);

// The quad mapper's edge tables: screen rows, so rows at or past 1200 are
// never written. x in whole pixels (min: left edges, max: right edges) and
// 16.16 values stepped alongside an edge whose x step is given.
constexpr int32_t TEX_TABLEROWS = 1200;
void buildtablemin(int32_t *table, int32_t row, int32_t rows, int32_t x0, int32_t x1);
void buildtablemax(int32_t *table, int32_t row, int32_t rows, int32_t x0, int32_t x1);
void buildfixedtablemin(int32_t *table, int32_t row, int32_t rows, int32_t a0, int32_t a1, int32_t xstep);
void buildfixedtablemax(int32_t *table, int32_t row, int32_t rows, int32_t a0, int32_t a1, int32_t xstep);

// The filtered texture's row table (entry y = y x stride), kept while the
// stride stays and extended as rows are asked for; null past its size.
const int32_t *TEX_setrows(int32_t stride, int32_t rows);
