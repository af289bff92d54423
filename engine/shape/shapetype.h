// Shape type codes: storage bits, texture type and conversion format of each
// code, the type code of a bit depth and of a texture type, and the row
// stride of a shape.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// Type codes of the pixel formats a window can hold.
enum : uint8_t {
    SHAPE_TYPE_4 = 122,
    SHAPE_TYPE_8 = 123,
    SHAPE_TYPE_1555 = 126,
    SHAPE_TYPE_565 = 120,
    SHAPE_TYPE_888 = 127,
    SHAPE_TYPE_8888 = 125,
    SHAPE_TYPE_4444 = 109,
    SHAPE_TYPE_BGR555 = 66,
};

// Attached-block types: the eight colour tables and two data blocks.
enum : uint8_t {
    SHAPE_CLUT_666 = 34,  // 3 bytes, 6-bit red, green, blue
    SHAPE_CLUT_BGR555 = 35,
    SHAPE_CLUT_888 = 36,  // 3 bytes red, green, blue
    SHAPE_CLUT_565 = 41,
    SHAPE_CLUT_8888 = 42,
    SHAPE_CLUT_565A = 44, // 5:6:5 in the low half, alpha in the top byte
    SHAPE_CLUT_1555 = 45,
    SHAPE_CLUT_1555A = 46,
    SHAPE_BLOCK_111 = 111,
    SHAPE_BLOCK_124 = 124,
};

// Bits per pixel of a type code as the table has them (15 for 1:5:5:5, which
// a row stores in 16; bit 7 ignored; 0: not a shape type).
int32_t SHAPE_typebits(int32_t type);
// The bits a pixel takes in memory: 15 counts as 16.
int32_t SHAPE_storagebits(int32_t type);
// The same for a header's type; 0 for a null header.
int32_t SHAPE_bits(const ShapeHeader *header);
// Bytes per pixel row: the width for type 123, else (storage bits x width + 7) / 8.
int32_t SHAPE_stride(const ShapeHeader *header);
// A depth in bits (1, 4, 8, 15, 16, 24, 32) or a format written as digits
// (555, 1555, 565, 888, 8888, 4444) to its type code; 0 when none.
int32_t SHAPE_typefordepth(int32_t depth);
// A texture type (bit 31 ignored) to its type code; 0 when none.
int32_t TEXTURE_shapetype(int32_t texturetype);
// The texture type of a shape (compressed textures told by their first two
// data bytes), bit 31 set for a shape flagged as a texture; 0 for a null
// header or a type code of 0 or above 253.
uint32_t SHAPE_texturetype(const ShapeHeader *header);
// The row and column of the conversion tables: 0..7, or -1.
int32_t SHAPE_convformat(int32_t type);
