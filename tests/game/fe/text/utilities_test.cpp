/*
 * Checks the small helpers behind the front end's text and layout: number and id parsing, path
 * splitting, rectangles, Bezier curves, frame counters and character conversion. Most tests run a
 * table of inputs against expected results, and the parsers that exist for both narrow and UTF-16
 * text get the same table through wide(). The frame counters and the rotating text buffers keep
 * state between calls, so in those tests the order and number of calls are part of what is
 * checked.
 */
#include "game/fe/text/framestep.h"
#include "game/fe/text/rect.h"
#include "game/fe/text/textconv.h"
#include "game/fe/text/textid.h"
#include "game/fe/text/textnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Widens bytes as unsigned values, so 0xE9 becomes 0x00E9. TEXT_toWideShort sign-extends instead
// and would give 0xFFE9.
std::u16string wide(const char *text)
{
    std::u16string out;
    for (const char *c = text; *c; c++)
        out += (char16_t)(uint8_t)*c;
    return out;
}

struct NumberCase {
    const char *text;
    int32_t value;
};

TEST(TextNumbers, PrefixesSignsAndStrayCharactersReadAsTheLayoutsWriteThem)
{
    // A character that is no digit of the base counts 0 but still takes a place: "12z" is 1*100 +
    // 2*10 + 0 = 120. Without a prefix the base is ten, so "ff" is 0.
    const NumberCase cases[] = {
        {"0", 0},       {"0x", 0},        {"-", 0},     {"0B11", 3},   {"ff", 0},     {"12z", 120},
        {"0x1F", 31},   {"-0b101", -5},   {"0o17", 15}, {"0XfF", 255}, {"", 0},       {"-42", -42},
        {"007", 7},     {"4294967297", 1}, // wraps at 32 bits
        {"0b112", 6},   // '2' is no binary digit: it counts 0 and keeps its place
    };
    for (const NumberCase &c : cases) {
        EXPECT_EQ(c.value, TEXT_parseNumberA(c.text)) << c.text;
        EXPECT_EQ(c.value, TEXT_parseNumber(wide(c.text).c_str())) << c.text << " (UTF-16)";
    }
    EXPECT_EQ(0, TEXT_parseNumberA(nullptr));
}

TEST(TextNumbers, DigitsCountFromTheRight)
{
    // The weights come from the whole text's length, not from k: 1*100 + 2*10 = 120, where reading
    // "12" alone would give 12.
    EXPECT_EQ(120u, TEXT_parseDigitsA("123", 2, 10)) << "the last digit left out, the others keep their weight";
    EXPECT_EQ(0u, TEXT_parseDigitsA("12", 3, 10)) << "a text shorter than k";
    EXPECT_EQ(10u, TEXT_parseDigits(u"A", 1, 16));
}

TEST(TextNumbers, FloatsKeepTheirFraction)
{
    // "0.05" catches a reader that drops zeros after the point, and "-0.5" one that takes the sign
    // from the whole part, since -0 is just 0 as an integer.
    const struct {
        const char *text;
        float value;
    } cases[] = {{"10.5", 10.5f}, {"0.05", 0.05f}, {"-0.5", -0.5f}, {".5", 0.5f},
                 {"7", 7.0f},     {"00.250", 0.25f}, {"", 0.0f}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(c.value, TEXT_parseFloatA(c.text)) << c.text;
}

TEST(TextNumbers, AFloatLongerThanItsDigitBufferIsCutNotOverrun)
{
    // All 300 digits would make a value near 1e299, far past the float range, so a finite result
    // shows that digits were dropped.
    std::string longtext(300, '1');
    float value = TEXT_parseFloatA(longtext.c_str());
    EXPECT_TRUE(std::isfinite(value));
}

TEST(IntPower, ExponentsBelowTwoAndWrapping)
{
    // An exponent of 0 gives 1, but a negative one hands back the base. 2^32 and 16^8 both need
    // bit 32 and so wrap to 0.
    const struct {
        int32_t base, exponent, value;
    } cases[] = {{7, 0, 1}, {7, 1, 7}, {7, -3, 7}, {2, 10, 1024}, {-3, 3, -27}, {2, 32, 0}, {16, 8, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(c.value, INT_power(c.base, c.exponent)) << c.base << "^" << c.exponent;
}

TEST(TextIds, PackedHighByteFirstAndPaddedWithSpaces)
{
    // A lone "0" is the id 0, while "00" is packed as two ordinary characters. Characters after
    // the fourth are dropped.
    const struct {
        const char *text;
        uint32_t id;
    } cases[] = {{"A", 0x41202020u}, {"AB", 0x41422020u}, {"ABCDE", 0x41424344u}, {"0", 0u},
                 {"", 0u},           {"00", 0x30302020u}, {"ok", 0x6F6B2020u}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.id, TEXT_toId(c.text)) << c.text;
        EXPECT_EQ(c.id, TEXT_wideToId(wide(c.text).c_str())) << c.text << " (UTF-16)";
    }
    // Four characters and the terminator. The padding spaces come back as part of the text.
    char buffer[5];
    EXPECT_STREQ("A   ", TEXT_fromId(0x41202020u, buffer));
    EXPECT_STREQ("EXIT", TEXT_fromId(TEXT_toId("EXIT"), buffer));
}

TEST(TextPaths, FolderAndNameSplitAtTheLastSeparator)
{
    // Both slash kinds separate, and the folder keeps its trailing one, so folder and name joined
    // give the path again.
    const struct {
        const char *path, *folder, *name, *base;
    } cases[] = {
        {"a/b\\c.fsh", "a/b\\", "c.fsh", "c.fsh"},
        {"data\\feart\\", "data\\feart\\", "", ""},
        {"fecursor.fsh", "", "fecursor.fsh", "fecursor.fsh"},
        {"\\top", "", "\\top", "top"}, // the first character is never taken as the separator
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        char folder[64], name[64], base[64];
        TEXT_splitPath(c.path, folder, name);
        EXPECT_STREQ(c.folder, folder) << c.path;
        EXPECT_STREQ(c.name, name) << c.path;
        EXPECT_STREQ(c.base, TEXT_baseName(c.path, base)) << c.path;
    }
    // Only ASCII letters change; the byte 0xE9 must pass through as it is.
    char upper[16];
    TEXT_upper(upper, "fe_Cur9\xe9");
    EXPECT_STREQ("FE_CUR9\xe9", upper);
}

TEST(Rectangles, BothEdgesBelongToARectangle)
{
    FeRect a = {0, 0, 10, 10}, touching = {10, 0, 20, 10}, apart = {11, 0, 20, 10}, inside = {2, 3, 4, 5};
    FeRect out;
    EXPECT_EQ(1, RECT_intersect(a, touching, &out)) << "sharing an edge is overlapping";
    EXPECT_EQ(10.0f, out.x0);
    // The overlap runs from the larger left edge, max(0, 10), to the smaller right edge, min(10,
    // 20), so both are 10.
    EXPECT_EQ(10.0f, out.x1) << "a zero-width result";
    EXPECT_EQ(0, RECT_intersect(a, apart, &out));
    EXPECT_EQ(a.x1, out.x1) << "no overlap hands back a";
    EXPECT_EQ(1, RECT_intersect(a, inside, &out));
    EXPECT_EQ(3.0f, out.y0);
    EXPECT_EQ(1, RECT_overlaps(inside, a));
    EXPECT_EQ(1, RECT_contains({0, 0}, {10, 10}, {10, 0}));
    EXPECT_EQ(0, RECT_contains({0, 0}, {10, 10}, {10.5f, 0}));
}

TEST(Bezier, EndsAreExactAndTheCurveRunsPastThem)
{
    const float p[4] = {1.0f, 5.0f, -2.0f, 3.0f};
    EXPECT_EQ(1.0f, BEZIER_cubic(0.0f, p));
    EXPECT_EQ(3.0f, BEZIER_cubic(1.0f, p));
    // At t = 0.5 each power product is 0.125, and the inner points count three times: 0.125 +
    // 1.875 - 0.75 + 0.375 = 1.625. The next check, at t = 2, comes to 77 and shows that t is not
    // clamped to 0..1.
    EXPECT_FLOAT_EQ(0.125f + 3 * 5 * 0.125f + 3 * -2 * 0.125f + 3 * 0.125f, BEZIER_cubic(0.5f, p));
    // t = 2: (1-t) = -1.
    EXPECT_FLOAT_EQ(-1.0f + 3 * 5 * 2 + 3 * -2 * 4 * -1 + 3 * 8, BEZIER_cubic(2.0f, p));
}

TEST(FrameSteps, AFourFrameCounterStepsAndFinishes)
{
    FrameStep counter = {};
    counter.first = 0;
    counter.last = 3;
    counter.duration = 10;
    FRAMESTEP_reset(&counter);
    // Set before any advance, so a caller that draws only on a change also draws the first frame.
    EXPECT_EQ(1, FRAMESTEP_changed(&counter));
    // Call n (1-based) -> the frame after it and its changed flag.
    const struct {
        // The first call steps at once. After that, two calls of 5 use up the duration of 10 and
        // the third steps, hence frames 2 and 3 at calls 4 and 7.
        int16_t frame;
        int32_t changed;
    } after[] = {{1, 1}, {1, 0}, {1, 0}, {2, 1}, {2, 0}, {2, 0}, {3, 1}, {3, 0}, {3, 0}, {3, 0}};
    for (int call = 0; call < 10; call++) {
        FRAMESTEP_advance(&counter, 5);
        EXPECT_EQ(after[call].frame, FRAMESTEP_frame(&counter)) << "call " << call + 1;
        EXPECT_EQ(after[call].changed, FRAMESTEP_changed(&counter)) << "call " << call + 1;
    }
    // The last frame gets its full duration too: it appears at call 7 and the counter finishes at
    // call 10.
    EXPECT_EQ(1, counter.finished) << "finished at the tenth call";
    FRAMESTEP_advance(&counter, 50);
    EXPECT_EQ(3, FRAMESTEP_frame(&counter)) << "a finished counter stays";
}

TEST(FrameSteps, ALoopingCounterReturnsToItsFirstFrame)
{
    FrameStep counter = {};
    counter.first = 2;
    counter.last = 3;
    // With no duration every advance steps, so the frames alternate 3, 2, 3, 2 from the first
    // frame, 2.
    counter.duration = 0;
    counter.loop = 1;
    FRAMESTEP_reset(&counter);
    const int16_t frames[] = {3, 2, 3, 2};
    for (int16_t frame : frames) {
        FRAMESTEP_advance(&counter, 1);
        EXPECT_EQ(frame, FRAMESTEP_frame(&counter));
        EXPECT_EQ(1, FRAMESTEP_changed(&counter));
    }
}

TEST(TextConversions, ShortBuffersRotateAndCutAtSeven)
{
    const char16_t *first = TEXT_toWideShort("3-4-3");
    EXPECT_EQ(u"3-4-3", std::u16string(first));
    // Starts at 1 because the call above already took a buffer; after the loop each buffer has
    // been used once.
    for (int i = 1; i < TEXT_SHORTBUFFERS; i++)
        TEXT_toWideShort("x");
    EXPECT_EQ(u"3-4-3", std::u16string(first)) << "valid until eight further calls";
    TEXT_toWideShort("4-4-2");
    // Read through the old pointer on purpose: the text behind it has been replaced, so callers
    // must not hold such a pointer for long.
    EXPECT_EQ(u"4-4-2", std::u16string(first)) << "the ninth reuses the first";
    const char16_t *cut = TEXT_toWideShort("abcdefghijkl");
    EXPECT_EQ(u"abcdefg", std::u16string(cut));
    const char16_t *next = TEXT_toWideShort("z");
    EXPECT_EQ(u"z", std::u16string(next)) << "a long text never runs into the next buffer";
    EXPECT_EQ(u"abcdefg", std::u16string(cut));
    // 0xE9 as a signed byte is -23, which is 0xFFE9 in 16 bits.
    EXPECT_EQ((char16_t)0xFFE9, TEXT_toWideShort("\xe9")[0]) << "bytes widen as signed values";
}

TEST(TextConversions, TheSharedNarrowAreaHoldsAtMost4095Characters)
{
    std::u16string longtext(6000, u'q');
    longtext[0] = 0x1234;
    const char *narrow = TEXT_toNarrowShared(longtext.c_str());
    EXPECT_EQ((size_t)TEXT_SHAREDCHARS, std::strlen(narrow));
    EXPECT_EQ('\x34', narrow[0]) << "the low byte is kept";
    // Three characters and the terminator, so the destination needs one element more than the
    // count passed.
    char16_t dest[4];
    TEXT_toWideN("abcdef", dest, 3);
    EXPECT_EQ(u"abc", std::u16string(dest));
}

} // namespace
