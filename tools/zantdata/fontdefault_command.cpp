// Rasterising the built-in font: each code's glyph rendered, fully hinted, with FreeType's
// anti-aliasing at a size whose capitals and descenders fill the 8-row cell,
// set on a common baseline, its coverage kept as 16 levels.
#include "tools/zantdata/fontdefault_command.h"

#include "engine/font/defaultfont.h"
#include "tools/zantdata/cli.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t PIXELSIZE = 8;
constexpr int32_t BASELINE = 6; // rows of the cell above the baseline

// Codes 127 to 142 as the Windows Latin code page has them; 0 draws nothing.
constexpr uint32_t HIGHCODES[] = {0,      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
                                  0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D};

uint32_t unicode(int32_t code)
{
    return code < 127 ? (uint32_t)code : HIGHCODES[code - 127];
}

// One cell, 4 bits a pixel, the left pixel in the high nibble.
void render(FT_Face face, uint32_t character, uint8_t cell[FONT_DEFAULTCELL * FONT_DEFAULTCELL / 2])
{
    for (int32_t i = 0; i < FONT_DEFAULTCELL * FONT_DEFAULTCELL / 2; i++)
        cell[i] = 0;
    if (character == 0 || FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    // Centred in the cell by its advance, its top where the face puts it.
    const int32_t left = (FONT_DEFAULTCELL - (int32_t)(slot->advance.x >> 6)) / 2 + slot->bitmap_left;
    const int32_t top = BASELINE - slot->bitmap_top;
    for (int32_t r = 0; r < (int32_t)bitmap.rows; r++) {
        for (int32_t c = 0; c < (int32_t)bitmap.width; c++) {
            int32_t x = left + c, y = top + r;
            if (x < 0 || y < 0 || x >= FONT_DEFAULTCELL || y >= FONT_DEFAULTCELL)
                continue;
            uint32_t level = (bitmap.buffer[r * bitmap.pitch + c] * 15u + 127u) / 255u;
            uint8_t &byte = cell[y * FONT_DEFAULTCELL / 2 + x / 2];
            byte |= (uint8_t)(x & 1 ? level : level << 4);
        }
    }
}

} // namespace

std::string FONTDEFAULT_facepath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}

bool FONTDEFAULT_source(const std::string &facepath, std::string *text, std::string *error)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType cannot start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, facepath.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, PIXELSIZE) != 0) {
        FT_Done_FreeType(library);
        *error = "cannot read the face " + facepath;
        return false;
    }
    std::string out = "// Written by \"zantdata font-default\" from DejaVu Sans Mono; do not edit.\n"
                      "#include \"engine/font/defaultfont.h\"\n\n"
                      "const uint8_t FONT_defaultglyphs[FONT_DEFAULTCOUNT][FONT_DEFAULTCELL * FONT_DEFAULTCELL / 2] = {\n";
    char line[256];
    for (int32_t i = 0; i < FONT_DEFAULTCOUNT; i++) {
        uint8_t cell[FONT_DEFAULTCELL * FONT_DEFAULTCELL / 2];
        int32_t code = FONT_DEFAULTFIRST + i;
        render(face, unicode(code), cell);
        std::snprintf(line, sizeof line, "    // %d\n    {", code);
        out += line;
        for (int32_t b = 0; b < (int32_t)sizeof cell; b++) {
            std::snprintf(line, sizeof line, "%s0x%02X", b == 0 ? "" : b % 16 == 0 ? ",\n     " : ", ", cell[b]);
            out += line;
        }
        out += "},\n";
    }
    out += "};\n";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    *text = out;
    return true;
}

int FONTDEFAULT_command(int argc, char **argv)
{
    if (argc < 1 || argc > 2) {
        std::fputs("usage: zantdata font-default OUT.cpp [FACE.ttf]\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string text, error;
    if (!FONTDEFAULT_source(argc == 2 ? argv[1] : FONTDEFAULT_facepath(), &text, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(argv[0], std::vector<uint8_t>(text.begin(), text.end())))
        return ZDCLI_failed(std::string("cannot write ") + argv[0]);
    return ZDCLI_DONE;
}
