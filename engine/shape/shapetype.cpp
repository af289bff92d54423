// Shape type codes: one table row per code that has any property, and the
// mappings onto it.
#include "engine/shape/shapetype.h"

#include "engine/mem/byteorder.h"

namespace {

// Answers questions about shape type codes by scanning small constant tables, so no call changes
// state or depends on an earlier one. Storage bits build on the bits looked up for a code, and the
// row stride builds on storage bits. Texture types need more than the code when its bit 7 is set,
// since the pixel data is then consulted.
struct TypeInfo {
    uint8_t code;
    uint8_t bits;
    uint8_t texture;    // texture type, 0 none
    int8_t convformat;  // -1 none
};

// Codes not listed have 0 bits and no texture type or conversion format.
constexpr TypeInfo g_types[] = {
    {121, 1, 0, -1},  {122, 4, 1, 0},   {123, 8, 2, 1},   {126, 15, 3, 2},  {120, 16, 4, 3},
    {127, 24, 5, 4},  {125, 32, 6, 5},  {109, 16, 7, 6},  {66, 15, 3, 7},   {64, 4, 1, 0},
    {65, 8, 2, 1},    {67, 24, 5, 4},   {1, 4, 1, 0},     {2, 8, 2, 1},     {3, 15, 3, 2},
    {4, 24, 5, 4},    {5, 32, 6, 5},    {6, 16, 0, -1},   {32, 15, 6, -1},  {33, 32, 4, -1},
    {68, 1, 0, -1},
    // Colour-table blocks.
    {34, 24, 0, -1},  {35, 0, 2, -1},   {36, 24, 0, -1},  {41, 16, 2, -1},  {42, 32, 4, -1},
    {44, 32, 0, -1},  {45, 15, 1, -1},  {46, 32, 0, -1},
};

// Null means the code has no row. Each caller turns that into its own default: 0 bits, texture
// type 0 or conversion format -1.
const TypeInfo *info(int32_t code)
{
    for (const TypeInfo &t : g_types) {
        if (t.code == code)
            return &t;
    }
    return nullptr;
}

struct DepthType {
    int32_t depth;
    int32_t type;
};
// Several depths may share one code: 15, 555 and 1555 all give 126.
constexpr DepthType g_depths[] = {
    {1, 121},   {4, 122},  {8, 123},   {15, 126},  {555, 126}, {1555, 126}, {16, 120},
    {565, 120}, {24, 127}, {888, 127}, {32, 125},  {8888, 125}, {4444, 109},
};

// Texture types 0..13 to type codes.
constexpr int32_t g_textures[] = {0, 122, 123, 126, 120, 127, 125, 109, 0, 0, 0, 126, 248, 253};

// Packed shapes whose first two data bytes mark a compressed texture.
struct Compressed {
    uint8_t code;
    uint8_t first, second;
    uint8_t texture;
};
constexpr Compressed g_compressed[] = {
    {131, 0x18, 0xFB, 12}, {131, 'G', 'M', 14},    {132, 'G', 'M', 15},
    {248, 0x18, 0xFB, 12}, {248, 0x1A, 0xFB, 13}, {253, 0x1A, 0xFB, 13},
};

constexpr int32_t LAST_TEXTURECODE = 253;

} // namespace

int32_t SHAPE_typebits(int32_t type)
{
    // Dropping bit 7 lets a packed code use the row of its plain one: 253 is looked up as 125 and
    // gives 32 bits.
    const TypeInfo *t = info(type & 0x7F);
    return t ? t->bits : 0;
}

int32_t SHAPE_storagebits(int32_t type)
{
    int32_t bits = SHAPE_typebits(type);
    return bits == 15 ? 16 : bits;
}

int32_t SHAPE_bits(const ShapeHeader *header)
{
    return header ? SHAPE_typebits(SHAPE_type(header)) : 0;
}

int32_t SHAPE_stride(const ShapeHeader *header)
{
    int32_t type = SHAPE_type(header);
    int32_t width = SHAPE_width(header);
    if (type == SHAPE_TYPE_8)
        return width;
    // Adding 7 rounds a partly filled last byte up: width 5 at 4 bits is 20 bits, and 27 / 8 gives
    // 3 bytes.
    return (SHAPE_storagebits(type) * width + 7) / 8;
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
    // Clearing bit 31 lets a flagged result of SHAPE_texturetype be passed straight back in:
    // 0x80000003 becomes 3, which gives code 126.
    int32_t t = texturetype & 0x7FFFFFFF;
    return t >= 0 && t < (int32_t)(sizeof g_textures / sizeof g_textures[0]) ? g_textures[t] : 0;
}

uint32_t SHAPE_texturetype(const ShapeHeader *header)
{
    if (!header)
        return 0;
    int32_t code = SHAPE_type(header);
    if (code == 0 || code > LAST_TEXTURECODE)
        return 0;
    uint32_t texture = 0;
    // With bit 7 set the table row is not used, and data matching no listed byte pair leaves the
    // texture type 0.
    if (code & 0x80) {
        const uint8_t *data = SHAPE_pixels(header);
        for (const Compressed &c : g_compressed) {
            if (c.code == code && data[0] == c.first && data[1] == c.second)
                texture = c.texture;
        }
    } else if (const TypeInfo *t = info(code)) {
        texture = t->texture;
    }
    if (SHAPE_position(header) & SHAPE_TEXTUREFLAG)
        texture |= 0x80000000u;
    return texture;
}

int32_t SHAPE_convformat(int32_t type)
{
    // Bit 7 is kept here, unlike in SHAPE_typebits, so 253 finds no row and gives -1 although 125
    // gives 5.
    const TypeInfo *t = info(type);
    return t ? t->convformat : -1;
}
