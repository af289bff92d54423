// Text into glyph quads: the pen over line feeds, tabs and spaces, the
// other-case fallback and kerning, scale, shear and offsets, the cut against
// the clip rectangle, the measure and the 16 palette colours.
#include "engine/font/font.h"

#include "tests/engine/font/fonttest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using LayoutTest = FontTest;

// Returns just the vertices that were written, four to a glyph in text order. The two out pointers
// may be null, in which case FONT_layout reports nothing through them.
std::vector<BlinthVertex> layout(const Font *f, float x, float y, const void *text, float *endx = nullptr,
                                 float *leastx = nullptr)
{
    // Room for 64 quads, so a test's text must not make more than that.
    std::vector<BlinthVertex> v(4 * 64);
    // FONT_layout returns a count of vertices, not of quads, so it can be used as the new size
    // directly.
    v.resize((size_t)FONT_layout(f, v.data(), x, y, text, endx, leastx));
    return v;
}

// Upper-case letters only, 5 wide, each at its own sheet column.
TestFont capitals()
{
    TestFont f;
    f.sheetwidth = 5 * 26;
    // Letter number i sits at column 5 * i, so a quad's u tells which letter was drawn: 'A' is 0
    // and 'V' is 105.
    for (int32_t i = 0; i < 26; i++)
        f.glyphs.push_back(testglyph((uint16_t)('A' + i), 5, 6, (uint16_t)(5 * i), 0));
    return f;
}

TEST_F(LayoutTest, LineFeedsAloneMakeNoVerticesAndReturnThePenToTheRoundedStart)
{
    // The default design has glyphs 4 wide and 6 high, an advance of 4 and a line spacing of 12;
    // many numbers below rest on these.
    Font *f = make(ascii());
    float endx = 0, leastx = 0;
    EXPECT_TRUE(layout(f, 10.6f, 3, "\n\n\n", &endx, &leastx).empty());
    EXPECT_EQ(endx, 11.0f);
    // The smallest x keeps the unrounded start, although the pen has gone back to 11.
    EXPECT_EQ(leastx, 10.6f);
    // The next line starts at the rounded x, one spacing further down.
    std::vector<BlinthVertex> v = layout(f, 10.6f, 3, "!\n!");
    ASSERT_EQ(v.size(), 8u);
    // Rounding happens at the line feed and not at the start, so the first line keeps its
    // fraction.
    EXPECT_EQ(v[0].x, 10.6f);
    EXPECT_EQ(v[4].x, 11.0f);
    EXPECT_EQ(v[4].y - v[0].y, 12.0f);
}

TEST_F(LayoutTest, AQuadIsTheGlyphAtThePenWithTheFontsCornersAndDepth)
{
    TestFont design = ascii();
    // In order: code, width 3, height 5, sheet column 7 and row 2, advance 6, then offsets of 1
    // right and 2 down from the pen.
    design.glyphs['!' - 32] = {'!', 3, 5, 7, 2, 6, 1, 2};
    Font *f = make(design);
    const uint32_t corners[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    // The four corner attributes must be consecutive and run clockwise from the top left, the same
    // order as a quad's vertices.
    for (int32_t i = 0; i < 4; i++)
        FONT_setattr(f, FONT_ATTR_TOPLEFT + i, (int32_t)corners[i]);
    FONT_setattrf(f, FONT_ATTR_Z, 0.25f);
    FONT_setattrf(f, FONT_ATTR_W, 0.5f);
    FONT_setattrf(f, FONT_ATTR_XOFFSET, 100);
    FONT_setattrf(f, FONT_ATTR_YOFFSET, 200);
    FONT_setattrf(f, FONT_ATTR_UOFFSET, 0.5f);
    FONT_setattrf(f, FONT_ATTR_VOFFSET, 0.25f);
    float endx = 0;
    std::vector<BlinthVertex> v = layout(f, 10, 20, "!!", &endx);
    ASSERT_EQ(v.size(), 8u);
    // The left edge is pen 10 + glyph offset 1 + font offset 100 = 111, and the top is 20 + 2 +
    // 200 = 222. Width 3 and height 5 give the far edges, and u and v are the sheet position plus
    // 0.5 and 0.25.
    const float want[4][4] = {{111, 222, 7.5f, 2.25f}, {114, 222, 10.5f, 2.25f}, {114, 227, 10.5f, 7.25f},
                              {111, 227, 7.5f, 7.25f}};
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_EQ(v[i].y, want[i][1]) << i;
        EXPECT_EQ(v[i].u, want[i][2]) << i;
        EXPECT_EQ(v[i].v, want[i][3]) << i;
        EXPECT_EQ(v[i].colour, corners[i]) << i;
        EXPECT_EQ(v[i].second, 0u);
        EXPECT_EQ(v[i].z, 0.25f);
        EXPECT_EQ(v[i].w, 0.5f);
    }
    EXPECT_EQ(v[4].x, 117.0f) << "the advance moves the pen, not the width";
    // Two advances of 6 from 10 give 22, without the font's offset of 100.
    EXPECT_EQ(endx, 22.0f) << "the pen itself takes no offset";
}

TEST_F(LayoutTest, ScaleAndOriginOffsetsMultiply)
{
    TestFont design = ascii();
    design.xorigin = 3;
    design.yorigin = -1;
    Font *f = make(design);
    FONT_setattrf(f, FONT_ATTR_XSCALE, 2);
    FONT_setattrf(f, FONT_ATTR_YSCALE, 3);
    // The origin is scaled with everything else: 3 * 2 = 6 across and -1 * 3 = -3 down. The second
    // glyph follows one scaled advance later, at 6 + 4 * 2 = 14.
    std::vector<BlinthVertex> v = layout(f, 0, 0, "!!\n!");
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].x, 6.0f);
    EXPECT_EQ(v[0].y, -3.0f);
    EXPECT_EQ(v[1].x - v[0].x, 8.0f);
    EXPECT_EQ(v[2].y - v[1].y, 18.0f);
    EXPECT_EQ(v[4].x, 14.0f);
    EXPECT_EQ(v[8].x, 0.0f) << "a line feed returns to the start without the origin offset";
    // The y origin stays in force after a line feed while the x origin does not, so the new line
    // is at -3 + 36 = 33.
    EXPECT_EQ(v[8].y, -3.0f + 12 * 3);
    EXPECT_EQ(v[2].u, v[1].u) << "texture coordinates stay in sheet pixels";
}

// Shear 0.5 on a glyph whose top is 8 pixels above the baseline moves its
// top edge 4 right; a part below the baseline leans left.
TEST_F(LayoutTest, ShearPivotsOnTheCapitalsBaseline)
{
    TestFont design;
    // 'A' covers rows 0 to 10 and sets the ascent. 'B' starts 2 down and also ends on row 10,
    // while 'g' covers rows 2 to 12 and so hangs 2 rows below the baseline.
    design.glyphs = {{'A', 4, 10, 0, 0, 4, 0, 0}, {'B', 4, 8, 4, 0, 4, 0, 2}, {'g', 4, 10, 8, 0, 4, 0, 2}};
    Font *f = make(design);
    ASSERT_EQ(f->ascent, 10);
    FONT_setattrf(f, FONT_ATTR_SHEAR, 0.5f);
    std::vector<BlinthVertex> b = layout(f, 0, 0, "B");
    ASSERT_EQ(b.size(), 4u);
    // The top of 'B' is 8 rows above the baseline and moves 8 * 0.5 = 4; its bottom edge is on the
    // baseline and stays put.
    EXPECT_EQ(b[0].x, 4.0f);
    EXPECT_EQ(b[1].x, 8.0f);
    EXPECT_EQ(b[2].x, 4.0f);
    EXPECT_EQ(b[3].x, 0.0f);
    std::vector<BlinthVertex> g = layout(f, 0, 0, "g");
    EXPECT_EQ(g[0].x, 4.0f);
    // The shift has a sign: 2 rows below the baseline give 2 * 0.5 = 1 to the left, on both lower
    // corners.
    EXPECT_EQ(g[3].x, -1.0f) << "two rows below the baseline";
    EXPECT_EQ(g[2].x, 3.0f);
}

TEST_F(LayoutTest, TabsMoveToTheNextStopStrictlyRight)
{
    Font *f = make(ascii());
    const int32_t stops[] = {100, 200};
    struct Case {
        float x;
        float glyphx;
    };
    // A pen exactly on stop 100 goes on to 200, and one past the last stop stays where it is.
    // Stops are absolute x positions: from 99.5 the tab moves only to 100, not 100 further on.
    for (const Case c : {Case{100, 200}, Case{250, 250}, Case{99.5f, 100}, Case{0, 100}}) {
        FONT_settabs(f, 2, stops);
        std::vector<BlinthVertex> v = layout(f, c.x, 0, "\t!");
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].x, c.glyphx) << c.x;
    }
    FONT_settabs(f, 0, nullptr);
    EXPECT_EQ(layout(f, 10, 0, "\t!")[0].x, 14.0f) << "without stops a tab is a space";
    // The escape ends at '!', which is no hexadecimal digit, so the text is code 1 followed by
    // '!'.
    EXPECT_EQ(layout(f, 10, 0, "\x01!")[0].x, 14.0f) << "so is any other control code";
}

TEST_F(LayoutTest, ASpaceIsAQuadOnlyOverAVisibleBackground)
{
    Font *f = make(ascii());
    std::vector<BlinthVertex> v = layout(f, 0, 0, " !");
    // Only '!' gives vertices here; the space just moves the pen by its advance of 4.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 4.0f);
    // An alpha of 1 already counts as visible, so any non-zero alpha makes spaces draw.
    FONT_setattr(f, FONT_ATTR_BACKGROUND, 0x01000000);
    v = layout(f, 0, 0, " !");
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].u, 0.0f) << "the glyph of the space";
    EXPECT_EQ(v[4].x, 4.0f);

    // A font without a space glyph moves nothing for a space.
    TestFont design = capitals();
    // The advance of a space comes from its glyph, so with neither glyph nor other case there is
    // nothing to move by.
    Font *g = make(design);
    EXPECT_EQ(layout(g, 0, 0, " A")[0].x, 0.0f);
}

// 'a' in an upper-case font draws 'A', and the next character is kerned
// against 'A'; a code with no other case is skipped without moving the pen.
TEST_F(LayoutTest, OtherCaseStandsInAndKernsAsItself)
{
    Font *f = make(capitals());
    FontKernPair kern[] = {{'A', 'V', -3, {}}};
    // The size passed is in bytes, not in pairs.
    FONT_setkerning(f, kern, sizeof kern);
    // The kerning list names only 'A' and 'V', so the lower-case text can match the upper-case one
    // only if the substituted code is used for the pair lookup.
    std::vector<BlinthVertex> lower = layout(f, 0, 0, "av"), upper = layout(f, 0, 0, "AV");
    ASSERT_EQ(lower.size(), 8u);
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(lower[i].x, upper[i].x) << i;
        EXPECT_EQ(lower[i].u, upper[i].u) << i;
    }
    EXPECT_EQ(lower[4].x, 2.0f) << "5 advance, -3 kerning";
    // '#' makes no quad and no movement but still breaks the pair: 'V' lands a full advance of 5
    // after 'A', without the -3.
    std::vector<BlinthVertex> skipped = layout(f, 0, 0, "A#V");
    ASSERT_EQ(skipped.size(), 8u);
    EXPECT_EQ(skipped[4].x, 5.0f) << "after a code without a case the previous code is 0";
    // Switching the attribute off ignores the list without removing it from the font.
    FONT_setattr(f, FONT_ATTR_KERN, 0);
    EXPECT_EQ(layout(f, 0, 0, "AV")[4].x, 5.0f);
}

TEST_F(LayoutTest, AccentedLettersFallBackToTheirOtherCase)
{
    struct Case {
        uint16_t has;
        uint8_t asked;
    };
    // Tried in both directions: upper case standing in for lower, and lower for upper.
    for (const Case c : {Case{0xC9, 0xE9}, Case{0xE9, 0xC9}}) {
        TestFont design;
        design.glyphs = {testglyph('!', 4, 6, 0, 0), {c.has, 4, 6, 4, 0, 4, 0, 0}};
        Font *f = make(design);
        // Where char is signed this code is negative, so the layout has to read the text as
        // unsigned bytes to find 0xE9 or 0xC9.
        const char text[] = {'!', (char)c.asked, '!', 0};
        std::vector<BlinthVertex> v = layout(f, 0, 0, text);
        ASSERT_EQ(v.size(), 12u) << c.asked;
        EXPECT_EQ(v[4].u, 4.0f) << c.asked;
        EXPECT_EQ(v[8].x, 8.0f);
    }
    // 0xD7 and 0xF7 are the multiplication and division signs, lying among the letters without
    // being any. 0xDF and 0xFF are letters whose capitals are outside Latin-1, 0x31 is a digit,
    // and 0x100 is past the single-byte range.
    for (uint32_t none : {0xD7u, 0xF7u, 0xDFu, 0xFFu, 0x31u, 0x100u})
        EXPECT_EQ(FONT_othercase(none), 0u) << none;
}

TEST_F(LayoutTest, WideEncodingReadsSixteenBitCodes)
{
    TestFont design;
    // Bit 16 of the flags switches the text from bytes to 16-bit codes.
    design.flags = 1u << 16;
    design.glyphs = {testglyph('!', 4, 6, 0, 0), testglyph(0x3042, 4, 6, 4, 0)};
    Font *f = make(design);
    // The end mark is a whole 16-bit zero. '!' stored in 16 bits has a zero byte of its own, at
    // which a byte reader would stop early.
    const uint16_t text[] = {0x3042, '!', 0x3042, 0};
    std::vector<BlinthVertex> v = layout(f, 0, 0, text);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].u, 4.0f);
    EXPECT_EQ(v[4].u, 0.0f);
    // The length is in characters, not bytes, and leaves out the end mark.
    EXPECT_EQ(FONT_length(f, text), 3);
}

// A glyph found by search when the table is not the run from 32.
TEST_F(LayoutTest, GlyphsAreFoundOutsideTheFastCase)
{
    TestFont design;
    // The codes have gaps and do not start at 32, so a glyph's place cannot be computed from its
    // code.
    for (uint16_t code : {33, 40, 41, 90, 200, 300})
        design.glyphs.push_back(testglyph(code, 1, 1, (uint16_t)(code % 32), 0));
    Font *f = make(design);
    for (uint16_t code : {33, 40, 41, 90, 200, 300}) {
        const FontGlyph *g = FONT_findglyph(f, code);
        ASSERT_NE(g, nullptr) << code;
        EXPECT_EQ(g->code, code);
    }
    // These lie below the first code, in the gaps and past the last. 0x10000 + 33 would wrongly
    // find 33 if the code were cut to 16 bits before comparing.
    for (uint32_t code : {0u, 32u, 34u, 91u, 301u, 0x10000u + 33})
        EXPECT_EQ(FONT_findglyph(f, code), nullptr) << code;
}

// A quad from (x0, y0) to (x1, y1) over sheet (0, 0) to (10, 10).
void quad(BlinthVertex *q, float x0, float y0, float x1, float y1)
{
    // The fields run x, y, z, w, two colours, u, v, and the corners go clockwise from the top left
    // as the layout makes them.
    q[0] = {x0, y0, 0, 1, 0, 0, 0, 0};
    q[1] = {x1, y0, 0, 1, 0, 0, 10, 0};
    q[2] = {x1, y1, 0, 1, 0, 0, 10, 10};
    q[3] = {x0, y1, 0, 1, 0, 0, 0, 10};
}

TEST_F(LayoutTest, ClipQuadsKeepsCutsAndDrops)
{
    Font *f = make(ascii());
    FONT_setclip(f, 0, 0, 100, 100);
    struct Case {
        const char *name;
        float x0, y0;
        int32_t indices;
        float corners[4][4]; // x, y, u, v after the cut
    };
    // Each quad is 10 x 10 over 10 x 10 sheet pixels, so every pixel cut off moves the texture
    // coordinate by one: at x = -5 the left edge becomes 0 and its u becomes 5. A quad that merely
    // touches an edge from outside, such as -10 to 0, has no area left and is dropped.
    const Case cases[] = {
        {"inside", 40, 40, 4, {{40, 40, 0, 0}, {50, 40, 10, 0}, {50, 50, 10, 10}, {40, 50, 0, 10}}},
        {"touching the corner", 0, 0, 4, {{0, 0, 0, 0}, {10, 0, 10, 0}, {10, 10, 10, 10}, {0, 10, 0, 10}}},
        {"left", -5, 40, 4, {{0, 40, 5, 0}, {5, 40, 10, 0}, {5, 50, 10, 10}, {0, 50, 5, 10}}},
        {"right", 95, 40, 4, {{95, 40, 0, 0}, {100, 40, 5, 0}, {100, 50, 5, 10}, {95, 50, 0, 10}}},
        {"top", 40, -4, 4, {{40, 0, 0, 4}, {50, 0, 10, 4}, {50, 6, 10, 10}, {40, 6, 0, 10}}},
        {"bottom", 40, 96, 4, {{40, 96, 0, 0}, {50, 96, 10, 0}, {50, 100, 10, 4}, {40, 100, 0, 4}}},
        {"top left", -2, -8, 4, {{0, 0, 2, 8}, {8, 0, 10, 8}, {8, 2, 10, 10}, {0, 2, 2, 10}}},
        {"outside left", -10, 40, 0, {}},
        {"outside right", 100, 40, 0, {}},
        {"outside above", 40, -10, 0, {}},
        {"outside below", 40, 100, 0, {}},
    };
    for (const Case &c : cases) {
        BlinthVertex v[4];
        quad(v, c.x0, c.y0, c.x0 + 10, c.y0 + 10);
        // Seeded with a value no kept corner can have, so an index that was not written is
        // noticed.
        uint32_t indices[4] = {9, 9, 9, 9};
        // The result counts indices, 4 for a kept quad and 0 for a dropped one, and the cut is
        // made in the vertices themselves.
        ASSERT_EQ(FONT_clipquads(f, v, indices, 4), c.indices) << c.name;
        if (c.indices == 0)
            continue;
        for (int32_t i = 0; i < 4; i++) {
            EXPECT_EQ(indices[i], (uint32_t)i) << c.name;
            EXPECT_FLOAT_EQ(v[i].x, c.corners[i][0]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].y, c.corners[i][1]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].u, c.corners[i][2]) << c.name << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].v, c.corners[i][3]) << c.name << " corner " << i;
        }
    }
    // The indices count only what is kept, in the text's order.
    BlinthVertex v[12];
    // This quad lies wholly left of the clip, yet its vertices keep their place in the array. The
    // kept quads are therefore reached through indices 4 to 11.
    quad(v, -20, 0, -10, 10);
    quad(v + 4, 10, 10, 20, 20);
    quad(v + 8, 30, 30, 40, 40);
    uint32_t indices[12];
    ASSERT_EQ(FONT_clipquads(f, v, indices, 12), 8);
    EXPECT_EQ(indices[0], 4u);
    EXPECT_EQ(indices[7], 11u);
    // With the attribute off, even the quad at -20 comes back, although the clip rectangle is
    // still set.
    FONT_setattr(f, FONT_ATTR_CLIP, 0);
    EXPECT_EQ(FONT_clipquads(f, v, indices, 12), 12) << "without clipping every quad is kept";
}

TEST_F(LayoutTest, MeasureGivesTheGlyphsBoxAndThePensReach)
{
    TestFont design = ascii();
    // The glyph is 3 wide but advances 4, and starts 2 below the pen, so box and pen reach differ
    // in every case that draws it.
    design.glyphs['!' - 32] = {'!', 3, 5, 0, 0, 4, 0, 2};
    Font *f = make(design);
    const int32_t live = recorder().live;
    struct Case {
        const char *text;
        float x, y, width, height;
    };
    // Width is the farther of the last glyph's edge and the pen: for two glyphs 4 + 3 = 7 against
    // 8. Over two lines the box runs from row 2 to 12 + 2 + 5 = 19, a height of 17.
    const Case cases[] = {
        {"", 0, 0, 0, 0},
        {"!", 0, 2, 4, 5},        // the pen's advance past the glyph counts
        {"!!", 0, 2, 8, 5},
        {"! !", 0, 2, 12, 5},
        {"\n", 0, 0, 0, 0},       // a control code and no glyph
        {"!\n!", 0, 2, 4, 17},    // two lines
        {"\x7F\x7F", 0, 0, 0, 0}, // no glyph, no control code
    };
    for (const Case &c : cases) {
        // The -1 shows that all four results are written even for empty text, as zeros.
        float r[4] = {-1, -1, -1, -1};
        FONT_measure(f, c.text, &r[0], &r[1], &r[2], &r[3]);
        EXPECT_EQ(r[0], c.x) << c.text;
        EXPECT_EQ(r[1], c.y) << c.text;
        EXPECT_EQ(r[2], c.width) << c.text;
        EXPECT_EQ(r[3], c.height) << c.text;
    }
    float w = 0;
    // Results that are not wanted may be null. Two spaces and the glyph advance 4 each, making 12.
    FONT_measure(f, "  !", nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 12.0f) << "leading spaces count from the start";
    EXPECT_EQ(recorder().live, live) << "the measure keeps nothing";
}

struct PaletteCase {
    const char *name;
    // 0 means two colours, 2 three and 4 four; with both bits set the three-colour form is used
    // and the fourth colour is ignored.
    uint32_t flags;
    uint32_t foreground, background, third, fourth;
    // Three-colour palettes fill entries 0 to 13 and leave the last two at zero. Entry 0 is the
    // background, 1 the third colour and 9 the foreground, with blends between them.
    uint32_t want[16];
};

TEST_F(LayoutTest, PaletteOfTwoThreeAndFourColours)
{
    // Two colours move in fifteenths, fractions dropped: alpha 0x80 to 0xFF gives 128 + 127 / 15 =
    // 136 (0x88) at entry 1. Four colours reach the fourth colour at entry 8 in eighths and the
    // foreground at 15 in sevenths. A clear background lends no colour of its own: two-colour
    // entries keep the foreground's channels under a rising alpha, while the three- and
    // four-colour forms fade towards zero in every channel.
    const PaletteCase cases[] = {
        {"two, clear background",
         0,
         0xFF2040FF,
         0x00FFFFFF,
         0,
         0,
         {0x002040FF, 0x112040FF, 0x222040FF, 0x332040FF, 0x442040FF, 0x552040FF, 0x662040FF, 0x772040FF, 0x882040FF,
          0x992040FF, 0xAA2040FF, 0xBB2040FF, 0xCC2040FF, 0xDD2040FF, 0xEE2040FF, 0xFF2040FF}},
        {"two, half background",
         0,
         0xFFFFFFFF,
         0x80000000,
         0,
         0,
         {0x80000000, 0x88111111, 0x90222222, 0x99333333, 0xA1444444, 0xAA555555, 0xB2666666, 0xBB777777, 0xC3888888,
          0xCC999999, 0xD4AAAAAA, 0xDDBBBBBB, 0xE5CCCCCC, 0xEEDDDDDD, 0xF6EEEEEE, 0xFFFFFFFF}},
        {"three, clear background",
         2,
         0xFFFF0000,
         0x00FFFFFF,
         0xFF00FF00,
         0,
         {0x00000000, 0xFF00FF00, 0xBF00BF00, 0x7F007F00, 0x3F003F00, 0x33330000, 0x66660000, 0x99990000, 0xCCCC0000,
          0xFFFF0000, 0xFFCC3300, 0xFF996600, 0xFF669900, 0xFF33CC00, 0x00000000, 0x00000000}},
        {"three wins over four, solid background",
         6,
         0xFFFF0000,
         0xFF0000FF,
         0xFF00FF00,
         0xFF777777,
         {0xFF0000FF, 0xFF00FF00, 0xFF00BF3F, 0xFF007F7F, 0xFF003FBF, 0xFF3300CC, 0xFF660099, 0xFF990066, 0xFFCC0033,
          0xFFFF0000, 0xFFCC3300, 0xFF996600, 0xFF669900, 0xFF33CC00, 0x00000000, 0x00000000}},
        {"four, clear background",
         4,
         0xFFFFFFFF,
         0x00123456,
         0,
         0xFF000000,
         {0x00000000, 0x1F000000, 0x3F000000, 0x5F000000, 0x7F000000, 0x9F000000, 0xBF000000, 0xDF000000, 0xFF000000,
          0xFF242424, 0xFF484848, 0xFF6D6D6D, 0xFF919191, 0xFFB6B6B6, 0xFFDADADA, 0xFFFFFFFF}},
        {"four, translucent background",
         4,
         0xFFFFFFFF,
         0xC0404040,
         0,
         0xFF000000,
         {0xC0404040, 0xC7383838, 0xCF303030, 0xD7282828, 0xDF202020, 0xE7181818, 0xEF101010, 0xF7080808, 0xFF000000,
          0xFF242424, 0xFF484848, 0xFF6D6D6D, 0xFF919191, 0xFFB6B6B6, 0xFFDADADA, 0xFFFFFFFF}},
    };
    for (const PaletteCase &c : cases) {
        // The colour count is part of the font's image, so each case needs a font of its own; the
        // colours are attributes set afterwards.
        TestFont design = ascii(2);
        design.flags = c.flags;
        Font *f = make(design);
        // Colours pass through the signed attribute call and must keep their bit pattern,
        // including a set top bit.
        FONT_setattr(f, FONT_ATTR_FOREGROUND, (int32_t)c.foreground);
        FONT_setattr(f, FONT_ATTR_BACKGROUND, (int32_t)c.background);
        FONT_setattr(f, FONT_ATTR_THIRD, (int32_t)c.third);
        FONT_setattr(f, FONT_ATTR_FOURTH, (int32_t)c.fourth);
        uint32_t palette[16];
        FONT_palette(f, palette);
        for (int32_t i = 0; i < 16; i++)
            EXPECT_EQ(palette[i], c.want[i]) << c.name << " entry " << i;
    }
}

} // namespace
