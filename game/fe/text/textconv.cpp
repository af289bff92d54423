// The shared conversion area: the narrow result from its start, the eight
// short wide buffers over its first 128 bytes.
#include "game/fe/text/textconv.h"

namespace {

constexpr int32_t AREA_BYTES = 4096;

struct ConvState {
    char16_t area[AREA_BYTES / 2] = {};
    int32_t next = 0;
};
ConvState g_conv;

char16_t widen(char c)
{
    return (char16_t)(int16_t)(signed char)c;
}

} // namespace

void TEXT_toWideN(const char *text, char16_t *destination, int32_t n)
{
    int32_t i = 0;
    for (; text && i < n && text[i]; i++)
        destination[i] = widen(text[i]);
    destination[i] = 0;
}

const char16_t *TEXT_toWideShort(const char *text)
{
    char16_t *buffer = g_conv.area + (TEXT_SHORTCHARS + 1) * g_conv.next;
    g_conv.next = (g_conv.next + 1) % TEXT_SHORTBUFFERS;
    TEXT_toWideN(text, buffer, TEXT_SHORTCHARS);
    return buffer;
}

const char *TEXT_toNarrowShared(const char16_t *text)
{
    // Bytes of the area may be read as char: the one alias the language allows.
    char *narrow = reinterpret_cast<char *>(g_conv.area);
    int32_t i = 0;
    for (; text && i < TEXT_SHAREDCHARS && text[i]; i++)
        narrow[i] = (char)(text[i] & 0xFF);
    narrow[i] = 0;
    return narrow;
}
