// The seasonal tint applied to a shape's pixels or colour table, once: the
// shape carries the recoloured flag afterwards.
#include "game/present/tpage/tpage.h"

#include "engine/gfx/palette.h"
#include "engine/shape/shapetype.h"
#include "game/present/scene/renderparams.h"

#include <algorithm>

namespace {

uint32_t read16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

void write16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

uint32_t read32(const uint8_t *p)
{
    return read16(p) | read16(p + 2) << 16;
}

void write32(uint8_t *p, uint32_t v)
{
    write16(p, v & 0xFFFF);
    write16(p + 2, v >> 16);
}

// A channel of `most` steps through the float tint and back, truncated.
struct Tinted {
    float r, g, b;
};
Tinted tintfloat(float r, float g, float b)
{
    Tinted out;
    WORLD_tintFloatColour(r, g, b, &out.r, &out.g, &out.b);
    return out;
}

uint32_t steps(float channel, int32_t most)
{
    return (uint32_t)(int32_t)(channel * (float)most);
}

void tint565(uint8_t *pixels, int32_t count)
{
    for (int32_t i = 0; i < count; i++, pixels += 2) {
        uint32_t p = read16(pixels);
        Tinted t = tintfloat((float)(p >> 11) / 31.0f, (float)(p >> 5 & 63) / 63.0f, (float)(p & 31) / 31.0f);
        write16(pixels, steps(t.r, 31) << 11 | steps(t.g, 63) << 5 | steps(t.b, 31));
    }
}

void tint4444(uint8_t *pixels, int32_t count)
{
    for (int32_t i = 0; i < count; i++, pixels += 2) {
        uint32_t p = read16(pixels);
        Tinted t = tintfloat((float)(p >> 8 & 15) / 15.0f, (float)(p >> 4 & 15) / 15.0f, (float)(p & 15) / 15.0f);
        write16(pixels, (p & 0xF000) | steps(t.r, 15) << 8 | steps(t.g, 15) << 4 | steps(t.b, 15));
    }
}

void tint8888(uint8_t *pixels, int32_t count)
{
    for (int32_t i = 0; i < count; i++, pixels += 4)
        write32(pixels, WORLD_tintColour(read32(pixels)));
}

// Only the two table kinds the tint knows are recoloured: 32-bit ARGB
// entries and 3-byte red, green, blue; never more entries than the table holds.
void tintclut(const ShapeHeader *shape, int32_t entries)
{
    auto *clut = const_cast<ShapeHeader *>(SHAPE_clut(shape));
    if (!clut)
        return;
    entries = std::min(entries, SHAPE_width(clut));
    uint8_t *data = SHAPE_pixels(clut);
    if (SHAPE_type(clut) == SHAPE_CLUT_8888) {
        tint8888(data, entries);
    } else if (SHAPE_type(clut) == SHAPE_CLUT_888) {
        for (int32_t i = 0; i < entries; i++, data += 3) {
            Tinted t = tintfloat(data[0] / 255.0f, data[1] / 255.0f, data[2] / 255.0f);
            data[0] = (uint8_t)steps(t.r, 255);
            data[1] = (uint8_t)steps(t.g, 255);
            data[2] = (uint8_t)steps(t.b, 255);
        }
    }
}

} // namespace

void TPAGE_tintShape(ShapeHeader *shape)
{
    if (!shape || (SHAPE_position(shape) & SHAPE_REMAPPEDFLAG))
        return;
    int32_t type = SHAPE_type(shape);
    if (type == SHAPE_TYPE_8 || type == SHAPE_TYPE_4) {
        // The levels of an indexed shape share one table: tinted once.
        tintclut(shape, type == SHAPE_TYPE_8 ? 256 : 16);
    } else {
        int32_t mips = (int32_t)(SHAPE_position(shape) >> 28);
        uint8_t *pixels = SHAPE_pixels(shape);
        int32_t bytes = type == SHAPE_TYPE_8888 ? 4 : 2;
        for (int32_t level = 0; level <= mips; level++) {
            int32_t count = (SHAPE_width(shape) >> level) * (SHAPE_height(shape) >> level);
            if (type == SHAPE_TYPE_565)
                tint565(pixels, count);
            else if (type == SHAPE_TYPE_4444)
                tint4444(pixels, count);
            else if (type == SHAPE_TYPE_8888)
                tint8888(pixels, count);
            pixels += count * bytes;
        }
    }
    ShapeFields fields = SHAPE_fields(shape);
    fields.position |= SHAPE_REMAPPEDFLAG;
    SHAPE_setfields(shape, fields);
}
