// Shapes drawn stretched into the current window through offset-table
// spans: width x height destination pixels, a negative width or height
// mirroring that axis (0 draws nothing), transparent or opaque, any shape
// onto any window (converted on the way) or an 8-bit shape onto an 8-bit
// window through the remap table. Each family draws with the top left at
// (x, y), with the shape's centre pixel on (x, y) (centre), at the shape's
// own position (pos), and in each of those forms with the size first (wh).
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// Any shape onto any window, every pixel.
void SHAPE_drawscaled(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaledcentre(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaledpos(const ShapeHeader *shape, int32_t width, int32_t height);
void SHAPE_drawscaledwh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaledcentrewh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaledposwh(int32_t width, int32_t height, const ShapeHeader *shape);

// Any shape onto any window, 255 (8-bit) or 0 left out.
void SHAPE_drawscaledtrans(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaledtranscentre(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaledtranspos(const ShapeHeader *shape, int32_t width, int32_t height);
void SHAPE_drawscaledtranswh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaledtranscentrewh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaledtransposwh(int32_t width, int32_t height, const ShapeHeader *shape);

// 8-bit shapes onto 8-bit windows through the remap table.
void SHAPE_drawscaled8(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaled8centre(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaled8pos(const ShapeHeader *shape, int32_t width, int32_t height);
void SHAPE_drawscaled8wh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaled8centrewh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaled8poswh(int32_t width, int32_t height, const ShapeHeader *shape);

// The same with remapped 255 left out.
void SHAPE_drawscaledtrans8(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaledtrans8centre(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height);
void SHAPE_drawscaledtrans8pos(const ShapeHeader *shape, int32_t width, int32_t height);
void SHAPE_drawscaledtrans8wh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaledtrans8centrewh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y);
void SHAPE_drawscaledtrans8poswh(int32_t width, int32_t height, const ShapeHeader *shape);
