// Test helper: a front-end font in which every character from space to '~'
// is an 8 x 8 cell advancing 8 pixels, registered as front-end font 0, so a
// text of n characters measures 8 x n wide.
#pragma once

#include "engine/font/font.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "tests/support/font_builder.h"

#include <vector>

inline const std::vector<uint8_t> &fegridfontimage()
{
    static const std::vector<uint8_t> image = [] {
        TestFont f;
        f.flags = FONT_ENCODING16 << FONT_ENCODINGSHIFT;
        f.sheetwidth = 8;
        f.sheetheight = 8;
        f.ascent = 8;
        f.descent = 0;
        for (uint16_t c = 32; c < 127; c++)
            f.glyphs.push_back({c, 8, 8, 0, 0, 8, 0, 0});
        return testfontimage(f);
    }();
    return image;
}

// The font manager started when it is not, the draw state made, and the grid
// font registered as font 0 and selected.
inline void fegridfontuse()
{
    FM_init(5, 25, FM_PATHSOFT);
    FEDRAW_initTextState();
    FM_setFont(FM_addFont(fegridfontimage().data()));
    FEDRAW_setFont(0);
}
