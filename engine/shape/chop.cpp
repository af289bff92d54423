// Shapes drawn onto a driver page that is not locked: each tile of the
// shape converted into the tile shape, uploaded into one of two driver
// textures in turn and drawn as one textured quad, so that an upload never
// waits for the quad just drawn.
#include "engine/shape/chop.h"

#include "engine/blinth/blinth.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws a shape of any size through a fixed-size tile by walking it in tile steps, left to right
// and then down. CHOP_create builds the tile and both textures or nothing at all, and CHOP_draw
// overwrites them for every piece, so their contents do not last between pieces. CHOP_free ends
// the block's life once the textures are released.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;

// Clears each handle whatever the driver answers, which suits its one caller: CHOP_create discards
// the block right afterwards.
void freetextures(ChopTextures *chop)
{
    for (uint32_t &handle : chop->texture) {
        if (handle)
            BLINTH_tfree((int32_t)handle);
        handle = 0;
    }
}

BlinthVertex corner(float x, float y, float u, float v)
{
    return {x, y, 0.0f, 1.0f, OPAQUE_WHITE, 0, u, v};
}

} // namespace

ChopTextures *CHOP_create(int32_t tilewidth, int32_t tileheight, int32_t texturetype, int32_t memflags)
{
    auto *chop = static_cast<ChopTextures *>(MEM_alloc("CHOP texes", (int32_t)sizeof(ChopTextures), memflags));
    if (!chop)
        return nullptr;
    // Zeroed handles mark textures not yet allocated, so the cleanup below can run from any stage
    // of a partial build.
    std::memset(chop, 0, sizeof *chop);
    int32_t code = TEXTURE_shapetype(texturetype);
    chop->tile = SHAPE_create(tilewidth, tileheight, SHAPE_typebits(code), memflags);
    if (chop->tile) {
        SHAPE_settype(chop->tile, code);
        for (uint32_t &handle : chop->texture)
            handle = (uint32_t)BLINTH_talloc(tilewidth, tileheight, texturetype, 0, 0);
    }
    if (!chop->tile || !chop->texture[0] || !chop->texture[1]) {
        freetextures(chop);
        MEM_free(chop->tile);
        MEM_free(chop);
        return nullptr;
    }
    return chop;
}

int32_t CHOP_draw(ChopTextures *chop, const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height)
{
    ShapeHeader *tile = chop->tile;
    ConvRow convert = SHAPE_rowconverter(shape, SHAPE_type(tile), 1);
    // Without a converter from the shape's type to the tile's, the call returns 0 before anything
    // is uploaded or drawn.
    if (!convert)
        return 0;
    int32_t sw = SHAPE_width(shape), sh = SHAPE_height(shape);
    int32_t tw = SHAPE_width(tile), th = SHAPE_height(tile);
    float sx = (float)width / (float)sw, sy = (float)height / (float)sh;
    int32_t pixelbytes = (SHAPE_bits(shape) + 7) / 8, stride = SHAPE_stride(shape), tilestride = SHAPE_stride(tile);
    const uint8_t *pixels = SHAPE_pixels(shape);
    int32_t next = 0;
    for (int32_t r0 = 0; r0 < sh; r0 += th) {
        // Clips the last row of tiles to the shape; c1 does the same for the last column.
        int32_t r1 = std::min(r0 + th, sh);
        for (int32_t c0 = 0; c0 < sw; c0 += tw) {
            int32_t c1 = std::min(c0 + tw, sw);
            for (int32_t row = r0; row < r1; row++)
                convert(SHAPE_pixels(tile) + (intptr_t)tilestride * (row - r0),
                        pixels + (intptr_t)stride * row + (intptr_t)c0 * pixelbytes, c1 - c0);
            int32_t handle = (int32_t)chop->texture[next];
            next ^= 1;
            BLINTH_tupdate(handle, SHAPE_pixels(tile), nullptr);
            BLINTH_settexture(handle);
            // An edge piece fills only part of the tile, and the rest still holds earlier pixels,
            // so the quad samples just the filled fraction. A 300-pixel-wide shape with 256-pixel
            // tiles leaves 44 pixels in its second column, giving tu = 44 / 256, about 0.17.
            float tu = (float)(c1 - c0) / (float)tw, tv = (float)(r1 - r0) / (float)th;
            // Edges are scaled from shape coordinates, not by adding up tile widths, so one
            // piece's right edge equals the next one's left edge.
            float left = c0 * sx + x, right = c1 * sx + x, top = r0 * sy + y, bottom = r1 * sy + y;
            BlinthVertex a = corner(left, top, 0, 0), b = corner(right, top, tu, 0), c = corner(right, bottom, tu, tv),
                         d = corner(left, bottom, 0, tv);
            BLINTH_drawquad(&a, &b, &c, &d);
        }
    }
    return 1;
}

// Freed textures are forgotten, so a block kept after a failure only
// tries again the ones that did not go.
int32_t CHOP_free(ChopTextures *chop)
{
    // Starts at 1 so that a block with no textures left goes straight on to being freed.
    int32_t last = 1;
    for (uint32_t &handle : chop->texture) {
        if (!handle)
            continue;
        last = BLINTH_tfree((int32_t)handle);
        if (last)
            handle = 0;
    }
    if (!last)
        return 0;
    MEM_free(chop->tile);
    MEM_free(chop);
    return 1;
}
