// The drawing benchmarks' font: 8 x 12 cells for the printable codes.
#pragma once

#include "engine/font/font.h"
#include "tests/support/font_builder.h"

#include <vector>

inline std::vector<uint8_t> BENCH_font()
{
    TestFont f;
    f.flags = FONT_ENCODING16 << FONT_ENCODINGSHIFT;
    f.sheetwidth = 8;
    f.sheetheight = 12;
    for (uint16_t c = 32; c < 127; c++)
        f.glyphs.push_back({c, 7, 12, 0, 0, 8, 0, 0});
    return testfontimage(f);
}
