// Wide strings: length, search, compare, copy and widening of UTF-16 text.
#include "engine/str/wstr.h"

// Walks 16-bit units one at a time up to a 0 unit or a given limit. The unlimited compare and copy
// call the limited ones with the largest int32_t as limit.
int32_t STR_wcslen(const char16_t *s)
{
    int32_t n = 0;
    while (s[n])
        n++;
    return n;
}

int32_t STR_wcschr(const char16_t *s, char16_t unit)
{
    for (int32_t i = 0; s[i]; i++)
        if (s[i] == unit)
            return i;
    return -1;
}

int32_t STR_wcsstr(const char16_t *s, const char16_t *sub)
{
    for (int32_t i = 0; s[i]; i++) {
        int32_t j = 0;
        // The terminator of s differs from any nonzero unit of sub, so the match stops there and
        // never reads past s.
        while (sub[j] && s[i + j] == sub[j])
            j++;
        if (!sub[j])
            return i;
    }
    return -1;
}

int32_t STR_wcsncmp(const char16_t *a, const char16_t *b, int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        int32_t d = (int32_t)a[i] - (int32_t)b[i];
        if (d)
            return d;
        // The units are equal here, so a 0 in a means b ends too.
        if (!a[i])
            break;
    }
    return 0;
}

int32_t STR_wcscmp(const char16_t *a, const char16_t *b)
{
    return STR_wcsncmp(a, b, 0x7FFFFFFF);
}

const char16_t *STR_wcsncpy(char16_t *destination, const char16_t *source, int32_t n)
{
    int32_t i = 0;
    for (; i < n && source[i]; i++)
        destination[i] = source[i];
    // With n = 3, "abcd" is stored as "abc" plus this 0, and the result points at 'd'.
    destination[i] = 0;
    return source + i;
}

const char16_t *STR_wcscpy(char16_t *destination, const char16_t *source)
{
    return STR_wcsncpy(destination, source, 0x7FFFFFFF);
}

void STR_atow(char16_t *destination, const char *source)
{
    int32_t i = 0;
    do
        destination[i] = (unsigned char)source[i];
    while (source[i++]);
}
