// A shape's attached blocks: its colour table and the two data blocks, found
// by walking its chain from its own header; and the remapping of 8-bit pixels.
#include "engine/gfx/palette.h"

#include "engine/debug/abort.h"
#include "engine/shape/shapetype.h"

namespace {

// Finds attached blocks by following SHAPE_nextblock from the shape's own header until it gives
// null, so the first match wins. SHAPE_clut checks the shape's type first and returns the matching
// block's header; the two block finders make no such check and return the data behind the header.
// Remapping pixels does not involve the chain.
constexpr const char *SITE = "pc\\shpclut";
constexpr int32_t BLOCK_DATA = 8;

bool isclut(int32_t type)
{
    switch (type) {
    case SHAPE_CLUT_666: case SHAPE_CLUT_BGR555: case SHAPE_CLUT_888: case SHAPE_CLUT_565:
    case SHAPE_CLUT_8888: case SHAPE_CLUT_565A: case SHAPE_CLUT_1555: case SHAPE_CLUT_1555A:
        return true;
    default:
        return false;
    }
}

const uint8_t *findblock(const ShapeHeader *shape, int32_t type)
{
    for (const ShapeHeader *b = shape; b; b = SHAPE_nextblock(b)) {
        if (SHAPE_type(b) == type)
            return b->bytes + BLOCK_DATA;
    }
    return nullptr;
}

} // namespace

const ShapeHeader *SHAPE_clut(const ShapeHeader *shape)
{
    if (!shape)
        return nullptr;
    // Only the first header is tested; when SHAPE_bits gives 0 for it, the chain is not walked.
    if (!SHAPE_bits(shape)) {
        DBG_fail(SITE, __LINE__, "SHAPE_clut - INVALID SHAPE TYPE ($%02x)\n", (unsigned)SHAPE_type(shape));
        return nullptr;
    }
    for (const ShapeHeader *b = shape; b; b = SHAPE_nextblock(b)) {
        if (isclut(SHAPE_type(b)))
            return b;
    }
    return nullptr;
}

const uint8_t *SHAPE_findblock111(const ShapeHeader *shape)
{
    return shape ? findblock(shape, SHAPE_BLOCK_111) : nullptr;
}

const uint8_t *SHAPE_findblock124(const ShapeHeader *shape)
{
    return shape ? findblock(shape, SHAPE_BLOCK_124) : nullptr;
}

void SHAPE_remappixels(uint8_t *pixels, const uint8_t *table, int32_t count)
{
    // Works in place, so a second call maps already mapped values. The table needs 256 entries
    // unless the pixels are known to stay lower.
    for (int32_t i = 0; i < count; i++)
        pixels[i] = table[pixels[i]];
}
