// The front end's fonts as the writer lays them out.
#include "tools/zantdata/fe/font_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/crc_trailer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds fonts in memory from a recipe and reads the bytes back by their offsets. latin() gives
// the recipe the tests start from, and the refusal test changes copies of it. The helpers glyph
// and pixel decode one table record and one sheet pixel without using the game's font code. The
// face is read from its path on the machine, so the tests need the DejaVu font installed there.
FontRecipe latin()
{
    FontRecipe recipe;
    recipe.file = "engfont0.ffn";
    recipe.face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    recipe.package = "fonts-dejavu-core";
    recipe.pixels = 13;
    for (uint32_t code = 32; code <= 255; code++)
        recipe.codes.push_back(code);
    return recipe;
}

struct Glyph {
    uint32_t code, width, height, x, y;
    int32_t advance;
};

// Reads record n of the glyph table, 12 bytes a record. The advance is cast to a signed byte, so
// 255 comes out as -1. The index is not checked against the glyph count; callers keep below it.
Glyph glyph(const Bytes &font, uint32_t n)
{
    const uint8_t *at = font.data() + MEM_getle(font.data() + 20, 4) + 12 * n;
    return {MEM_getle(at, 2), at[2], at[3], MEM_getle(at + 4, 2), MEM_getle(at + 6, 2), (int8_t)at[8]};
}

// The sheet's pixel at (x, y): the left one of a pair in the high nibble.
uint32_t pixel(const Bytes &font, uint32_t x, uint32_t y)
{
    const uint8_t *sheet = font.data() + MEM_getle(font.data() + 28, 4);
    // The bytes of a row, with an odd width rounded up: 13 pixels take 7 bytes.
    uint32_t stride = (MEM_getle(sheet + 4, 2) + 1) / 2;
    // The pixels follow a 16-byte sheet header. Pixel 5 of a row lies in the row's byte 2 and,
    // being odd, in the low nibble.
    uint8_t byte = sheet[16 + y * stride + x / 2];
    return (x & 1) ? (byte & 15) : (byte >> 4);
}

TEST(FontWriter, LatinFontHoldsCodes32To255InOrderOnA4BitSheet)
{
    Bytes font;
    std::string error;
    ASSERT_TRUE(FONTW_build(latin(), &font, &error)) << error;
    EXPECT_EQ(0, std::memcmp(font.data(), "FNTF", 4));
    EXPECT_TRUE(CRCW_check(font.data(), font.size()));
    EXPECT_EQ(font.size() - CRCW_TRAILER, MEM_getle(font.data() + 4, 4));
    EXPECT_EQ(200u, MEM_getle(font.data() + 8, 2));
    // Fatal, because the loop below reads 224 records.
    ASSERT_EQ(224u, MEM_getle(font.data() + 10, 2));
    EXPECT_EQ(1u, MEM_getle(font.data() + 12, 4) >> 16) << "16-bit codes";
    EXPECT_GT((int8_t)font[18], 8) << "ascent";
    const uint8_t *sheet = font.data() + MEM_getle(font.data() + 28, 4);
    EXPECT_EQ(122, sheet[0]);
    for (uint32_t n = 0; n < 224; n++) {
        Glyph g = glyph(font, n);
        EXPECT_EQ(32 + n, g.code) << "the fast case: record n holds code 32 + n";
        EXPECT_EQ(0u, g.x % 2) << "code " << g.code;
        // The box ends before x + width, so a sum equal to the sheet's width still fits.
        EXPECT_LE(g.x + g.width, MEM_getle(sheet + 4, 2));
        EXPECT_LE(g.y + g.height, MEM_getle(sheet + 6, 2));
    }
    EXPECT_EQ(0u, glyph(font, 0).width) << "a space draws nothing";
    EXPECT_GT(glyph(font, 0).advance, 0) << "but moves the pen";
    // 'l' is one upright stroke: every row of its box the same coverage,
    // about a pixel's worth, and nothing of it outside the box.
    Glyph l = glyph(font, 'l' - 32);
    // The letter is code 108, so its record is number 76.
    ASSERT_GT(l.width, 0u);
    ASSERT_GT(l.height, 8u);
    uint32_t first = 0;
    for (uint32_t x = l.x; x < l.x + l.width; x++)
        first += pixel(font, x, l.y);
    // A pixel's coverage runs from 0 to 15, and the stroke may fall across two columns, so the
    // whole row is added up: 7 and 8 would make 15.
    EXPECT_GE(first, 12u);
    for (uint32_t y = l.y; y < l.y + l.height; y++) {
        for (uint32_t x = l.x; x < l.x + l.width; x++)
            EXPECT_EQ(pixel(font, x, l.y), pixel(font, x, y)) << x << "," << y;
    }
    for (uint32_t y = l.y; y < l.y + l.height; y++)
        EXPECT_EQ(0u, pixel(font, l.x + l.width, y)) << "the column after the box";
}

TEST(FontWriter, SameRecipeSameBytes)
{
    Bytes a, b;
    std::string error;
    ASSERT_TRUE(FONTW_build(latin(), &a, &error));
    ASSERT_TRUE(FONTW_build(latin(), &b, &error));
    // The comparison takes in the trailer as well, so nothing that changes between two builds may
    // enter the file.
    EXPECT_EQ(a, b);
}

TEST(FontWriter, RefusesAMissingFaceAndCodesAbove65535)
{
    Bytes font;
    std::string error;
    FontRecipe missing = latin();
    // The copy keeps latin()'s package, which is the name the message has to give.
    missing.face = "/nonexistent/face.ttf";
    EXPECT_FALSE(FONTW_build(missing, &font, &error));
    EXPECT_NE(std::string::npos, error.find("install fonts-dejavu-core")) << error;
    FontRecipe wide = latin();
    // 0x10000 is 65536, the first code that does not fit the two bytes a record has for it.
    wide.codes.push_back(0x10000);
    EXPECT_FALSE(FONTW_build(wide, &font, &error));
    EXPECT_NE(std::string::npos, error.find("above 65535")) << error;
}

} // namespace
