// Bilinear blend fragments: every weight set, the truncation of each
// share, and the 8-bit dispatcher through its palette.
#include "engine/gfx/blend.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Eighths of A, B, C, D, row fv, column fu.
const int WEIGHTS[8][8][4] = {
    {{8, 0, 0, 0}, {7, 1, 0, 0}, {6, 2, 0, 0}, {5, 3, 0, 0}, {4, 4, 0, 0}, {3, 5, 0, 0}, {2, 6, 0, 0}, {1, 7, 0, 0}},
    {{7, 0, 1, 0}, {6, 1, 1, 0}, {5, 2, 1, 0}, {4, 3, 1, 0}, {4, 4, 0, 0}, {3, 4, 0, 1}, {2, 5, 0, 1}, {1, 6, 0, 1}},
    {{6, 0, 2, 0}, {5, 1, 2, 0}, {4, 2, 2, 0}, {4, 2, 1, 1}, {3, 3, 1, 1}, {2, 4, 1, 1}, {2, 4, 0, 2}, {1, 5, 0, 2}},
    {{5, 0, 3, 0}, {4, 1, 3, 0}, {4, 1, 2, 1}, {3, 2, 2, 1}, {2, 2, 2, 2}, {2, 3, 1, 2}, {1, 4, 1, 2}, {1, 4, 0, 3}},
    {{4, 0, 4, 0}, {4, 0, 4, 0}, {3, 1, 3, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {1, 3, 1, 3}, {0, 4, 0, 4}},
    {{3, 0, 5, 0}, {3, 0, 4, 1}, {2, 1, 4, 1}, {2, 1, 3, 2}, {2, 2, 2, 2}, {1, 2, 2, 3}, {1, 2, 1, 4}, {0, 3, 1, 4}},
    {{2, 0, 6, 0}, {2, 0, 5, 1}, {2, 0, 4, 2}, {1, 1, 4, 2}, {1, 1, 3, 3}, {1, 1, 2, 4}, {0, 2, 2, 4}, {0, 2, 1, 5}},
    {{1, 0, 7, 0}, {1, 0, 6, 1}, {1, 0, 5, 2}, {1, 0, 4, 3}, {0, 0, 4, 4}, {0, 1, 3, 4}, {0, 1, 2, 5}, {0, 1, 1, 6}},
};

// A 2 x 2 block of 32-bit texels, rows of stride bytes.
struct Block {
    uint32_t words[4];
    static constexpr int32_t stride = 8;
};

uint32_t blend32(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t u, int32_t v)
{
    Block block = {{a, b, c, d}};
    return BLEND_bilinear32(block.words, u, v, Block::stride);
}

TEST(Blend, EveryFragmentGivesItsWeights)
{
    // 0x80 in one lane per texel: each share is exact, weight x 16.
    for (int fv = 0; fv < 8; fv++) {
        for (int fu = 0; fu < 8; fu++) {
            const int *w = WEIGHTS[fv][fu];
            uint32_t want = (uint32_t)(w[0] * 16) | (uint32_t)(w[1] * 16) << 8 | (uint32_t)(w[2] * 16) << 16 |
                            (uint32_t)(w[3] * 16) << 24;
            // The integer part and the low fraction bits play no part.
            int32_t u = 0x30000 | fu << 13 | 0x1FFF, v = 0x70000 | fv << 13 | 0x0123;
            EXPECT_EQ(blend32(0x80, 0x8000, 0x800000, 0x80000000u, u, v), want) << fu << "," << fv;
        }
    }
}

TEST(Blend, SharesAreTruncatedPerLane)
{
    const struct {
        uint32_t a, b, c, d;
        int32_t u, v;
        uint32_t want;
    } cases[] = {
        {0x12345678, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0x12345678},        // fragment 0 is A
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x8000, 0x8000, 0xFCFCFCFC}, // quarters
        {0xFFFFFFFF, 0, 0, 0, 0x2000, 0, 0xE0E0E0E0},                               // 7/8 A
        {0, 0xFFFFFFFF, 0, 0, 0x2000, 0, 0x1F1F1F1F},                               // 1/8 B
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x6000, 0x2000, 0xFCFCFCFC}, // 4 3 1 0
        {0x00FF0000, 0x000000FF, 0, 0, 0x8000, 0, 0x007F007F},                      // no lane borrows
    };
    for (const auto &c : cases)
        EXPECT_EQ(blend32(c.a, c.b, c.c, c.d, c.u, c.v), c.want) << std::hex << c.want;
}

TEST(Blend, EightBitTexelsGoThroughThePalette)
{
    uint32_t palette[256] = {};
    palette[1] = 0xFF102030;
    palette[2] = 0xFFF0E0D0;
    palette[3] = 0x80FF0000;
    palette[4] = 0x000000FF;
    BLEND_setpalette(palette);
    // A 2 x 2 block in rows of 5 bytes.
    const uint8_t texels[10] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0};
    for (int32_t f = 0; f < 64; f += 9) {
        int32_t u = (f & 7) << 13, v = (f >> 3) << 13;
        EXPECT_EQ(BLEND_bilinear8(texels, u, v, 5), blend32(palette[1], palette[2], palette[3], palette[4], u, v))
            << f;
    }
    BLEND_setpalette(nullptr);
}

} // namespace
