// Span output through an offset table: a fixed-point walk through a source
// image turned into one source offset per destination pixel, and the span
// writers that copy a run of pixels into the current window through such a
// table, each for one pixel format, transparency key, remapping or shadow
// code. In 8-bit sources 253, 254 and 255 are the shade writers' codes:
// three-quarter shadow, half shadow, transparent.
#pragma once

#include <cstdint>

// Entries an offset table of the shape drawing holds: the widest window
// and the pair that an odd count writes past it.
constexpr int32_t SPAN_OFFSETS = 16384 + 2;

// The source base and the offset table the writers read.
void SPAN_setsource(const void *source, const int32_t *offsets);
// 256 pointers to 256-byte tables (one per source value, indexed by the
// destination value) for SPAN_blendtable8.
void SPAN_setblendtables(const uint8_t *const *tables);
const uint8_t *const *SPAN_blendtables();

// table[i] = (v >> 16) x pitch + (u >> 16), stepping u by du and v by dv
// (16.16); written in pairs, so an odd count writes count + 1 entries.
void SPAN_buildoffsets(int32_t *table, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t pitch, int32_t count);

// Writers: destination pixel i (from the byte offset into the current
// window's pixels) from source element source + offset + table[i], for i
// below count; elements are the window's pixel size. A count below 1
// writes nothing.
using SpanWriter = void (*)(intptr_t destination, int32_t offset, int32_t count);

// Any depth: 255 (8-bit) or 0 (other depths) left out; every pixel.
void SPAN_keyed(intptr_t destination, int32_t offset, int32_t count);
void SPAN_copy(intptr_t destination, int32_t offset, int32_t count);
// 8, 16 or 32 bits (deeper windows count as 32): 8-bit runs stored four or
// eight bytes at a time once aligned.
void SPAN_copy4(intptr_t destination, int32_t offset, int32_t count);
void SPAN_copy8(intptr_t destination, int32_t offset, int32_t count);
// 8-bit windows: through the remap table (every pixel; results of 255 left
// out); shadow codes 254 (the shade table's entry of the pixel) and 255
// (left out), plain or after the remap; the blend table of the source's
// value at the pixel's.
void SPAN_remap8(intptr_t destination, int32_t offset, int32_t count);
void SPAN_remapkeyed8(intptr_t destination, int32_t offset, int32_t count);
void SPAN_shade8(intptr_t destination, int32_t offset, int32_t count);
void SPAN_remapshade8(intptr_t destination, int32_t offset, int32_t count);
void SPAN_blendtable8(intptr_t destination, int32_t offset, int32_t count);
// 8-bit sources on 16-bit windows through the 16-bit colour table: every
// pixel; 255 left out; and with the shadow codes 254 (half) and 253 (three
// quarters) on 5:6:5 and 5:5:5 windows.
void SPAN_pal16(intptr_t destination, int32_t offset, int32_t count);
void SPAN_pal16keyed(intptr_t destination, int32_t offset, int32_t count);
void SPAN_pal16shade(intptr_t destination, int32_t offset, int32_t count);
void SPAN_pal16shade555(intptr_t destination, int32_t offset, int32_t count);
