/*
 * Checks how the game turns key files, language numbers and text ids into characters and strings,
 * and how it widens, narrows and splits text. The key-table and conversion tests call the
 * functions directly, while splitting needs a heap and a font, and id lookup needs a text table
 * laid out byte by byte. The temporary conversion buffers, the install language and the current
 * text table are shared by the whole process. Tests that change the language or load a table
 * therefore put things back, since the "no data" lookup relies on no table being loaded.
 */
#include "game/fe/text/lang.h"
#include "game/fe/text/textsplit.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_files.h"
#include "game/match/settings.h"
#include "tests/game/fe/res/feres_fixture.h"
#include "tests/support/fe_gridfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A key file as the game reads it: UTF-16LE units.
std::vector<uint8_t> keyfile(const std::u16string &text)
{
    std::vector<uint8_t> bytes;
    // The low byte goes first, so 0x03B1 becomes B1 03, and no byte order mark is written.
    for (char16_t c : text) {
        bytes.push_back((uint8_t)(c & 0xFF));
        bytes.push_back((uint8_t)(c >> 8));
    }
    return bytes;
}

struct KeyCase {
    const char *what;
    std::u16string text;
    std::vector<std::pair<int, char16_t>> expected;
};

TEST(KeyTable, LinesMapCodesAndEveryOtherCodeReadsAQuestionMark)
{
    // An entry is a decimal code, two tabs and one character. A faulty line is skipped without
    // ending the scan, so 90 is still read after 256 and 300. Those two must not wrap into a byte
    // either, which would set codes 0 and 44. The long run of zeros ends in 65 but is expected to
    // set nothing.
    const KeyCase cases[] = {
        {"plain", u"65\t\tA\r\nEND\r\n", {{65, u'A'}, {66, u'?'}, {32, u'?'}}},
        // The characters of the closing word as entries: none ends the scan.
        {"entries E, N and D",
         u"68\t\tD\r\n69\t\tE\r\n78\t\tN\r\n49\t\t1\r\nEND\r\n",
         {{68, u'D'}, {69, u'E'}, {78, u'N'}, {49, u'1'}}},
        {"no closing line", u"65\t\tA\r\n66\t\tB\r\n", {{65, u'A'}, {66, u'B'}}},
        {"cut inside a line", u"65\t\tA\r\n66\t", {{65, u'A'}, {66, u'?'}}},
        {"cut after the tabs", u"65\t\tA\r\n66\t\t", {{65, u'A'}, {66, u'?'}}},
        {"lines after the end", u"65\t\tA\r\nEND\r\n66\t\tB\r\n", {{65, u'A'}, {66, u'?'}}},
        {"codes of 256 and above", u"256\t\tX\r\n300\t\tY\r\n90\t\tZ\r\n", {{90, u'Z'}, {0, u'?'}, {44, u'?'}}},
        {"one tab is no entry", u"65\tA\r\n", {{65, u'?'}}},
        {"a wide character", u"97\t\t\u03b1\r\n", {{97, 0x03B1}}},
        {"a long run of digits", u"000000000000000000000000000065\t\tQ\r\n", {{65, u'?'}}},
    };
    for (const KeyCase &c : cases) {
        std::vector<uint8_t> bytes = keyfile(c.text);
        // The data end exactly where the text does: reading past it is caught
        // by the sanitizer build.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        // Left unset on purpose: the parser has to fill every code, with '?' where the file gives
        // no entry.
        char16_t table[LANG_KEYCODES];
        LANG_parseKeyTable(exact.data(), exact.size(), table);
        for (auto [code, character] : c.expected)
            EXPECT_EQ(character, table[code]) << c.what << ", code " << code;
    }
    char16_t table[LANG_KEYCODES];
    LANG_parseKeyTable(nullptr, 0, table);
    EXPECT_EQ(u'?', table[65]) << "no file: every code '?'";
}

TEST(KeyTable, KeyFilesByLanguage)
{
    // Only 9 and 10 have key files of their own; the other languages listed share the English one.
    const struct {
        int language;
        const char *file;
    } cases[] = {{0, "engkdb.txt"}, {8, "engkdb.txt"}, {9, "grkkdb.txt"},
                 {10, "hebkdb.txt"}, {11, "engkdb.txt"}, {13, "engkdb.txt"}};
    for (const auto &c : cases)
        EXPECT_STREQ(c.file, LANG_keyFile(c.language)) << c.language;
    // Codes outside 32 to 255 give 0, not the '?' of a code without an entry.
    EXPECT_EQ(0, LANG_keyChar(31)) << "below the table's codes";
    EXPECT_EQ(0, LANG_keyChar(256));
}

TEST(LangCodes, ThreeLetterCodesByIndex)
{
    const char *codes[] = {"eng", "amr", "fre", "ger", "ita", "spa", "swe", "dut", "brp", "grk", "heb", "jap", "kor", "eng"};
    for (int i = 0; i < 14; i++)
        EXPECT_STREQ(codes[i], LANG_codeName(i));
    // Both ends of the range are guarded: 14 is one past the last index, and a negative index
    // gives an empty string too.
    EXPECT_STREQ("", LANG_codeName(14));
    EXPECT_STREQ("", LANG_codeName(-1));
}

TEST(LangText, WithoutATableEveryIdReadsNoData)
{
    EXPECT_EQ(u"no data", std::u16string(LANG_text(1064)));
    EXPECT_EQ(u"no data", std::u16string(LANG_text(-7)));
}

TEST(LangConversions, NineWideningsInARowReuseTheFirstBuffer)
{
    // Results live in a ring of LANG_TEMPBUFFERS buffers. The first call takes one and the loop
    // the rest, so "first" is still intact after it; one more call overwrites it through the same
    // pointer.
    const char16_t *first = LANG_toWide("first");
    for (int i = 1; i < LANG_TEMPBUFFERS; i++)
        LANG_toWide("other");
    EXPECT_EQ(u"first", std::u16string(first));
    LANG_toWide("ninth");
    EXPECT_EQ(u"ninth", std::u16string(first));
}

TEST(LangConversions, WideningStopsAtTheBuffersRoom)
{
    std::string longtext(1000, 'w');
    const char16_t *wide = LANG_toWide(longtext.c_str());
    EXPECT_EQ((size_t)LANG_WIDEMAX, std::u16string(wide).size());
    // A signed char would widen 0xE9 to 0xFFE9.
    EXPECT_EQ((char16_t)0xE9, LANG_toWide("\xe9")[0]) << "bytes widen unsigned here";
    std::u16string longwide(2000, u'n');
    // A buffer of LANG_TEMPCHARS 16-bit units holds twice as many narrow characters, less one for
    // the terminator.
    EXPECT_EQ(2u * LANG_TEMPCHARS - 1, std::string(LANG_toNarrow(longwide.c_str())).size());
}

TEST(LangConversions, CopyWideFillsOrLeavesNoTerminator)
{
    // The x marks show how far each copy reaches. With n = 3, "ab" leaves room for its terminator,
    // but "abcd" fills all three units, so a caller has to end the string itself.
    char16_t out[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    LANG_copyWide(out, u"ab", 3);
    EXPECT_EQ(u'a', out[0]);
    EXPECT_EQ(u'b', out[1]);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(u'x', out[3]) << "nothing past n";
    LANG_copyWide(out, u"abcd", 3);
    EXPECT_EQ(u'c', out[2]);
    EXPECT_EQ(u'x', out[3]) << "no terminator after n characters";
    char16_t joined[16] = u"ab";
    EXPECT_EQ(u"abcd", std::u16string(LANG_wideConcat(joined, u"cd")));
}

TEST(LangConversions, TheEightBitEscapeRoundTrips)
{
    // Characters below 256 get 0x0F as their high byte, so 'a' (0x61) becomes 0x0F61, and
    // narrowing takes it off again. The q behind the terminator shows that the 8 is a limit, not a
    // count to convert.
    char16_t text[8] = {u'a', 0x0431, u'z', 0, u'q'};
    LANG_toWideBuffer(text, 8);
    EXPECT_EQ(0x0F61, text[0]);
    EXPECT_EQ(0x0431, text[1]) << "a character with a high byte is kept";
    EXPECT_EQ(0x0F7A, text[2]);
    EXPECT_EQ(u'q', text[4]) << "the terminator ends the escape";
    LANG_toNarrowBuffer(text, 8);
    EXPECT_EQ(u'a', text[0]);
    EXPECT_EQ(u'z', text[2]);
}

class TextSplit : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        fegridfontuse();
    }
    void TearDown() override
    {
        FEDRAW_freeFonts();
        HeapZeroTest::TearDown();
    }

    std::vector<std::u16string> split(const char16_t *text, float width, int32_t flag = 0, int32_t max = 16)
    {
        // The array holds 16 lines, so max must not be larger. The lines are heap blocks: they are
        // copied out before TEXT_freeSplit, which also has to null the pointers.
        char16_t *lines[16] = {};
        int32_t count = -1;
        TEXT_split(text, width, &count, lines, flag, max);
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < count; i++)
            out.emplace_back(lines[i]);
        TEXT_freeSplit(count, lines);
        for (char16_t *line : lines)
            EXPECT_EQ(nullptr, line);
        return out;
    }
};

// The interim measure gives every character 8 units.
TEST_F(TextSplit, LinesBreakWhereTheRulesSay)
{
    SETTINGS_setInstallLanguage(0);
    using Lines = std::vector<std::u16string>;
    // At 8 units each, "one two" takes 56 of 70 and the next word does not fit. A break at a space
    // drops the space, whereas one after a question mark keeps it on the next line. An underscore
    // is printed as a space, except in the two-character text, which is returned untouched. At
    // width 20, two letters (16) fit and three (24) do not.
    const struct {
        const char *what;
        const char16_t *text;
        float width;
        int32_t flag, max;
        Lines lines;
    } cases[] = {
        {"empty", u"", 100, 0, 16, {u""}},
        {"two characters whatever the width", u"a_", 1, 0, 16, {u"a_"}},
        {"fits", u"one two", 100, 0, 16, {u"one two"}},
        {"at the last space", u"one two three", 70, 0, 16, {u"one two", u"three"}},
        {"a hard space is no break", u"aa_bb cc", 50, 0, 16, {u"aa bb", u"cc"}},
        {"backslash n", u"one\\ntwo", 200, 0, 16, {u"one", u"two"}},
        {"leading LF", u"\nabc", 200, 0, 16, {u"", u"abc"}},
        {"CR LF", u"ab\r\ncd", 200, 0, 16, {u"ab", u"cd"}},
        {"question mark with the flag", u"Sure? Yes", 200, 1, 16, {u"Sure?", u" Yes"}},
        {"question mark without", u"Sure? Yes", 200, 0, 16, {u"Sure? Yes"}},
        {"ten lines, six kept", u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj", 200, 0, 6, {u"a", u"b", u"c", u"d", u"e", u"f"}},
        // Narrower than one character: each line takes one, so it ends.
        {"too narrow", u"abc", 4, 0, 16, {u"a", u"b", u"c"}},
        {"a word longer than the line", u"abcdef", 20, 0, 16, {u"ab", u"cd", u"ef"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.lines, split(c.text, c.width, c.flag, c.max)) << c.what;
}

TEST_F(TextSplit, InHebrewAQuestionMarkNeverForcesABreak)
{
    // The same text and flag break after "Sure?" in language 0. The setting is put back because
    // other tests share it.
    SETTINGS_setInstallLanguage(10);
    EXPECT_EQ(std::vector<std::u16string>{u"Sure? Yes"}, split(u"Sure? Yes", 200, 1));
    SETTINGS_setInstallLanguage(0);
}

TEST_F(TextSplit, APoolWithoutRoomEndsTheSplitWithTheLinesMade)
{
    // Fill heap 0 but for a little: the split takes what it can and stops.
    std::vector<void *> blocks;
    // Allocates until the heap refuses 4096 bytes, so an unknown smaller rest remains. The test
    // therefore accepts 0 to 3 lines, but each counted line must be a real block.
    while (void *block = MEM_alloc("fill", 4096, 0))
        blocks.push_back(block);
    char16_t *lines[4] = {};
    int32_t count = -1;
    TEXT_split(u"one\ntwo\nthree", 200, &count, lines, 0, 4);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 3);
    for (int32_t i = 0; i < count; i++)
        EXPECT_NE(nullptr, lines[i]);
    TEXT_freeSplit(count, lines);
    for (void *block : blocks)
        MEM_free(block);
}

} // namespace

namespace {

// A language's text table as the database makes it current: hand-laid, ids
// remapped (1014 -> text 0, 1102 -> text 1), one section.
Bytes locTable()
{
    Bytes b(96, 0);
    auto w32 = [&b](size_t at, uint32_t v) { MEM_putle(b.data() + at, v, 4); };
    auto w16 = [&b](size_t at, uint32_t v) { MEM_putle(b.data() + at, v, 2); };
    w32(4, 64);   // id list
    w32(8, 1);    // remapped
    w16(12, 1);   // one section, current 0
    w32(16, 20);  // the section
    w32(20 + 12, 2);
    // Text offsets count from the section's start at 20, so 24 leads to byte 44 and 30 to byte 50.
    w32(20 + 16, 24); // "ok" at 44
    w32(20 + 20, 30); // "no" at 50
    w16(44, 'o'), w16(46, 'k'), w16(48, 0);
    w16(50, 'n'), w16(52, 'o'), w16(54, 0);
    w32(64 + 8, 2);
    // Pairs of id and text index start 16 bytes into the id list, after the count of 2 at offset
    // 8.
    w16(64 + 16, 1014), w16(64 + 18, 0);
    w16(64 + 20, 1102), w16(64 + 22, 1);
    return b;
}

class LangTables : public FeresTest {
protected:
    void SetUp() override
    {
        FeresTest::SetUp();
        put("data\\cmn\\fe\\english.loc", locTable());
        // The file has to be in place before the language is set, because that call loads it.
        KVDB_setLanguage(0);
    }
    void TearDown() override
    {
        KVDB_freeAllFiles();
        FeresTest::TearDown();
    }
};

TEST_F(LangTables, IdsTheTableLacksReadTheNoTextForm)
{
    // The missing ids lie below, between and above the two listed, so a search that settles for a
    // neighbour would be noticed.
    const struct {
        int32_t id;
        const char16_t *text;
    } cases[] = {{1014, u"ok"}, {1102, u"no"}, {1015, u"id 1015: NO TEXT"}, {0, u"id 0: NO TEXT"},
                 {-5, u"id -5: NO TEXT"}, {2000, u"id 2000: NO TEXT"}};
    for (const auto &c : cases)
        EXPECT_EQ(std::u16string(c.text), std::u16string(LANG_text(c.id))) << c.id;
}

} // namespace
