// Bilinear blends of the four texels around a 16.16 texture coordinate:
// 64 fragments chosen by the top three fraction bits of u and of v, each
// mixing four packed ARGB words with per-lane shifts and masks only.
#pragma once

#include <cstdint>

// A at the address, B one texel right, C one row (stride bytes) below A,
// D below B. The 8-bit form looks each index up in the palette set with
// BLEND_setpalette first.
uint32_t BLEND_bilinear32(const void *texel, int32_t u, int32_t v, int32_t stride);
uint32_t BLEND_bilinear8(const void *texel, int32_t u, int32_t v, int32_t stride);
void BLEND_setpalette(const uint32_t *palette);

// The fragment index of a coordinate: fu | fv << 3, fractions in eighths.
inline int32_t BLEND_index(int32_t u, int32_t v)
{
    return (u >> 13 & 7) | (v >> 13 & 7) << 3;
}
// Fragment index applied to four texels already widened to ARGB.
uint32_t BLEND_mix(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
