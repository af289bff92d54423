/*
 * Checks the wide formatter and the placeholder filler, both of which write 16-bit text into a
 * buffer of limited size. Ordinary conversions go through format into a large buffer and are
 * compared in tables by check. The limits are tested on small buffers filled with a marker, where
 * a unit past the given size must keep its value. Both functions return the length written, or -1
 * when the text did not fit; what fits is still written and terminated.
 */
#include "engine/str/wformat.h"

#include "engine/str/wstr.h"
#include "tests/engine/str/wtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Neither a terminator nor a character used in the tests, so an overwritten unit is sure to show.
constexpr char16_t kUntouched = 0x7777;

// Formats into a roomy buffer and checks the result agrees with the text.
template <typename... Args>
std::u16string format(const char16_t *fmt, Args... args)
{
    char16_t buffer[1024];
    int32_t n = STR_wsprintf(buffer, (int32_t)std::size(buffer), fmt, args...);
    // The returned count must leave out the terminator, and no zero may stand inside the text.
    EXPECT_EQ(n, STR_wcslen(buffer)) << wtext(fmt);
    return buffer;
}

// The text is formatted while the table is being built; check only compares.
struct FormatCase {
    const char16_t *format;
    std::u16string got;
    const char16_t *expected;
};
// __VA_OPT__ drops the comma when a format takes no arguments. The expected text comes first so
// that the tables read as result, then call.
#define CASE(expected, fmt, ...) FormatCase{fmt, format(fmt __VA_OPT__(, ) __VA_ARGS__), expected}

void check(const std::vector<FormatCase> &cases)
{
    for (const FormatCase &c : cases)
        EXPECT_EQ(wtext(c.got), wtext(c.expected)) << "format " << wtext(c.format);
}

TEST(WideFormat, Integers)
{
    // Zero padding fills the width with digits, and sign or prefix come on top: -42 in "%05d" is
    // 00042 and then the minus, six units in all. Zero counts as unsigned, so "%+d" gives it a
    // space instead of a plus. Pointers are written as eight hex digits.
    check({
        CASE(u"   42", u"%5d", 42),
        CASE(u"42   ", u"%-5d", 42),
        CASE(u"42   ", u"%--5d", 42),
        CASE(u"-00042", u"%05d", -42), // the sign comes after the zeros
        CASE(u" 0", u"%+d", 0),
        CASE(u"+7", u"%+d", 7),
        CASE(u"-7", u"%+d", -7),
        CASE(u" 5", u"% d", 5),
        CASE(u" 0", u"% d", 0),
        CASE(u"-5", u"% d", -5),
        CASE(u"+5", u"% +d", 5),
        CASE(u"123", u"%i", 123),
        CASE(u"-2147483648", u"%d", INT_MIN),
        CASE(u"4294967295", u"%u", 4294967295u),
        CASE(u"7", u"%+u", 7u), // sign flags are for signed conversions
        CASE(u"10", u"%o", 8u),
        CASE(u"010", u"%#o", 8u),
        CASE(u"0xff", u"%#x", 255u),
        CASE(u"0xFF", u"%#X", 255u),
        CASE(u"deadbeef", u"%x", 0xDEADBEEFu),
        CASE(u"DEADBEEF", u"%X", 0xDEADBEEFu),
        CASE(u"0x0000ff", u"%#06x", 255u), // the prefix widens the field
        CASE(u"    42", u"%*d", 6, 42),
        CASE(u"7   |", u"%-*d|", 4, 7),
        CASE(u"42", u"%.3d", 42), // integers ignore the precision
        CASE(u"00001234", u"%p", (void *)0x1234),
        CASE(u"00ABCDEF", u"%P", (void *)0xABCDEF),
    });
}

TEST(WideFormat, FixedPointFloats)
{
    // No zero is written before the point, so 0.05 gives ".05", but rounding can still carry into
    // a whole part: 0.999 gives "1.00". The letters e and g give the same fixed form as f.
    check({
        CASE(u"12.50", u"%.2f", 12.5),
        CASE(u".05", u"%.2f", 0.05),
        CASE(u".5", u"%.1f", 0.5),
        CASE(u"1.500000", u"%f", 1.5),
        CASE(u".000000", u"%f", 0.0),
        CASE(u"-3.25", u"%.2f", -3.25),
        CASE(u"-.25", u"%.2f", -0.25),
        CASE(u"+2.0", u"%+.1f", 2.0),
        CASE(u" .0", u"%+.1f", 0.0),
        CASE(u"    3.14", u"%8.2f", 3.14159),
        CASE(u"-00003.14", u"%08.2f", -3.14159),
        CASE(u"3.14    |", u"%-8.2f|", 3.14159),
        CASE(u"1.500000", u"%e", 1.5),
        CASE(u"1.500000", u"%E", 1.5),
        CASE(u"1.500000", u"%g", 1.5),
        CASE(u"1.500000", u"%G", 1.5),
        CASE(u"2.000", u"%.*f", 3, 2.0),
        CASE(u"1.00", u"%.2f", 0.999),
        CASE(u"100.0", u"%.1f", 99.96),
        CASE(u"1000000.00", u"%.2f", 1e6),
    });
}

TEST(WideFormat, PrecisionStartingWithZeroIsNotANumber)
{
    // The '0' becomes the conversion letter and is written; the 'f' is text.
    check({
        CASE(u"[0f]", u"[%.0f]", 3.0),
        CASE(u"05f", u"%.05f", 3.0),
    });
}

TEST(WideFormat, CharactersAndStrings)
{
    // Typed nulls, so that the template passes a pointer of the kind the conversion expects and
    // not an integer.
    const char16_t *null16 = nullptr;
    const char *null8 = nullptr;
    // A letter that is no conversion is written itself and takes no argument: in "%ld" the l ends
    // the conversion and the d is plain text. A conversion the format breaks off writes nothing.
    check({
        CASE(u"Z", u"%c", u'Z'),
        CASE(u"\u263A", u"%c", 0x263A),
        CASE(u"q", u"%C", 'q'),
        CASE(u"\u00E9", u"%C", (char)0xE9), // widened without sign extension
        CASE(u"<abc>", u"<%s>", u"abc"),
        CASE(u"(null)", u"%s", null16),
        CASE(u"ab", u"%10s", u"ab"), // no width or precision for strings
        CASE(u"abc", u"%.1s", u"abc"),
        CASE(u"xyz", u"%S", "xyz"),
        CASE(u"\u00FC", u"%S", "\xFC"),
        CASE(u"(null)", u"%S", null8),
        CASE(u"%", u"%%"),
        CASE(u"y", u"%y"),
        CASE(u"ld", u"%ld", 5L),
        CASE(u"100", u"100%"), // a conversion cut off by the end of the format
        CASE(u"", u"%-5"),
    });
}

TEST(WideFormat, CountConversionReportsUnitsSoFar)
{
    int32_t at = -1;
    // Four units are written in the end, but the count is stored when %n is reached, after "ab".
    EXPECT_EQ(wtext(format(u"ab%ncd", &at)), "abcd");
    EXPECT_EQ(at, 2);
}

TEST(WideFormat, NeverWritesPastDestination)
{
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    // The size given is 4 although the buffer has 8, so buffer[4] is the first unit that must not
    // change. Three characters and the terminator fit.
    EXPECT_EQ(STR_wsprintf(buffer, 4, u"abcdef"), -1);
    EXPECT_EQ(wtext(buffer), "abc");
    EXPECT_EQ(buffer[4], kUntouched);

    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    EXPECT_EQ(STR_wsprintf(buffer, 4, u"abc"), 3); // exact fit
    EXPECT_EQ(buffer[4], kUntouched);

    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    EXPECT_EQ(STR_wsprintf(buffer, 4, u"%100d", 1), -1);
    EXPECT_EQ(wtext(buffer), "   ");
    EXPECT_EQ(buffer[4], kUntouched);

    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    // Room for the terminator alone: the text is lost and -1 returned, while the empty text below
    // fits.
    EXPECT_EQ(STR_wsprintf(buffer, 1, u"a"), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], kUntouched);
    EXPECT_EQ(STR_wsprintf(buffer, 1, u""), 0);

    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    // With no room at all not even a terminator may be written.
    EXPECT_EQ(STR_wsprintf(buffer, 0, u"a"), -1);
    EXPECT_EQ(STR_wsprintf(buffer, -5, u"a"), -1);
    EXPECT_EQ(buffer[0], kUntouched);

    int32_t at = -1;
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    EXPECT_EQ(STR_wsprintf(buffer, 4, u"abcdef%n", &at), -1);
    EXPECT_EQ(at, 6); // the text's position, not what fitted
}

TEST(WideFormat, HugeFieldsAreCountedNotWalked)
{
    char16_t buffer[8];
    // Together the two fields make 4000000000 units, more than a signed 32-bit count can hold. The
    // result must still be -1, and the test must not take the time of stepping through them.
    EXPECT_EQ(STR_wsprintf(buffer, 8, u"%2000000000d%2000000000d", 1, 2), -1);
    EXPECT_EQ(wtext(buffer), "       ");
    EXPECT_EQ(STR_wsprintf(buffer, 8, u"%.*f", 2000000000, 1.0), -1);
    EXPECT_EQ(wtext(buffer), "1.00000");
}

TEST(WideFormat, LargeAndNonFiniteFloats)
{
    // DBL_MAX has 309 digits before the point; with a sign, the point and 100 decimals that makes
    // 411 characters.
    char expected[512];
    std::snprintf(expected, sizeof expected, "%.6f", DBL_MAX);
    EXPECT_EQ(wtext(format(u"%f", DBL_MAX)), expected);
    std::snprintf(expected, sizeof expected, "-%.100f", DBL_MAX);
    EXPECT_EQ(wtext(format(u"%.100f", -DBL_MAX)), expected);
    // Decimals past what the C library is asked for come out as zeros.
    EXPECT_EQ(wtext(format(u"%.150f", 1.0)), "1." + std::string(150, '0'));

    // The words take the width but not the zero flag, so "%05f" pads with spaces, and the
    // precision does not shorten them.
    check({
        CASE(u"inf", u"%f", INFINITY),
        CASE(u"-inf", u"%f", -INFINITY),
        CASE(u"  inf", u"%05f", INFINITY),
        CASE(u"nan", u"%.2f", NAN),
    });

    char16_t small[6];
    std::fill(std::begin(small), std::end(small), kUntouched);
    // Four characters and the terminator fit: the sign and the first three of more than 300
    // digits.
    EXPECT_EQ(STR_wsprintf(small, 5, u"%f", -DBL_MAX), -1);
    EXPECT_EQ(wtext(small), "-179");
    EXPECT_EQ(small[5], kUntouched);
}

TEST(WideSubst, FillsNumberedPlaceholders)
{
    char16_t buffer[64];
    EXPECT_EQ(STR_wsubst(buffer, 64, u"%1 v %2", u"Reds", u"Blues"), 12);
    EXPECT_EQ(wtext(buffer), "Reds v Blues");
    STR_wsubst(buffer, 64, u"%2 after %1, %1 again", u"A", u"B");
    EXPECT_EQ(wtext(buffer), "B after A, A again");
    // "%3" names no string and is copied. In "%%1" the first sign is copied and "%1" is then
    // filled in, so a doubled sign is no escape here.
    STR_wsubst(buffer, 64, u"100% sure %3 %%1 %", u"X", u"Y");
    EXPECT_EQ(wtext(buffer), "100% sure %3 %X %");
    // The short form has only one string, and "%2" is filled with nothing instead of being copied.
    STR_wsubst1(buffer, 64, u"%1 scores%2", u"Kim");
    EXPECT_EQ(wtext(buffer), "Kim scores");
}

TEST(WideSubst, NeverWritesPastDestination)
{
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), kUntouched);
    // Five characters and the terminator fit, so the text is cut after the space.
    EXPECT_EQ(STR_wsubst(buffer, 6, u"%1 v %2", u"Reds", u"Blues"), -1);
    EXPECT_EQ(wtext(buffer), "Reds ");
    EXPECT_EQ(buffer[6], kUntouched);
    EXPECT_EQ(STR_wsubst(buffer, 0, u"%1", u"Reds", nullptr), -1);
}

} // namespace
