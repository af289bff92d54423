// Shapes drawn onto a driver page that is not locked: tile by tile through a
// pair of small driver textures.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// The block "CHOP texes": the two driver textures the tiles alternate
// through and the tile shape rows are converted into.
struct ChopTextures {
    uint32_t texture[2];
    ShapeHeader *tile; // the tile size, of the textures' type code
};

// The tile pair of a texture type; null when it cannot be had.
ChopTextures *CHOP_create(int32_t tilewidth, int32_t tileheight, int32_t texturetype, int32_t memflags);
// Draws the shape stretched to width x height at (x, y): 1, or 0 when its
// type does not convert to the tiles' in one step.
int32_t CHOP_draw(ChopTextures *chop, const ShapeHeader *shape, int32_t x, int32_t y, int32_t width,
                  int32_t height);
// 1 when both textures went (the block with them), else 0 and it stays.
int32_t CHOP_free(ChopTextures *chop);
