// A FreeType library with one face, released together, for the writers that
// set text at data-build time.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

struct FtFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FtFace() = default;
    FtFace(const FtFace &) = delete;
    FtFace &operator=(const FtFace &) = delete;
    ~FtFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// The advance of a one-byte text at the face's present size, in pixels.
inline int32_t FTFACE_textWidth(FT_Face face, const std::string &text)
{
    int32_t w = 0;
    for (unsigned char c : text)
        if (!FT_Load_Char(face, c, FT_LOAD_DEFAULT))
            w += (int32_t)(face->glyph->advance.x >> 6);
    return w;
}
