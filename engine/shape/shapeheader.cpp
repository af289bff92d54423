// Shape headers read and written field by field.
#include "engine/shape/shapeheader.h"

#include "engine/mem/byteorder.h"

namespace {

// Turns the 16 header bytes into native values and back, one little-endian field at a time, so
// headers can be read at odd addresses inside a loaded file. Type and next offset share the first
// four bytes, so their setters write one byte and three bytes and leave the other field alone. The
// chain walkers add the next offset to the header's own address.
constexpr int32_t OFF_WIDTH = 4, OFF_HEIGHT = 6, OFF_CENTREX = 8, OFF_CENTREY = 10, OFF_POSITION = 12;

int32_t geti16(const ShapeHeader *h, int32_t at)
{
    // The int16_t cast restores the sign: bytes FE FF read as 0xFFFE and become -2.
    return (int16_t)MEM_getle(h->bytes + at, 2);
}

int32_t signed12(uint32_t v)
{
    v &= 0xFFF;
    // Flipping bit 11 and then taking 0x800 off extends the sign without a branch: 0xFFF gives
    // 0x7FF - 0x800 = -1, and 0x7FF gives 0xFFF - 0x800 = 2047.
    return (int32_t)(v ^ 0x800) - 0x800;
}

} // namespace

ShapeFields SHAPE_fields(const ShapeHeader *h)
{
    return {SHAPE_type(h),       SHAPE_nextoffset(h), SHAPE_width(h),   SHAPE_height(h),
            SHAPE_centrex(h),    SHAPE_centrey(h),    SHAPE_position(h)};
}

void SHAPE_setfields(ShapeHeader *h, const ShapeFields &f)
{
    // One write covers type and offset: type 5 with next 0x120 makes 0x00012005, stored as 05 20
    // 01 00. The masks keep an oversized type out of the offset.
    MEM_putle(h->bytes, (uint32_t)(f.type & 0xFF) | (f.next & 0xFFFFFF) << 8, 4);
    MEM_putle(h->bytes + OFF_WIDTH, (uint32_t)f.width, 2);
    MEM_putle(h->bytes + OFF_HEIGHT, (uint32_t)f.height, 2);
    MEM_putle(h->bytes + OFF_CENTREX, (uint32_t)f.centrex, 2);
    MEM_putle(h->bytes + OFF_CENTREY, (uint32_t)f.centrey, 2);
    MEM_putle(h->bytes + OFF_POSITION, f.position, 4);
}

int32_t SHAPE_type(const ShapeHeader *h)
{
    return h->bytes[0];
}

void SHAPE_settype(ShapeHeader *h, int32_t type)
{
    h->bytes[0] = (uint8_t)type;
}

uint32_t SHAPE_nextoffset(const ShapeHeader *h)
{
    return MEM_getle(h->bytes + 1, 3);
}

void SHAPE_setnextoffset(ShapeHeader *h, uint32_t offset)
{
    MEM_putle(h->bytes + 1, offset, 3);
}

int32_t SHAPE_width(const ShapeHeader *h)
{
    return geti16(h, OFF_WIDTH);
}

int32_t SHAPE_height(const ShapeHeader *h)
{
    return geti16(h, OFF_HEIGHT);
}

int32_t SHAPE_centrex(const ShapeHeader *h)
{
    return geti16(h, OFF_CENTREX);
}

int32_t SHAPE_centrey(const ShapeHeader *h)
{
    return geti16(h, OFF_CENTREY);
}

uint32_t SHAPE_position(const ShapeHeader *h)
{
    return MEM_getle(h->bytes + OFF_POSITION, 4);
}

int32_t SHAPE_posx(const ShapeHeader *h)
{
    return signed12(SHAPE_position(h));
}

int32_t SHAPE_posy(const ShapeHeader *h)
{
    // The shift brings y down to bits 0-11; signed12 then drops the four flag bits left above it.
    return signed12(SHAPE_position(h) >> 16);
}

uint32_t SHAPE_makeposition(uint32_t word, int32_t x, int32_t y)
{
    // Masking x and y to 12 bits keeps a negative value's upper bits out of the flags: word 0x2000
    // with x -1 and y 2 gives 0x00022FFF.
    return (word & 0xF000F000u) | ((uint32_t)x & 0xFFF) | ((uint32_t)y & 0xFFF) << 16;
}

uint8_t *SHAPE_pixels(ShapeHeader *h)
{
    return reinterpret_cast<uint8_t *>(h) + SHAPE_HEADERSIZE;
}

const uint8_t *SHAPE_pixels(const ShapeHeader *h)
{
    return reinterpret_cast<const uint8_t *>(h) + SHAPE_HEADERSIZE;
}

const ShapeHeader *SHAPE_nextblock(const ShapeHeader *h)
{
    // Offset 0 must become null, or the block would be its own successor and a chain walk would
    // not end.
    uint32_t offset = SHAPE_nextoffset(h);
    // Blocks follow one another in one file: step from the header's own
    // address, not through its 16-byte array, which the next block lies beyond.
    return offset ? reinterpret_cast<const ShapeHeader *>(reinterpret_cast<const uint8_t *>(h) + offset) : nullptr;
}

ShapeHeader *SHAPE_nextblock(ShapeHeader *h)
{
    uint32_t offset = SHAPE_nextoffset(h);
    return offset ? reinterpret_cast<ShapeHeader *>(reinterpret_cast<uint8_t *>(h) + offset) : nullptr;
}
