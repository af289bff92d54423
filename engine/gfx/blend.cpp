// The 64 bilinear blend fragments and their two dispatchers. Each share of
// a texel is truncated lane by lane, so four white texels at a quarter each
// give 0xFCFCFCFC: no rounding is added, and no lane borrows from the next.
#include "engine/gfx/blend.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// Weights of A, B, C, D in eighths, row fv, column fu.
constexpr uint8_t WEIGHTS[64][4] = {
    {8, 0, 0, 0}, {7, 1, 0, 0}, {6, 2, 0, 0}, {5, 3, 0, 0}, {4, 4, 0, 0}, {3, 5, 0, 0}, {2, 6, 0, 0}, {1, 7, 0, 0},
    {7, 0, 1, 0}, {6, 1, 1, 0}, {5, 2, 1, 0}, {4, 3, 1, 0}, {4, 4, 0, 0}, {3, 4, 0, 1}, {2, 5, 0, 1}, {1, 6, 0, 1},
    {6, 0, 2, 0}, {5, 1, 2, 0}, {4, 2, 2, 0}, {4, 2, 1, 1}, {3, 3, 1, 1}, {2, 4, 1, 1}, {2, 4, 0, 2}, {1, 5, 0, 2},
    {5, 0, 3, 0}, {4, 1, 3, 0}, {4, 1, 2, 1}, {3, 2, 2, 1}, {2, 2, 2, 2}, {2, 3, 1, 2}, {1, 4, 1, 2}, {1, 4, 0, 3},
    {4, 0, 4, 0}, {4, 0, 4, 0}, {3, 1, 3, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {1, 3, 1, 3}, {0, 4, 0, 4},
    {3, 0, 5, 0}, {3, 0, 4, 1}, {2, 1, 4, 1}, {2, 1, 3, 2}, {2, 2, 2, 2}, {1, 2, 2, 3}, {1, 2, 1, 4}, {0, 3, 1, 4},
    {2, 0, 6, 0}, {2, 0, 5, 1}, {2, 0, 4, 2}, {1, 1, 4, 2}, {1, 1, 3, 3}, {1, 1, 2, 4}, {0, 2, 2, 4}, {0, 2, 1, 5},
    {1, 0, 7, 0}, {1, 0, 6, 1}, {1, 0, 5, 2}, {1, 0, 4, 3}, {0, 0, 4, 4}, {0, 1, 3, 4}, {0, 1, 2, 5}, {0, 1, 1, 6},
};

// k eighths of x in every lane at once; resolved at compile time, so a
// fragment is straight-line shifts, masks and adds.
template <int K>
constexpr uint32_t share(uint32_t x)
{
    if constexpr (K == 8)
        return x;
    else if constexpr (K == 7)
        return x - (x >> 3 & 0x1F1F1F1Fu);
    else {
        uint32_t s = 0;
        if constexpr ((K & 4) != 0)
            s += x >> 1 & 0x7F7F7F7Fu;
        if constexpr ((K & 2) != 0)
            s += x >> 2 & 0x3F3F3F3Fu;
        if constexpr ((K & 1) != 0)
            s += x >> 3 & 0x1F1F1F1Fu;
        return s;
    }
}

template <int I>
uint32_t fragment(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return share<WEIGHTS[I][0]>(a) + share<WEIGHTS[I][1]>(b) + share<WEIGHTS[I][2]>(c) + share<WEIGHTS[I][3]>(d);
}

using Fragment = uint32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t);

template <size_t... I>
constexpr std::array<Fragment, 64> fragments(std::index_sequence<I...>)
{
    return {fragment<(int)I>...};
}
constexpr std::array<Fragment, 64> FRAGMENTS = fragments(std::make_index_sequence<64>());

inline uint32_t word(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

const uint32_t *g_palette = nullptr;

} // namespace

void BLEND_setpalette(const uint32_t *palette)
{
    g_palette = palette;
}

uint32_t BLEND_mix(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return FRAGMENTS[(size_t)(index & 63)](a, b, c, d);
}

uint32_t BLEND_bilinear32(const void *texel, int32_t u, int32_t v, int32_t stride)
{
    const uint8_t *p = static_cast<const uint8_t *>(texel);
    return FRAGMENTS[(size_t)BLEND_index(u, v)](word(p), word(p + 4), word(p + stride), word(p + stride + 4));
}

uint32_t BLEND_bilinear8(const void *texel, int32_t u, int32_t v, int32_t stride)
{
    const uint8_t *p = static_cast<const uint8_t *>(texel);
    const uint32_t *pal = g_palette;
    return FRAGMENTS[(size_t)BLEND_index(u, v)](pal[p[0]], pal[p[1]], pal[p[stride]], pal[p[stride + 1]]);
}
