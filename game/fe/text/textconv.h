// 8-bit and UTF-16 texts converted into the front end's shared static
// area. Bytes are widened as signed 8-bit values (0xE9 becomes 0xFFE9), as
// the layouts' texts were written; wide characters keep their low byte.
#pragma once

#include <cstdint>

// The rotating buffers of TEXT_toWideShort and the shared area's size.
constexpr int32_t TEXT_SHORTBUFFERS = 8;
constexpr int32_t TEXT_SHORTCHARS = 7;
constexpr int32_t TEXT_SHAREDCHARS = 4095;

// At most n characters and a NUL into destination (n + 1 units).
void TEXT_toWideN(const char *text, char16_t *destination, int32_t n);
// The text (its first 7 characters) in the next of eight rotating buffers:
// valid until eight more calls or the next TEXT_toNarrowShared.
const char16_t *TEXT_toWideShort(const char *text);
// The low bytes of the text (its first 4095 characters) at the start of the
// shared area.
const char *TEXT_toNarrowShared(const char16_t *text);
