// Shape headers and type codes as the drawing surfaces need them: the
// 16-byte header, the storage bits of a type code, the type code of a bit
// depth and of a driver's texture type.
#pragma once

#include <cstdint>

// The head of every shape and of every block chained behind it.
struct ShapeHeader {
    uint8_t type;      // type code (bit 7: packed pixels)
    uint8_t next[3];   // u24 offset to the next block, 0 for the last
    int16_t width;
    int16_t height;
    int16_t centrex;
    int16_t centrey;
    uint32_t position; // bits 0-11 x, 16-27 y (signed), the rest flags
};
static_assert(sizeof(ShapeHeader) == 16, "a shape header is 16 bytes");

// Type codes of the pixel formats a window can hold.
enum : uint8_t {
    SHAPE_TYPE_4 = 122,
    SHAPE_TYPE_8 = 123,
    SHAPE_TYPE_1555 = 126,
    SHAPE_TYPE_565 = 120,
    SHAPE_TYPE_888 = 127,
    SHAPE_TYPE_8888 = 125,
    SHAPE_TYPE_4444 = 109,
};

// Bits per pixel of a type code as the table has them (15 for 1:5:5:5, which
// a row stores in 16; bit 7 ignored; 0: not a shape type).
int32_t SHAPE_typebits(int32_t type);
// The same for a header's type; 0 for a null header.
int32_t SHAPE_bits(const ShapeHeader *header);
// A depth in bits (1, 4, 8, 15, 16, 24, 32) or a format written as digits
// (555, 1555, 565, 888, 8888, 4444) to its type code; 0 when none.
int32_t SHAPE_typefordepth(int32_t depth);
// A texture type (bit 31 ignored) to its type code; 0 when none.
int32_t TEXTURE_shapetype(int32_t texturetype);
