// Drawing into the current window: colour and pixel conversion in its
// format, pixel addresses, rectangle fills and outlines, and the opaque,
// keyed and blended shape blits. A driver window that is not locked is
// drawn through the driver with the render states it touches put back.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// ARGB to a pixel value of the current window's format and back.
uint32_t WINDOW_rgbtopixel(uint32_t argb);
uint32_t WINDOW_pixeltorgb(uint32_t pixel);

// pitch x y + pixels + (storage bits x x) / 8, and the same without the pixels.
uint8_t *WINDOW_pixeladdress(int32_t x, int32_t y);
intptr_t WINDOW_pixeloffset(int32_t x, int32_t y);

// Fills the rectangle (clipped) with a pixel value; WINDOW_clear fills the
// clip rectangle; WINDOW_drawrect draws the outline with corners (x0, y0)
// and (x1, y1) in either order.
void WINDOW_fillrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t value);
void WINDOW_clear(uint32_t value);
void WINDOW_drawrect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value);

// Opaque copy, copy that leaves transparent pixels out, and blend by the
// shape's alpha, with the shape's top left at (x, y); at the shape's own
// position (pos); or with its centre pixel on (x, y) (centred; the blend's
// is WINDOW_drawshape).
void WINDOW_blitshape(const ShapeHeader *shape, int32_t x, int32_t y);
void WINDOW_blitshapepos(const ShapeHeader *shape);
void WINDOW_blitshapecentred(const ShapeHeader *shape, int32_t x, int32_t y);
void WINDOW_blitkeyed(const ShapeHeader *shape, int32_t x, int32_t y);
void WINDOW_blitkeyedpos(const ShapeHeader *shape);
void WINDOW_blitkeyedcentred(const ShapeHeader *shape, int32_t x, int32_t y);
void WINDOW_blendshape(const ShapeHeader *shape, int32_t x, int32_t y);
void WINDOW_blendshapepos(const ShapeHeader *shape);
void WINDOW_drawshape(const ShapeHeader *shape, int32_t x, int32_t y);

// The flat polygon of count (x, y) points: mode 0 solid in the pixel value,
// 1 darkening the pixels under it, 2 blending the ARGB colour over them.
// sense is the winding's sign (0: taken from the points). 1 drawn, 0
// refused (outside, fewer than 3 or more than 60 points in software, or
// clipped away), -1 when the outline is not one span per row. The pointer
// form copies at most 64 points first.
int32_t WINDOW_drawpoly(uint32_t colour, int32_t count, const int32_t *points, int32_t sense, int32_t mode);
int32_t WINDOW_drawpolyptr(uint32_t colour, int32_t count, const int32_t *const *points, int32_t sense,
                           int32_t mode);
// The 256-byte table 8-bit windows darken through (each index to itself
// until filled).
uint8_t *WINDOW_darkentable();

// Lets go of a locked driver window and flips the pages; the driver's flush.
void WINDOW_pageflip();
void WINDOW_flush();
