// Shape type codes: the storage-bits table and the two mappings onto it.
#include "engine/shape/shapetype.h"

namespace {

// Bits per pixel by type code with bit 7 cleared; 0 where the code is no
// shape type. Colour-table block types have bits too.
constexpr int32_t typebits(int32_t code)
{
    switch (code) {
    case 1: case 64: case 122: return 4;
    case 2: case 65: case 123: return 8;
    case 3: case 45: case 66: case 126: case 32: return 15;
    case 6: case 41: case 109: case 120: return 16;
    case 4: case 34: case 36: case 67: case 127: return 24;
    case 5: case 33: case 42: case 44: case 46: case 125: return 32;
    case 68: case 121: return 1;
    default: return 0;
    }
}

struct DepthType {
    int32_t depth;
    int32_t type;
};
constexpr DepthType g_depths[] = {
    {1, 121},   {4, 122},  {8, 123},   {15, 126},  {555, 126}, {1555, 126}, {16, 120},
    {565, 120}, {24, 127}, {888, 127}, {32, 125},  {8888, 125}, {4444, 109},
};

// Texture types 0..13 to type codes.
constexpr int32_t g_textures[] = {0, 122, 123, 126, 120, 127, 125, 109, 0, 0, 0, 126, 248, 253};

} // namespace

int32_t SHAPE_typebits(int32_t type)
{
    return typebits(type & 0x7F);
}

int32_t SHAPE_bits(const ShapeHeader *header)
{
    return header ? SHAPE_typebits(header->type) : 0;
}

int32_t SHAPE_typefordepth(int32_t depth)
{
    for (const DepthType &each : g_depths) {
        if (each.depth == depth)
            return each.type;
    }
    return 0;
}

int32_t TEXTURE_shapetype(int32_t texturetype)
{
    int32_t t = texturetype & 0x7FFFFFFF;
    return t >= 0 && t < (int32_t)(sizeof g_textures / sizeof g_textures[0]) ? g_textures[t] : 0;
}
