// Row texts of the competition screens, put together piece by piece: the
// list rows are fixed shapes of numbers and names, cut at the buffer's end.
#pragma once

#include <cstdint>

struct CompText {
    char16_t *out;
    int32_t size;
    int32_t length = 0;

    CompText(char16_t *buffer, int32_t units) : out(buffer), size(units)
    {
        if (size > 0)
            out[0] = 0;
    }
    CompText &put(char16_t c)
    {
        if (length < size - 1) {
            out[length++] = c;
            out[length] = 0;
        }
        return *this;
    }
    CompText &text(const char16_t *s, int32_t most = 0x7FFFFFFF)
    {
        for (int32_t i = 0; s && s[i] && i < most; i++)
            put(s[i]);
        return *this;
    }
    CompText &ascii(const char *s)
    {
        for (int32_t i = 0; s && s[i]; i++)
            put((char16_t)(uint8_t)s[i]);
        return *this;
    }
    // "%d", or with a width "%2d" (blank padded) or "%02d" (zero padded).
    CompText &number(int32_t n, int32_t width = 0, char pad = ' ')
    {
        char digits[16];
        int32_t d = 0;
        uint32_t v = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
        do {
            digits[d++] = (char)('0' + v % 10);
            v /= 10;
        } while (v && d < 15);
        int32_t shown = d + (n < 0 ? 1 : 0);
        for (int32_t i = shown; i < width; i++)
            put((char16_t)pad);
        if (n < 0)
            put(u'-');
        while (d > 0)
            put((char16_t)digits[--d]);
        return *this;
    }
    // "{cN}"
    CompText &colour(int32_t c)
    {
        return put(u'{').put(u'c').number(c).put(u'}');
    }
};
