// The textured span mappers: one row of an affinely mapped texture in each
// of eight drawing modes, for 8-bit surfaces, 15/16-bit surfaces and 8-bit
// textures on 16-bit surfaces, over one shared span state.
#pragma once

#include <cstdint>

// u and v (16.16) at the first pixel, the pixel's address and the pixels.
using SpanMapper = void (*)(int32_t u, int32_t v, uint8_t *destination, int32_t count);

constexpr int32_t LINMAP_MODES = 8;
constexpr int32_t LINMAP_MAPPERS = 3 * LINMAP_MODES;
// The longest span the 8-on-16 mappers take.
constexpr int32_t LINMAP_MAXSPAN = 8192;

// What every mapper reads: the per-pixel steps, the texture's pixels and
// row-offset table (entry v = v x stride bytes, looked up at (v + rowoffset)
// >> 16), its size in texels (coordinates past it are held at its edge) and
// the 8-on-16 mappers' colour table (5:6:5 low, alpha in the top byte).
struct LinmapState {
    int32_t du, dv;
    const uint8_t *texture;
    const int32_t *rows;
    int32_t rowoffset;
    int32_t width, height, stride;
    const uint32_t *clut16;
};
LinmapState *LINMAP_state();

// Entry mode of the 8-bit surface mappers, 8 + mode of the 16-bit ones,
// 16 + mode of the 8-on-16 ones; null outside the table.
SpanMapper LINMAP_mapper(int32_t index);

// The 8-on-16 mappers of modes 0 and 4, and their transparent twin: a count
// outside 1..8192 is reported through the abort handler and draws nothing.
void linmapuv8_16(int32_t u, int32_t v, uint8_t *destination, int32_t count);
void linmapuv8_16t(int32_t u, int32_t v, uint8_t *destination, int32_t count);
