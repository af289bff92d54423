// Test helper: small "FNTF" font images built in code, field by field, so a
// test shows its fault in a few bytes: a header, a glyph table of 12-byte
// (or older 11-byte) records and a glyph sheet as a shape block.
#pragma once

#include "engine/shape/shapeheader.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct TestGlyph {
    uint16_t code;
    uint8_t width, height;
    uint16_t x, y;
    int8_t advance, xoffset, yoffset;
};

struct TestFont {
    std::vector<TestGlyph> glyphs;
    int32_t sheetwidth = 32, sheetheight = 16;
    int32_t sheettype = SHAPE_TYPE_4;
    uint32_t flags = 0;
    int32_t version = 200;
    int8_t ascent = 10, descent = 2, xorigin = 0, yorigin = 0;
    uint8_t fill = 0xFF; // every sheet byte, unless pixels is given
    std::vector<uint8_t> pixels;
};

inline void testput(std::vector<uint8_t> &d, size_t at, uint32_t value, int32_t bytes)
{
    for (int32_t i = 0; i < bytes; i++)
        d[at + (size_t)i] = (uint8_t)(value >> (8 * i));
}

// The image: header, glyph table at 32, the sheet right after it; the size
// at offset 4 is the image's own.
inline std::vector<uint8_t> testfontimage(const TestFont &f)
{
    const size_t record = f.version < 200 ? 11 : 12;
    const size_t table = 32, sheet = table + record * f.glyphs.size();
    const bool fourbit = f.sheettype == SHAPE_TYPE_4 || f.sheettype == 1;
    const size_t stride = fourbit ? (size_t)(f.sheetwidth + 1) / 2 : (size_t)f.sheetwidth * 4;
    const size_t pixels = stride * (size_t)f.sheetheight;
    std::vector<uint8_t> d(sheet + SHAPE_HEADERSIZE + pixels, 0);
    std::memcpy(d.data(), "FNTF", 4);
    testput(d, 4, (uint32_t)d.size(), 4);
    testput(d, 8, (uint32_t)f.version, 2);
    testput(d, 10, (uint32_t)f.glyphs.size(), 2);
    testput(d, 12, f.flags, 4);
    d[16] = (uint8_t)f.xorigin;
    d[17] = (uint8_t)f.yorigin;
    d[18] = (uint8_t)f.ascent;
    d[19] = (uint8_t)f.descent;
    testput(d, 20, (uint32_t)table, 4);
    testput(d, 28, (uint32_t)sheet, 4);
    for (size_t i = 0; i < f.glyphs.size(); i++) {
        const TestGlyph &g = f.glyphs[i];
        const size_t at = table + i * record;
        testput(d, at, g.code, 2);
        d[at + 2] = g.width;
        d[at + 3] = g.height;
        testput(d, at + 4, g.x, 2);
        testput(d, at + 6, g.y, 2);
        d[at + 8] = (uint8_t)g.advance;
        d[at + 9] = (uint8_t)g.xoffset;
        d[at + 10] = (uint8_t)g.yoffset;
    }
    SHAPE_setfields(reinterpret_cast<ShapeHeader *>(d.data() + sheet),
                    {f.sheettype, 0, f.sheetwidth, f.sheetheight, 0, 0, 0});
    uint8_t *p = d.data() + sheet + SHAPE_HEADERSIZE;
    if (f.pixels.empty())
        std::memset(p, f.fill, pixels);
    else
        std::memcpy(p, f.pixels.data(), std::min(pixels, f.pixels.size()));
    return d;
}

// A glyph of w x h at sheet (x, y), advancing by its width, top at row 0.
inline TestGlyph testglyph(uint16_t code, uint8_t w, uint8_t h, uint16_t x = 0, uint16_t y = 0)
{
    return {code, w, h, x, y, (int8_t)w, 0, 0};
}
