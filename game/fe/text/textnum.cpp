// Parsing numbers from 8-bit and UTF-16 texts; both widths share one reader.
#include "game/fe/text/textnum.h"

#include <type_traits>

namespace {

// Turns digit texts into 32-bit integers and floats. The 8-bit and UTF-16 entry points only
// forward to shared templates: one strips the sign and base prefix, the other sums the weighted
// digits from the right. The float parser copies the digits without the point into a local buffer,
// runs them through the 8-bit integer parser and divides by the power of ten it counted on the
// way.
constexpr int32_t DIGIT_BUFFER = 64;

template <typename Char> int64_t length(const Char *text)
{
    int64_t n = 0;
    while (text && text[n])
        n++;
    return n;
}

uint32_t digitvalue(uint32_t c, int32_t base)
{
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    // 99 lies above every base in use, so a character that is no digit fails the range test below,
    // just as 'F' (15) does in base 10.
    uint32_t value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    return value < (uint32_t)base ? value : 0;
}

template <typename Char> uint32_t digits(const Char *text, int32_t k, int32_t base)
{
    int64_t n = length(text);
    uint32_t value = 0;
    for (int64_t position = k; position >= 1 && position <= n; position++) {
        uint32_t c = (uint32_t)(typename std::make_unsigned<Char>::type)text[n - position];
        // For "123" in base 10, k = 1 sums 3*1 + 2*10 + 1*100; k = 2 skips the 3 but keeps the
        // weights, giving 120.
        value += digitvalue(c, base) * (uint32_t)INT_power(base, (int32_t)(position - 1));
    }
    return value;
}

template <typename Char> int32_t number(const Char *text)
{
    if (!text)
        return 0;
    uint32_t sign = 1;
    if (text[0] == '-') {
        sign = (uint32_t)-1;
        text++;
    }
    int32_t base = 10;
    // A lone "0" has no second character and stays decimal, and so does "010", whose leading zero
    // just weighs in as 0.
    if (text[0] == '0' && text[1]) {
        Char prefix = text[1];
        if (prefix >= 'a' && prefix <= 'z')
            prefix = (Char)(prefix - ('a' - 'A'));
        base = prefix == 'B' ? 2 : prefix == 'O' ? 8 : prefix == 'X' ? 16 : 10;
        if (base != 10)
            text += 2;
    }
    // The sign is a factor modulo 2^32, so a minus needs no signed arithmetic: 12 * 0xFFFFFFFF is
    // 0xFFFFFFF4, which is -12.
    return (int32_t)(digits(text, 1, base) * sign);
}

} // namespace

int32_t INT_power(int32_t base, int32_t exponent)
{
    if (exponent == 0)
        return 1;
    if (exponent < 2)
        return base;
    uint32_t value = (uint32_t)base;
    // Multiplying unsigned keeps overflow defined: 10^10 comes out as 1410065408.
    for (int32_t i = 1; i < exponent; i++)
        value *= (uint32_t)base;
    return (int32_t)value;
}

uint32_t TEXT_parseDigits(const char16_t *text, int32_t k, int32_t base)
{
    return digits(text, k, base);
}

uint32_t TEXT_parseDigitsA(const char *text, int32_t k, int32_t base)
{
    return digits(text, k, base);
}

int32_t TEXT_parseNumber(const char16_t *text)
{
    return number(text);
}

int32_t TEXT_parseNumberA(const char *text)
{
    return number(text);
}

float TEXT_parseFloatA(const char *text)
{
    char buffer[DIGIT_BUFFER];
    int32_t used = 0;
    float divisor = 1.0f;
    bool fraction = false, significant = false;
    for (const char *c = text; c && *c && used < DIGIT_BUFFER - 1; c++) {
        if (!fraction && *c == '.') {
            fraction = true;
            continue;
        }
        // Counted before the zero test, since a skipped zero still moves the point: "0.05" leaves
        // "5" in the buffer and a divisor of 100.
        if (fraction)
            divisor *= 10.0f;
        if (!significant && *c == '0')
            continue;
        significant = true;
        buffer[used++] = *c;
    }
    buffer[used] = 0;
    int32_t value = TEXT_parseNumberA(buffer);
    return divisor > 1.0f ? (float)value / divisor : (float)value;
}
