// The built-in font's data image, put together from its glyphs on first use:
// header, glyph table, 12 pad bytes and a 128 x 91 sheet of 4-bit cells,
// sixteen glyphs to a band of 13 rows.
#include "engine/font/defaultfont.h"
#include "engine/font/font.h"
#include "engine/mem/byteorder.h"
#include "engine/shape/shapetype.h"

#include <cstring>

namespace {

// Lays the font out in one static buffer, with the constants here fixing each part's byte offset
// from the part before it. FONT_defaultdata runs build on the first call and hands out the same
// buffer afterwards, so the pointer stays valid and the caller must not free it. Fields that build
// does not write keep the zeros of static storage.
constexpr int32_t TABLE = FONT_HEADERSIZE;
constexpr int32_t PAD = 12;
constexpr int32_t SHEET = TABLE + FONT_DEFAULTCOUNT * (int32_t)sizeof(FontGlyph) + PAD;
constexpr int32_t SHEETWIDTH = 128, SHEETHEIGHT = 91, BAND = 13;
constexpr int32_t STRIDE = SHEETWIDTH / 2;
constexpr int32_t SIZE = SHEET + SHAPE_HEADERSIZE + STRIDE * SHEETHEIGHT;
constexpr int32_t PERBAND = SHEETWIDTH / FONT_DEFAULTCELL;
// The division rounds up so that a partly filled last band counts too; 91 rows hold seven bands of
// 13.
static_assert((FONT_DEFAULTCOUNT + PERBAND - 1) / PERBAND * BAND <= SHEETHEIGHT, "the cells fit the sheet");

alignas(4) uint8_t g_image[SIZE];
bool g_built = false;

void build()
{
    uint8_t *d = g_image;
    std::memcpy(d, "FNTF", 4);
    MEM_putle(d + 4, SIZE, 4);
    MEM_putle(d + 8, FONT_CURRENTVERSION, 2);
    MEM_putle(d + 10, FONT_DEFAULTCOUNT, 2);
    MEM_putle(d + 12, 8, 4);
    d[18] = 10; // ascent; descent and the origin offsets 0
    MEM_putle(d + 20, TABLE, 4);
    MEM_putle(d + 28, SHEET, 4);
    for (int32_t i = 0; i < FONT_DEFAULTCOUNT; i++) {
        FontGlyph g = {};
        g.code = (uint16_t)(FONT_DEFAULTFIRST + i);
        g.width = g.height = FONT_DEFAULTCELL;
        g.x = (uint16_t)(i % PERBAND * FONT_DEFAULTCELL);
        g.y = (uint16_t)(i / PERBAND * BAND);
        g.advance = FONT_DEFAULTCELL;
        g.yoffset = 1;
        std::memcpy(d + TABLE + i * (int32_t)sizeof g, &g, sizeof g);
        // Two pixels share a byte: with 8-pixel cells glyph 17 has x 8 and y 13, so its cell
        // starts 13 * 64 + 4 = 836 bytes into the pixels.
        uint8_t *cell = d + SHEET + SHAPE_HEADERSIZE + g.y * STRIDE + g.x / 2;
        // The band's rows below the cell are not written and stay 0.
        for (int32_t row = 0; row < FONT_DEFAULTCELL; row++)
            std::memcpy(cell + row * STRIDE, FONT_defaultglyphs[i] + row * FONT_DEFAULTCELL / 2,
                        FONT_DEFAULTCELL / 2);
    }
    std::memset(d + SHEET - PAD, 0xAD, PAD);
    ShapeHeader *sheet = reinterpret_cast<ShapeHeader *>(d + SHEET);
    SHAPE_setfields(sheet, {SHAPE_TYPE_4, 0, SHEETWIDTH, SHEETHEIGHT, 0, 0, 0});
    g_built = true;
}

} // namespace

const uint8_t *FONT_defaultdata(int32_t *size)
{
    if (!g_built)
        build();
    if (size)
        *size = SIZE;
    return g_image;
}
