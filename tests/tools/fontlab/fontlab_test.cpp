// fontlab's drawings against their goldens: the built-in font and a
// four-colour font over the same glyphs, plain, two lines with a tab,
// sheared, scaled, clipped through a glyph and in two and four colours;
// the software driver at 8, 16 and 32 bits (exact) and the textured driver
// through refz at 16 and 32 bits (a step of 1 per channel allowed). Also
// the measure, the kerning file and the refusal of short data.
#include "tools/fontlab/fontdraw.h"

#include "engine/font/font.h"
#include "engine/mem/heap.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws nine fontlab texts on six targets, each a driver at one bit depth, and holds every picture
// to its own stored golden, 54 in all. drawings() builds the options without a driver, and the
// golden test copies them and fills in textured and bits from its Target. The name ends both the
// golden's name and the test's, and textured picks the driver and the allowed step. The later
// tests call the measure, the kerning parser and the refusals without goldens.
struct Target {
    const char *name;
    bool textured;
    int32_t bits;
};

// The built-in font's image with the four-colour flag set.
std::vector<uint8_t> fourcolourfont()
{
    int32_t size = 0;
    const uint8_t *d = FONT_defaultdata(&size);
    // A copy, since the font's own data is const and must stay two-colour for the other drawings.
    std::vector<uint8_t> out(d, d + size);
    out[12] |= 4;
    return out;
}

struct Drawing {
    const char *name;
    FontLabOptions options;
};

std::vector<Drawing> drawings()
{
    std::vector<Drawing> out;
    // change edits default options after the text is set, so each entry states just what differs
    // from a plain drawing.
    auto add = [&](const char *name, const std::string &text, auto change) {
        FontLabOptions o;
        o.text = text;
        change(o);
        out.push_back({name, o});
    };
    add("plain", "ZANT 2001: fonts & drivers! {0123456789}", [](FontLabOptions &) {});
    // The doubled backslashes leave a backslash and a t in the text; fontlab itself turns the pair
    // into code 9.
    add("tab", "Player\\tGoals\\nMORENO\\t12", [](FontLabOptions &o) { o.tabs = {120}; });
    add("sheared", "Sheared 0.5 ~ Italic", [](FontLabOptions &o) { o.shear = 0.5f; });
    add("scaled", "Scaled 1.5 x 2", [](FontLabOptions &o) {
        o.scalex = 1.5f;
        o.scaley = 2;
    });
    // The clip is 5 rows high against a line of 10, so glyphs lose rows, and its right edge falls
    // at 10 + 93 = 103.
    add("clipped", "Clipped through glyphs", [](FontLabOptions &o) {
        o.clip = true;
        o.clipx = 10;
        o.clipy = 11;
        o.clipw = 93;
        o.cliph = 5;
    });
    add("twocolours", "Two colours, half back", [](FontLabOptions &o) {
        o.colourcount = 2;
        o.colours[0] = 0xFFFFD040;
        o.colours[1] = 0x800000A0;
    });
    add("fourcolours", "Four colours 4444", [](FontLabOptions &o) {
        o.data = fourcolourfont();
        o.colourcount = 4;
        o.colours[0] = 0xFFFFFFFF;
        o.colours[1] = 0x00000000;
        o.colours[2] = 0xFF000000;
        o.colours[3] = 0xFF2060C0;
    });
    add("corners", "Corner colours (textured only)", [](FontLabOptions &o) {
        o.corners = true;
        o.cornercolours[0] = 0xFFFF0000;
        o.cornercolours[1] = 0xFF00FF00;
        o.cornercolours[2] = 0xFF0000FF;
        o.cornercolours[3] = 0xFFFFFFFF;
    });
    add("mesh", "Moved mesh", [](FontLabOptions &o) {
        o.mesh = true;
        o.meshdx = 30;
        o.meshdy = 40;
    });
    return out;
}

class FontLabGolden : public HeapZeroTest, public ::testing::WithParamInterface<Target> {};

TEST_P(FontLabGolden, MatchTheirGoldens)
{
    const Target t = GetParam();
    for (const Drawing &d : drawings()) {
        FontLabOptions o = d.options;
        o.textured = t.textured;
        o.bits = t.bits;
        ImagePicture picture;
        std::string error, report;
        ASSERT_TRUE(FONTLAB_draw(o, &picture, &error)) << d.name << ": " << error;
        const std::string name = std::string("font/") + d.name + "_" + t.name;
        // The 1 or 0 is the step allowed per channel, the last 0 the number of pixels that may
        // exceed it.
        EXPECT_TRUE(IMAGEIO_golden(name, picture, t.textured ? 1 : 0, 0, &report)) << report;
    }
    EXPECT_EQ(MEM_checkall(), 1);
}

// The printed name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, FontLabGolden,
                         ::testing::Values(Target{"soft8", false, 8}, Target{"soft16", false, 16},
                                           Target{"soft32", false, 32}, Target{"tex8", true, 8},
                                           Target{"tex16", true, 16},
                                           Target{"tex32", true, 32}),
                         [](const ::testing::TestParamInfo<Target> &p) { return std::string(p.param.name); });

using FontLab = HeapZeroTest;

TEST_F(FontLab, MeasuresWhatItWouldDraw)
{
    FontLabOptions o;
    o.text = "AB\\nC";
    float r[4];
    std::string error;
    ASSERT_TRUE(FONTLAB_measure(o, r, &error)) << error;
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], 1.0f) << "the built-in glyphs start a row down";
    EXPECT_EQ(r[2], 16.0f);
    EXPECT_EQ(r[3], 18.0f) << "two lines of 10 less the empty top row";
}

TEST_F(FontLab, RefusesShortOrBadData)
{
    std::string error;
    ImagePicture p;
    FontLabOptions o;
    o.text = "x";
    o.data = fourcolourfont();
    o.data.resize(o.data.size() - 1);
    EXPECT_FALSE(FONTLAB_draw(o, &p, &error));
    EXPECT_NE(error.find("shorter"), std::string::npos) << error;
    // The data is whole again, so its length passes and the refusal must come from the two bytes
    // changed below.
    o.data = fourcolourfont();
    o.data[28] = 0xFF;
    o.data[29] = 0xFF;
    EXPECT_FALSE(FONTLAB_draw(o, &p, &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    // Empty data means the built-in font, which leaves the depth of 24 as the cause of the
    // refusal.
    o.data.clear();
    o.bits = 24;
    EXPECT_FALSE(FONTLAB_draw(o, &p, &error));
    EXPECT_EQ(MEM_checkall(), 1);
}

TEST_F(FontLab, KerningLinesAndCodes)
{
    std::vector<FontLabKern> k;
    std::string error;
    // A side is one character or a decimal code, so 84 65 means T and A, and the empty line gives
    // no pair.
    ASSERT_TRUE(FONTLAB_parsekerning("A V -2\n\n84 65 3\n", &k, &error)) << error;
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].left, (uint32_t)'A');
    EXPECT_EQ(k[0].right, (uint32_t)'V');
    EXPECT_EQ(k[0].adjust, -2);
    EXPECT_EQ(k[1].left, 84u);
    EXPECT_EQ(k[1].right, 65u);
    // In turn: no adjustment, one that is not a number, one out of range, two letters that are no
    // code, and a code over 65535.
    for (const char *bad : {"A V\n", "A V x\n", "A V 200\n", "AB V 1\n", "A 70000 1\n"}) {
        k.clear();
        EXPECT_FALSE(FONTLAB_parsekerning(bad, &k, &error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << bad;
    }
    // The escapes for tab and newline become 9 and 10, the UTF-8 bytes C3 A9 become the one code
    // E9, an unknown escape keeps its backslash, and a 0 ends the list.
    const std::vector<uint16_t> codes = FONTLAB_codes("a\\tb\\nc\xc3\xa9\\x");
    EXPECT_EQ(codes, (std::vector<uint16_t>{'a', 9, 'b', 10, 'c', 0xE9, '\\', 'x', 0}));
}

} // namespace
