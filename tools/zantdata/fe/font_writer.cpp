// Rasterising a font's glyphs with FreeType and laying them out in a sheet.
// Hinting and render mode are fixed, so one FreeType version writes one set
// of bytes.
#include "tools/zantdata/fe/font_writer.h"
#include "tools/zantdata/ftface.h"

#include "engine/mem/byteorder.h"
#include "engine/shape/shapeheader.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/crc_trailer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

constexpr int32_t VERSION = 200;
constexpr uint32_t FLAGS_UNICODE = 1u << 16;
constexpr size_t HEADER = 32;
constexpr size_t GLYPH = 12;
constexpr int32_t SHEET_TYPE = 122;
// A glyph record holds a width of at most 255, so a glyph that passed render() fits into one row
// of the sheet.
constexpr int32_t SHEET_WIDTH = 256;
// Pixels left free between glyphs, so a filtered texture never bleeds.
constexpr int32_t GAP = 2;
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// One character on its way from FreeType to the file: render() fills the metrics and coverage,
// place() sets x and y, and FONTW_build writes the record and packs the pixels.
struct Glyph {
    uint32_t code = 0;
    int32_t width = 0, height = 0, x = 0, y = 0;
    int32_t advance = 0, xoffset = 0, yoffset = 0;
    std::vector<uint8_t> coverage; // width x height, 0..15
};

bool fits(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Fills one glyph from the font. The size must already be set on the face, and ascent is the
// whole-pixel height of the line above the baseline.
bool render(FT_Face face, uint32_t code, int32_t ascent, Glyph *glyph, std::string *error)
{
    glyph->code = code;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
        return true; // no such character: an empty record keeps the codes contiguous
    if (FT_Load_Glyph(face, index, LOAD_FLAGS) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        *error = "character " + std::to_string(code) + " cannot be rendered";
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    glyph->width = (int32_t)bitmap.width;
    glyph->height = (int32_t)bitmap.rows;
    // FreeType gives the advance in 64ths of a pixel; adding 32 rounds to the nearest: 700 becomes
    // 11, 650 becomes 10.
    glyph->advance = (int32_t)((slot->advance.x + 32) >> 6);
    glyph->xoffset = slot->bitmap_left;
    // FreeType measures bitmap_top upwards from the baseline, the record downwards from the top of
    // the line: with ascent 20 and a top of 15 the glyph starts 5 pixels down.
    glyph->yoffset = ascent - slot->bitmap_top;
    // These are the ranges of the one-byte fields written later; a larger value would be cut off
    // there without notice.
    if (!fits(glyph->width, 0, 255) || !fits(glyph->height, 0, 255) || !fits(glyph->advance, -128, 127) ||
        !fits(glyph->xoffset, -128, 127) || !fits(glyph->yoffset, -128, 127)) {
        *error = "character " + std::to_string(code) + " is too large for a glyph record";
        return false;
    }
    glyph->coverage.resize((size_t)glyph->width * glyph->height);
    for (int32_t row = 0; row < glyph->height; row++) {
        // Rows lie pitch bytes apart, which need not equal the width.
        const uint8_t *line = bitmap.buffer + (ptrdiff_t)row * bitmap.pitch;
        // Scales 0..255 to 0..15 with rounding: 255 gives 15, 128 gives 8, and 8 or less gives 0.
        for (int32_t column = 0; column < glyph->width; column++)
            glyph->coverage[(size_t)row * glyph->width + column] = (uint8_t)((line[column] * 15 + 127) / 255);
    }
    return true;
}

// Rows of glyphs, left to right, each starting at an even x.
int32_t place(std::vector<Glyph> *glyphs, int32_t lineheight)
{
    int32_t x = 0, y = 0;
    for (Glyph &glyph : *glyphs) {
        // Missing characters and blanks such as the space take no room; their records keep
        // position 0, 0.
        if (glyph.width == 0 || glyph.height == 0)
            continue;
        if (x + glyph.width > SHEET_WIDTH) {
            x = 0;
            y += lineheight + GAP;
        }
        glyph.x = x;
        glyph.y = y;
        // Rounds up to an even x after the gap: a width of 8 moves on by 10, a width of 9 by 12.
        x += (glyph.width + GAP + 1) & ~1;
    }
    return y + lineheight;
}

} // namespace

bool FONTW_build(const FontRecipe &recipe, std::vector<uint8_t> *out, std::string *error)
{
    FtFace ft;
    if (FT_Init_FreeType(&ft.library)) {
        *error = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(ft.library, recipe.face.c_str(), recipe.index, &ft.face)) {
        *error = recipe.face + ": cannot be opened (install " + recipe.package + ")";
        return false;
    }
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(ft.face, 0, (FT_UInt)recipe.pixels)) {
        *error = recipe.face + ": no size of " + std::to_string(recipe.pixels) + " pixels";
        return false;
    }
    // Also in 64ths, but rounded up so that no part of a pixel is lost: 1217 gives 20. The
    // descender is negative below the baseline, hence the sign change.
    int32_t ascent = (int32_t)((ft.face->size->metrics.ascender + 63) >> 6);
    int32_t descent = (int32_t)((-ft.face->size->metrics.descender + 63) >> 6);
    if (!fits(ascent, 0, 127) || !fits(descent, 0, 127)) {
        *error = recipe.file + ": ascent or descent outgrows its field";
        return false;
    }
    std::vector<Glyph> glyphs;
    // Records follow the order of recipe.codes, and a character the font lacks still gets one.
    for (uint32_t code : recipe.codes) {
        if (code > 0xFFFF) {
            *error = recipe.file + ": character " + std::to_string(code) + " is above 65535";
            return false;
        }
        Glyph glyph;
        if (!render(ft.face, code, ascent, &glyph, error)) {
            *error = recipe.file + ": " + *error;
            return false;
        }
        glyphs.push_back(std::move(glyph));
    }
    int32_t lineheight = ascent + descent;
    // A glyph may reach below the font's own descent. With ascent 20 and descent 5 the line is 25,
    // but an offset of 4 and a height of 23 raise it to 27.
    for (const Glyph &glyph : glyphs)
        lineheight = std::max(lineheight, glyph.yoffset + glyph.height);
    int32_t sheetheight = place(&glyphs, lineheight);
    // The glyph count goes into two bytes of the header, so it must be checked before it is
    // narrowed.
    if (glyphs.size() > 0xFFFF || sheetheight > 0x7FFF) {
        *error = recipe.file + ": too many glyphs";
        return false;
    }

    // The header starts as zeros and only some fields are set now; the sheet offset at 28 and the
    // size at 4 follow once they are known.
    std::vector<uint8_t> data(HEADER, 0);
    std::copy_n("FNTF", 4, data.begin());
    MEM_putle(&data[8], VERSION, 2);
    MEM_putle(&data[10], (uint32_t)glyphs.size(), 2);
    MEM_putle(&data[12], FLAGS_UNICODE, 4);
    data[18] = (uint8_t)ascent;
    data[19] = (uint8_t)descent;
    MEM_putle(&data[20], (uint32_t)HEADER, 4);
    // Each record is twelve bytes, the last of them zero. The signed values pass through uint8_t,
    // so -1 is stored as 255.
    for (const Glyph &glyph : glyphs) {
        BYTEW_appendle(&data, glyph.code, 2);
        BYTEW_appendle(&data, (uint32_t)glyph.width, 1);
        BYTEW_appendle(&data, (uint32_t)glyph.height, 1);
        BYTEW_appendle(&data, (uint32_t)glyph.x, 2);
        BYTEW_appendle(&data, (uint32_t)glyph.y, 2);
        BYTEW_appendle(&data, (uint32_t)(uint8_t)glyph.advance, 1);
        BYTEW_appendle(&data, (uint32_t)(uint8_t)glyph.xoffset, 1);
        BYTEW_appendle(&data, (uint32_t)(uint8_t)glyph.yoffset, 1);
        BYTEW_appendle(&data, 0, 1);
    }
    size_t sheet = data.size();
    MEM_putle(&data[28], (uint32_t)sheet, 4);
    // Two pixels share a byte, so a row takes 128 bytes.
    int32_t stride = (SHEET_WIDTH + 1) / 2;
    data.resize(sheet + SHAPE_HEADERSIZE + (size_t)stride * sheetheight, 0);
    // Points into data, so the vector must not grow between here and the last use of header and
    // pixels; the resize above already made room for the whole sheet.
    ShapeHeader *header = reinterpret_cast<ShapeHeader *>(&data[sheet]);
    SHAPE_setfields(header, ShapeFields{SHEET_TYPE, 0, SHEET_WIDTH, sheetheight, 0, 0, 0});
    uint8_t *pixels = &data[sheet + SHAPE_HEADERSIZE];
    for (const Glyph &glyph : glyphs) {
        for (int32_t row = 0; row < glyph.height; row++) {
            for (int32_t column = 0; column < glyph.width; column++) {
                int32_t x = glyph.x + column;
                uint8_t value = glyph.coverage[(size_t)row * glyph.width + column];
                uint8_t &byte = pixels[(size_t)(glyph.y + row) * stride + x / 2];
                // The even pixel takes the high half of the byte and the odd one the low half.
                // Combining with OR relies on the sheet having been filled with zeros.
                byte |= (x & 1) ? value : (uint8_t)(value << 4);
            }
        }
    }
    // Taken before CRCW_append, so the bytes that call adds are not counted in the size.
    MEM_putle(&data[4], (uint32_t)data.size(), 4);
    CRCW_append(&data);
    *out = std::move(data);
    return true;
}

// Reads the sheet back from a finished font as opaque grey pixels. On false the outputs are left
// as they were.
bool FONTW_sheetargb(const std::vector<uint8_t> &font, int32_t *width, int32_t *height, std::vector<uint32_t> *argb)
{
    if (font.size() < HEADER + CRCW_TRAILER)
        return false;
    size_t sheet = MEM_getle(&font[28], 4);
    // The header must lie inside the data before its fields are read; only then can the size they
    // give be checked against the rest.
    if (sheet + SHAPE_HEADERSIZE > font.size())
        return false;
    ShapeFields fields = SHAPE_fields(reinterpret_cast<const ShapeHeader *>(&font[sheet]));
    int32_t stride = (fields.width + 1) / 2;
    if (fields.type != SHEET_TYPE || sheet + SHAPE_HEADERSIZE + (size_t)stride * fields.height > font.size())
        return false;
    *width = fields.width;
    *height = fields.height;
    argb->assign((size_t)fields.width * fields.height, 0);
    const uint8_t *pixels = &font[sheet + SHAPE_HEADERSIZE];
    for (int32_t y = 0; y < fields.height; y++) {
        for (int32_t x = 0; x < fields.width; x++) {
            uint8_t byte = pixels[(size_t)y * stride + x / 2];
            uint32_t index = (x & 1) ? (byte & 15) : (byte >> 4);
            // Spreads 0..15 over the full byte: 15 gives 255 and 8 gives 136.
            uint32_t grey = index * 17;
            (*argb)[(size_t)y * fields.width + x] = 0xFF000000u | grey * 0x010101u;
        }
    }
    return true;
}
