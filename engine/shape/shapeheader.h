// The 16-byte head of every shape and of every block chained behind it, read
// and written field by field (little-endian, no alignment needed):
//   +0  u8  type code (bit 7: packed pixels; an attached block's block type)
//   +1  u24 offset from this block to the next block of the chain, 0 = last
//   +4  i16 width (a colour table: its entry count)   +6  i16 height
//   +8  i16 centre x   +10 i16 centre y
//   +12 u32 position: bits 0-11 x and 16-27 y, each signed 12 bits; the rest flags
// Pixel rows (or the block's data) follow at +16.
#pragma once

#include <cstdint>

constexpr int32_t SHAPE_HEADERSIZE = 16;

// Position-word flags.
constexpr uint32_t SHAPE_TEXTUREFLAG = 0x2000;  // meant as a texture
constexpr uint32_t SHAPE_REMAPPEDFLAG = 0x8000; // 8-bit pixels already remapped to the global palette

// A shape's first bytes; only the accessors below read them.
struct ShapeHeader {
    uint8_t bytes[SHAPE_HEADERSIZE];
};
static_assert(sizeof(ShapeHeader) == SHAPE_HEADERSIZE, "a shape header is 16 bytes");

// The header as native values.
struct ShapeFields {
    int32_t type;
    uint32_t next; // u24
    int32_t width;
    int32_t height;
    int32_t centrex;
    int32_t centrey;
    uint32_t position;
};

ShapeFields SHAPE_fields(const ShapeHeader *header);
void SHAPE_setfields(ShapeHeader *header, const ShapeFields &fields);

int32_t SHAPE_type(const ShapeHeader *header);
void SHAPE_settype(ShapeHeader *header, int32_t type);
uint32_t SHAPE_nextoffset(const ShapeHeader *header);
void SHAPE_setnextoffset(ShapeHeader *header, uint32_t offset);
int32_t SHAPE_width(const ShapeHeader *header);
int32_t SHAPE_height(const ShapeHeader *header);
int32_t SHAPE_centrex(const ShapeHeader *header);
int32_t SHAPE_centrey(const ShapeHeader *header);
uint32_t SHAPE_position(const ShapeHeader *header);
// The position word's x (bits 0-11) and y (bits 16-27), sign-extended.
int32_t SHAPE_posx(const ShapeHeader *header);
int32_t SHAPE_posy(const ShapeHeader *header);
// A position word with x and y put in and the flags of word kept.
uint32_t SHAPE_makeposition(uint32_t word, int32_t x, int32_t y);

// The first byte after the header.
uint8_t *SHAPE_pixels(ShapeHeader *header);
const uint8_t *SHAPE_pixels(const ShapeHeader *header);
// The next block of the chain, null at its end.
const ShapeHeader *SHAPE_nextblock(const ShapeHeader *header);
ShapeHeader *SHAPE_nextblock(ShapeHeader *header);
