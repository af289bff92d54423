// The conversions' eight rotating temporary buffers: a buffer handed out
// stays valid until eight more have been.
#include "game/fe/text/lang.h"

#include <cstring>

namespace {

// Converts texts between 8-bit and UTF-16 and edits wide texts in place. The temporary results
// share one set of buffers: widening takes the next in turn, while narrowing writes straight into
// the first without moving the turn on, so it overwrites a text still held there. The other
// functions work only in the caller's memory.
constexpr char16_t ESCAPE_HIGH = 0x0F00;

struct LangConvState {
    char16_t buffers[LANG_TEMPBUFFERS][LANG_TEMPCHARS] = {};
    int32_t next = 0;
};
LangConvState g_langconv;

} // namespace

char16_t *LANG_tempBuffer()
{
    char16_t *buffer = g_langconv.buffers[g_langconv.next];
    g_langconv.next = (g_langconv.next + 1) % LANG_TEMPBUFFERS;
    // This clearing is what terminates LANG_toWide's text, which fills at most 255 of the 256
    // units.
    std::memset(buffer, 0, sizeof g_langconv.buffers[0]);
    return buffer;
}

const char16_t *LANG_toWide(const char *text)
{
    char16_t *buffer = LANG_tempBuffer();
    // The unsigned cast keeps byte 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
    for (int32_t i = 0; text && i < LANG_WIDEMAX && text[i]; i++)
        buffer[i] = (uint8_t)text[i];
    return buffer;
}

const char *LANG_toNarrow(const char16_t *text)
{
    // Bytes of a buffer may be read as char: the one alias the language allows.
    char *narrow = reinterpret_cast<char *>(g_langconv.buffers[0]);
    int32_t i = 0;
    for (; text && i < 2 * LANG_TEMPCHARS - 1 && text[i]; i++)
        narrow[i] = (char)(text[i] & 0xFF);
    narrow[i] = 0;
    return narrow;
}

void LANG_copyWide(char16_t *destination, const char16_t *source, int32_t n)
{
    int32_t i = 0;
    for (; i < n && source[i]; i++)
        destination[i] = source[i];
    for (; i < n; i++)
        destination[i] = 0;
}

// The destination must already be terminated and have room for both texts, since nothing bounds
// the copy.
char16_t *LANG_wideConcat(char16_t *destination, const char16_t *source)
{
    char16_t *end = destination;
    while (*end)
        end++;
    while ((*end++ = *source++) != 0) {
    }
    return destination;
}

void LANG_toWideBuffer(char16_t *buffer, int32_t n)
{
    // 0x0041 becomes 0x0F41, while 0x0141 already has a high byte and stays.
    for (int32_t i = 0; i < n && buffer[i]; i++) {
        if ((buffer[i] & 0xFF00) == 0)
            buffer[i] = (char16_t)(buffer[i] | ESCAPE_HIGH);
    }
}

void LANG_toNarrowBuffer(char16_t *buffer, int32_t n)
{
    for (int32_t i = 0; i < n && (buffer[i] & 0xFF00) != 0; i++) {
        if ((buffer[i] & 0xFF00) == ESCAPE_HIGH)
            buffer[i] = (char16_t)(buffer[i] & 0xFF);
        if (i + 1 < n && (buffer[i + 1] & 0xFF) == 0)
            break;
    }
}
