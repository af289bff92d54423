// Front-end fonts ("*.ffn"): "FNTF" font data rasterised from an outline
// font with FreeType at build time, with the CRC trailer the install loader
// checks.
//
// Layout (little-endian): +0 "FNTF", +4 u32 size of the data, +8 u16 version
// 200, +10 u16 glyph count, +12 u32 flags (bits 16-17: 1, 16-bit codes), +16
// i8 x origin, +17 i8 y origin, +18 i8 ascent, +19 i8 descent, +20 u32 glyph
// table offset, +24 reserved, +28 u32 glyph sheet offset. Glyph records of 12
// bytes sorted by code: u16 code, u8 width, u8 height, u16 sheet x, u16 sheet
// y, i8 advance, i8 x offset, i8 y offset from the line top, pad. The sheet
// is a shape block of type 122: 4-bit coverage, index 15 the foreground, the
// left pixel of a pair in the high nibble; every glyph starts at an even x.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FontRecipe {
    std::string file;    // "engfont0.ffn"
    std::string face;    // the outline font's path
    std::string package; // the Debian package that installs it
    int32_t index = 0;   // the face inside a collection
    int32_t pixels = 0;  // the em size in pixels
    std::vector<uint32_t> codes; // ascending, no repeats
};

// The font file's bytes (trailer included); false with a reason when the
// face cannot be opened (naming the package), a code is above 65535, or a
// glyph's metrics outgrow their fields.
bool FONTW_build(const FontRecipe &recipe, std::vector<uint8_t> *out, std::string *error);

// The sheet as a picture: index 15 white, 0 black (for the preview).
bool FONTW_sheetargb(const std::vector<uint8_t> &font, int32_t *width, int32_t *height, std::vector<uint32_t> *argb);
