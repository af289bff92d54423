// Wide-text formatting: the formatter's conversion rules, its number and
// fixed-point writers, and the %1/%2 template substitution.
#include "engine/str/wformat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum : unsigned { kSpace = 1, kAlt = 2, kPlus = 4, kLeft = 8, kZero = 16 };

// Widths and precisions read from a format never grow past this.
constexpr int64_t kMaxField = 0x7FFFFFFF;
// Decimals the C library is asked for; further requested decimals are written
// as zeros, so the text buffer below holds any double (309 integer digits).
constexpr int kMaxDecimals = 100;
constexpr int kFloatText = 512;

// Where formatted units go. Units past the room are counted but not stored,
// so the count stays the text's true position (the n conversion reports it).
struct WideSink {
    char16_t *dest;
    int64_t room;  // units that fit before the terminator; -1 when not even that
    int64_t count; // units produced so far
};

WideSink makeSink(char16_t *destination, int32_t destUnits)
{
    return WideSink{destination, destUnits >= 1 ? (int64_t)destUnits - 1 : -1, 0};
}

void put(WideSink &out, char16_t unit)
{
    if (out.count < out.room)
        out.dest[out.count] = unit;
    out.count++;
}

void putRepeat(WideSink &out, char16_t unit, int64_t n)
{
    if (n <= 0)
        return;
    for (int64_t i = out.count; i < out.room && i < out.count + n; i++)
        out.dest[i] = unit;
    out.count += n;
}

void putNarrow(WideSink &out, const char *s, int64_t n)
{
    for (int64_t i = 0; i < n; i++)
        put(out, (unsigned char)s[i]);
}

void putNarrow(WideSink &out, const char *s)
{
    putNarrow(out, s, (int64_t)std::strlen(s));
}

void putWide(WideSink &out, const char16_t *s)
{
    while (*s)
        put(out, *s++);
}

int32_t finish(WideSink &out)
{
    if (out.room < 0)
        return -1;
    out.dest[out.count < out.room ? out.count : out.room] = 0;
    return out.count <= out.room ? (int32_t)out.count : -1;
}

int64_t readNumber(const char16_t *&f)
{
    int64_t v = 0;
    for (; *f >= u'0' && *f <= u'9'; f++)
        if (v <= kMaxField)
            v = v * 10 + (*f - u'0');
    return v < kMaxField ? v : kMaxField;
}

// The sign a signed conversion puts in front: '+' turns zero into a space.
const char *signPrefix(bool negative, bool zero, unsigned flags)
{
    if (negative)
        return "-";
    if (flags & kPlus)
        return zero ? " " : "+";
    if (flags & kSpace)
        return " ";
    return "";
}

// Writes prefix and digits, then trailingZeros zeros, laid out in the width:
// the '0' flag (without '-') zero-fills the digits themselves to the width,
// so a prefix added afterwards makes the field wider than asked.
void putField(WideSink &out, const char *prefix, const char *digits, int64_t ndigits,
              int64_t trailingZeros, unsigned flags, int64_t width)
{
    int64_t body = ndigits + trailingZeros;
    int64_t zeros = (flags & kZero) && !(flags & kLeft) && width > body ? width - body : 0;
    int64_t length = (int64_t)std::strlen(prefix) + zeros + body;
    if (!(flags & kLeft) && width > length)
        putRepeat(out, (flags & kZero) ? u'0' : u' ', width - length);
    putNarrow(out, prefix);
    putRepeat(out, u'0', zeros);
    putNarrow(out, digits, ndigits);
    putRepeat(out, u'0', trailingZeros);
    if ((flags & kLeft) && width > length)
        putRepeat(out, u' ', width - length);
}

// Integers: the digits of the magnitude in the base (the precision is not
// used), the sign or the alternate-form prefix, then the width.
void STR_wnumber(WideSink &out, uint64_t magnitude, bool negative, bool isSigned, unsigned base,
                 bool upper, unsigned flags, int64_t width)
{
    const char *table = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    bool zero = magnitude == 0;
    char digits[24];
    int n = 0;
    do {
        digits[sizeof digits - 1 - n++] = table[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    const char *prefix = "";
    if (isSigned)
        prefix = signPrefix(negative, zero, flags);
    else if ((flags & kAlt) && base == 8)
        prefix = "0";
    else if ((flags & kAlt) && base == 16)
        prefix = "0x";
    putField(out, prefix, digits + sizeof digits - n, n, 0, flags, width);
}

// Fixed-point: the C library's digits for the precision with the point in
// place; a value below 1 keeps no zero in front of the point (0.5 -> ".5").
void STR_wftoa(WideSink &out, double value, int64_t precision, unsigned flags, int64_t width)
{
    bool negative = value < 0;
    if (!std::isfinite(value)) {
        const char *text = std::isnan(value) ? "nan" : "inf";
        putField(out, signPrefix(negative, false, flags), text, 3, 0, flags & ~kZero, width);
        return;
    }
    if (precision < 0)
        precision = 6;
    int shown = precision < kMaxDecimals ? (int)precision : kMaxDecimals;
    char text[kFloatText];
    int n = std::snprintf(text, sizeof text, "%.*f", shown, std::fabs(value));
    const char *digits = text;
    if (shown > 0 && text[0] == '0') {
        digits++;
        n--;
    }
    putField(out, signPrefix(negative, value == 0, flags), digits, n, precision - shown, flags,
             width);
}

unsigned flagOf(char16_t c)
{
    switch (c) {
    case u' ': return kSpace;
    case u'#': return kAlt;
    case u'+': return kPlus;
    case u'-': return kLeft;
    case u'0': return kZero;
    default: return 0;
    }
}

void putConversion(WideSink &out, char16_t letter, unsigned flags, int64_t width,
                   int64_t precision, va_list &args)
{
    switch (letter) {
    case u'd':
    case u'i': {
        int32_t v = va_arg(args, int32_t);
        uint32_t magnitude = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
        STR_wnumber(out, magnitude, v < 0, true, 10, false, flags, width);
        break;
    }
    case u'u':
        STR_wnumber(out, va_arg(args, uint32_t), false, false, 10, false, flags, width);
        break;
    case u'o':
        STR_wnumber(out, va_arg(args, uint32_t), false, false, 8, false, flags, width);
        break;
    case u'x':
    case u'X':
        STR_wnumber(out, va_arg(args, uint32_t), false, false, 16, letter == u'X', flags, width);
        break;
    case u'p':
    case u'P':
        STR_wnumber(out, (uintptr_t)va_arg(args, void *), false, false, 16, letter == u'P',
                    flags | kZero, 8);
        break;
    case u'f':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        STR_wftoa(out, va_arg(args, double), precision, flags, width);
        break;
    case u'c':
        put(out, (char16_t)va_arg(args, int));
        break;
    case u'C':
        put(out, (unsigned char)va_arg(args, int));
        break;
    case u's': {
        const char16_t *s = va_arg(args, const char16_t *);
        if (s)
            putWide(out, s);
        else
            putNarrow(out, "(null)");
        break;
    }
    case u'S': {
        const char *s = va_arg(args, const char *);
        putNarrow(out, s ? s : "(null)");
        break;
    }
    case u'n':
        *va_arg(args, int32_t *) = (int32_t)(out.count < kMaxField ? out.count : kMaxField);
        break;
    default:
        put(out, letter);
        break;
    }
}

} // namespace

int32_t STR_vwsprintf(char16_t *destination, int32_t destUnits, const char16_t *format, va_list args)
{
    WideSink out = makeSink(destination, destUnits);
    va_list ap;
    va_copy(ap, args);
    const char16_t *f = format;
    while (*f) {
        if (*f != u'%') {
            put(out, *f++);
            continue;
        }
        f++;
        unsigned flags = 0;
        while (flagOf(*f))
            flags |= flagOf(*f++);
        int64_t width = 0;
        if (*f == u'*') {
            width = va_arg(ap, int);
            f++;
        } else if (*f >= u'1' && *f <= u'9') {
            width = readNumber(f);
        }
        // A precision starting with '0' is left unread: that '0' becomes the letter.
        int64_t precision = 6;
        if (*f == u'.') {
            f++;
            if (*f == u'*') {
                precision = va_arg(ap, int);
                f++;
            } else if (*f >= u'1' && *f <= u'9') {
                precision = readNumber(f);
            }
        }
        if (!*f)
            break;
        putConversion(out, *f++, flags, width, precision, ap);
    }
    va_end(ap);
    return finish(out);
}

int32_t STR_wsprintf(char16_t *destination, int32_t destUnits, const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = STR_vwsprintf(destination, destUnits, format, args);
    va_end(args);
    return n;
}

int32_t STR_wsubst(char16_t *destination, int32_t destUnits, const char16_t *templ,
                   const char16_t *first, const char16_t *second)
{
    WideSink out = makeSink(destination, destUnits);
    for (const char16_t *t = templ; *t; t++) {
        if (t[0] == u'%' && (t[1] == u'1' || t[1] == u'2')) {
            const char16_t *with = *++t == u'1' ? first : second;
            if (with)
                putWide(out, with);
        } else {
            put(out, *t);
        }
    }
    return finish(out);
}

int32_t STR_wsubst1(char16_t *destination, int32_t destUnits, const char16_t *templ,
                    const char16_t *first)
{
    return STR_wsubst(destination, destUnits, templ, first, nullptr);
}
