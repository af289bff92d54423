/*
 * Pins down the STR_ functions for zero-terminated 16-bit text: lengths, searches, comparisons,
 * copies and widening from bytes. Tests that write first fill their buffer with a marker, then
 * check the result, the terminator and the first unit that must stay unwritten. Returned pointers
 * are compared with positions in the source.
 */
#include "engine/str/wstr.h"

#include "tests/engine/str/wtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// A unit that none of the test strings contains, so finding it after a call proves the call did
// not write there.
constexpr char16_t kUntouched = 0x7777;

TEST(WideString, LengthAndSearch)
{
    EXPECT_EQ(STR_wcslen(u""), 0);
    EXPECT_EQ(STR_wcslen(u"abc"), 3);

    EXPECT_EQ(STR_wcschr(u"hello", u'l'), 2);
    EXPECT_EQ(STR_wcschr(u"hello", u'z'), -1);
    EXPECT_EQ(STR_wcschr(u"", u'a'), -1);
    // Searching for 0 gives -1: the terminator does not count as part of the text.
    EXPECT_EQ(STR_wcschr(u"abc", 0), -1);

    struct Case {
        const char16_t *s, *sub;
        int32_t index;
    };
    // An empty substring is found at 0 in "hello" but gives -1 in an empty string.
    const Case cases[] = {
        {u"hello world", u"world", 6}, {u"hello", u"", 0},  {u"", u"", -1},
        {u"", u"a", -1},               {u"aaab", u"aab", 1}, {u"abc", u"abcd", -1},
        {u"abcabc", u"ca", 2},         {u"abc", u"x", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(STR_wcsstr(c.s, c.sub), c.index) << wtext(c.s) << " / " << wtext(c.sub);
}

TEST(WideString, CompareStopsAtLimitOrEnd)
{
    struct Case {
        const char16_t *a, *b;
        int32_t n, result;
    };
    // The result is the difference of the first unequal units, with the terminator counting as 0:
    // "ab" against "abc" gives 0 - 'c'.
    const Case cases[] = {
        {u"abc", u"abd", 3, 'c' - 'd'},
        {u"abc", u"abd", 2, 0},
        {u"abc", u"xyz", 0, 0},
        {u"abc", u"xyz", -1, 0},
        {u"abc", u"abc", 10, 0},
        {u"ab", u"abc", 5, -'c'},
        {u"abc", u"ab", 5, 'c'},
        {u"\xFFFF", u"a", 1, 0xFFFF - 'a'}, // units compare unsigned
    };
    for (const Case &c : cases)
        EXPECT_EQ(STR_wcsncmp(c.a, c.b, c.n), c.result) << wtext(c.a) << " / " << wtext(c.b) << " n " << c.n;
    EXPECT_EQ(STR_wcscmp(u"same", u"same"), 0);
    EXPECT_LT(STR_wcscmp(u"apple", u"apples"), 0);
    EXPECT_GT(STR_wcscmp(u"b", u"a"), 0);
}

TEST(WideString, NcopyWritesCountPlusTerminator)
{
    const char16_t *source = u"abcdef";
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    // The return value points at the first source unit not copied, here 'd'.
    EXPECT_EQ(STR_wcsncpy(buffer, source, 3), source + 3);
    EXPECT_EQ(wtext(buffer), "abc");
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], kUntouched);

    const char16_t *shortSource = u"ab";
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    EXPECT_EQ(STR_wcsncpy(buffer, shortSource, 5), shortSource + 2);
    EXPECT_EQ(wtext(buffer), "ab");
    // A short source ends the copy early, and the rest of the buffer is not padded with zeros.
    EXPECT_EQ(buffer[3], kUntouched);

    // Even a zero or negative count writes one unit, the terminator.
    for (int32_t n : {0, -3}) {
        std::fill(std::begin(buffer), std::end(buffer), kUntouched);
        EXPECT_EQ(STR_wcsncpy(buffer, source, n), source);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[1], kUntouched);
    }
}

TEST(WideString, NcopyWithRoomForTerminatorFillsBufferExactly)
{
    // The caller's pattern: a buffer of N units takes N - 1 copied units.
    char16_t exact[4];
    STR_wcsncpy(exact, u"a long team name", (int32_t)std::size(exact) - 1);
    EXPECT_EQ(wtext(exact), "a l");
}

TEST(WideString, CopyWholeString)
{
    const char16_t *source = u"Rovers";
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    EXPECT_EQ(STR_wcscpy(buffer, source), source + 6);
    EXPECT_EQ(wtext(buffer), "Rovers");
    EXPECT_EQ(buffer[7], kUntouched);
}

TEST(WideString, WidenZeroExtendsEachByte)
{
    char16_t buffer[5];
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    // Sign extension would turn the byte 0xE9 into 0xFFE9.
    STR_atow(buffer, "A\xE9z");
    EXPECT_EQ(buffer[0], u'A');
    EXPECT_EQ(buffer[1], 0x00E9);
    EXPECT_EQ(buffer[2], u'z');
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], kUntouched);
}

} // namespace
