// 2-D pixel operations and primitives: alpha blending of one pixel into 15-
// and 16-bit surfaces, and rectangles, frames and points drawn as driver
// quads clipped against the float copy of the clip rectangle, carrying the
// 2-D depth and a texture coordinate range.
#pragma once

#include <cstdint>

// The depth and reciprocal depth written into every 2-D vertex (0 and 1.0
// until set).
void POLY_set2ddepth(float depth);
float POLY_2ddepth();
float POLY_2drhw();
// The texture coordinates a rectangle spans (0..1 both ways until set).
void POLY_setuvrange(float leftu, float rightu, float topv, float bottomv);

// Blend into the 16-bit pixel at pixel and return the next pixel's address.
// POLY_blend16's value: alpha in the top byte and a premultiplied 5:6:5 colour
// in the low half; the others take a premultiplied ARGB colour. Alpha below
// 0x10 leaves the pixel, 0xFC or more replaces it.
uint8_t *POLY_blend16(uint8_t *pixel, uint32_t value);
uint8_t *POLY_blend565(uint8_t *pixel, uint32_t argb);
uint8_t *POLY_blend555(uint8_t *pixel, uint32_t argb);

// One driver quad from (x, y) to (x + width, y + height), clipped; nothing
// for a width or height of 0 or less (or not a number).
void POLY_drawrect(float x, float y, float width, float height, uint32_t argb);
// The outline with corners (x0, y0) and (x1, y1) as four rectangles.
void POLY_drawframe(float x0, float y0, float x1, float y1, uint32_t argb);
void POLY_drawpoint(float x, float y, uint32_t argb);
