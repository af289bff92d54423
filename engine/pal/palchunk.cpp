// Kit shapes' palette-modification blocks: each row mixes a destination
// entry from other destination entries, weighted by the bytes of the
// shape's own entry of that row. Rows run in order, so a later row reads
// what an earlier one wrote. Base, rows, columns and indexes come from the
// file: what lies outside either table is skipped or read as 0.
#include "engine/pal/pal.h"

#include "engine/gfx/palette.h"
#include "engine/shape/shapetype.h"

namespace {

constexpr uint8_t TAG = 0xAA;
// The block's fields from its start (the data pointer is 8 bytes in).
constexpr int32_t DATA = 8;
constexpr int32_t SOURCES = 12;

int32_t entries(const ShapeHeader *table)
{
    int32_t n = SHAPE_width(table);
    return n < 0 ? 0 : n;
}

int32_t entrybytes(const ShapeHeader *table)
{
    return SHAPE_type(table) == SHAPE_CLUT_888 ? 3 : 4;
}

uint32_t readentry(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

} // namespace

int32_t PAL_applychunk(const ShapeHeader *shape, ShapeHeader *destination)
{
    const uint8_t *data = shape ? SHAPE_findblock111(shape) : nullptr;
    // Rows are written as four-byte entries: a three-byte table cannot take them.
    if (!data || data[0] != TAG || !destination || entrybytes(destination) != 4)
        return 0;
    const uint8_t *block = data - DATA;
    int32_t base = data[1] == 255 ? 0 : data[1];
    int32_t rows = data[2], columns = data[3];
    // The block ends where the next one starts; the last block of a chain
    // records no end of its own.
    uint32_t extent = SHAPE_nextoffset((const ShapeHeader *)block);
    if (extent != 0 && extent < (uint32_t)(SOURCES + rows * columns))
        return 0;
    const uint8_t *sources = block + SOURCES;
    const ShapeHeader *own = SHAPE_clut(shape);
    int32_t ownbytes = own ? entries(own) * entrybytes(own) : 0;
    const uint8_t *weights = own ? SHAPE_pixels(own) : nullptr;
    uint8_t *table = SHAPE_pixels(destination);
    int32_t count = entries(destination);
    for (int32_t r = 0; r < rows; r++) {
        int32_t target = base + r;
        if (target >= count)
            continue;
        uint8_t sum[3] = {};
        for (int32_t j = 0; j < columns; j++) {
            int32_t at = target * 4 + j;
            uint32_t w = at < ownbytes ? weights[at] : 0;
            if (w == 0)
                continue;
            int32_t s = sources[r * columns + j];
            if (s == base)
                s = 0;
            uint32_t c = s < count ? readentry(table + s * 4) : 0;
            for (int32_t k = 0; k < 3; k++)
                sum[k] = (uint8_t)(sum[k] + ((c >> (8 * k) & 255) * (w + 1) >> 8));
        }
        uint8_t *e = table + target * 4;
        e[0] = sum[0];
        e[1] = sum[1];
        e[2] = sum[2];
    }
    return 1;
}
