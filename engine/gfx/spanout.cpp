// Offset-table spans: the table builder and the span writers, reading one
// source element per destination pixel through the table set with the
// source. The writers take the current window's pixels and depth.
#include "engine/gfx/spanout.h"

#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "engine/shape/convert.h"
#include "engine/shape/convertstate.h"

#include <cstring>

namespace {

// Writes runs of pixels into the current window, finding each source element by adding a table
// entry to the run's offset. SPAN_buildoffsets turns a 16.16 walk into such a table,
// SPAN_setsource makes it current together with the source, and any number of spans can then be
// written from the pair. The any-depth writers copy whole elements by pixel size, while the 8-bit
// and 16-bit ones pass the source index and the pixel already there through a small rule that may
// leave the pixel alone.
struct SpanSource {
    const uint8_t *source = nullptr;
    const int32_t *offsets = nullptr;
    const uint8_t *const *blendtables = nullptr;
};
SpanSource g_span;

constexpr uint8_t TRANSPARENT8 = 255;
constexpr uint8_t HALFSHADOW = 254;
// A code for the 16-bit shade writers only; shade8 writes 253 as an ordinary index.
constexpr uint8_t QUARTERSHADOW = 253;

uint8_t *destinationof(intptr_t destination)
{
    return WINDOW_current()->pixels + destination;
}

int32_t bytesof()
{
    return WINDOW_current()->storagebits / 8;
}

// Element i of the run: the source element it reads, as an index.
inline int64_t element(int32_t offset, int32_t i)
{
    // Summed in 64 bits so that neither the addition nor the later scaling by pixel size overflows
    // an int32_t.
    return (int64_t)offset + g_span.offsets[i];
}

// memcpy allows unaligned addresses, which 3-byte pixels bring about, and the bytes not loaded
// stay zero so that v can be compared with the key.
inline uint32_t load(const uint8_t *p, int32_t bytes)
{
    uint32_t v = 0;
    std::memcpy(&v, p, (size_t)bytes);
    return v;
}

inline void store(uint8_t *p, uint32_t v, int32_t bytes)
{
    std::memcpy(p, &v, (size_t)bytes);
}

template <int Bytes, bool Keyed>
void run(uint8_t *d, int32_t offset, int32_t count)
{
    // The whole element is compared, so a 32-bit black with alpha set, 0xFF000000, is not the key
    // and is drawn.
    constexpr uint32_t key = Bytes == 1 ? TRANSPARENT8 : 0;
    for (int32_t i = 0; i < count; i++, d += Bytes) {
        uint32_t v = load(g_span.source + element(offset, i) * Bytes, Bytes);
        if (!Keyed || v != key)
            store(d, v, Bytes);
    }
}

// 8-bit copies: single pixels to an aligned address, then words of `Step`
// bytes gathered from the table, then the rest singly.
template <int Step>
void copy8bit(uint8_t *d, int32_t offset, int32_t count)
{
    int32_t i = 0;
    // Step must be a power of two for this mask. With Step 4, a destination address ending in 3
    // and count 10, one single pixel is followed by two words and one more single.
    for (; i < count && ((uintptr_t)(d + i) & (Step - 1)); i++)
        d[i] = g_span.source[element(offset, i)];
    for (; i + Step <= count; i += Step) {
        uint8_t word[Step];
        for (int32_t k = 0; k < Step; k++)
            word[k] = g_span.source[element(offset, i + k)];
        std::memcpy(d + i, word, Step);
    }
    for (; i < count; i++)
        d[i] = g_span.source[element(offset, i)];
}

template <bool Keyed>
void bydepth(intptr_t destination, int32_t offset, int32_t count)
{
    uint8_t *d = destinationof(destination);
    switch (bytesof()) {
    case 1: run<1, Keyed>(d, offset, count); break;
    case 2: run<2, Keyed>(d, offset, count); break;
    case 3: run<3, Keyed>(d, offset, count); break;
    case 4: run<4, Keyed>(d, offset, count); break;
    default: break;
    }
}

// 8, 16 or 32 bits, anything deeper counted as 32.
template <int Step>
void copywide(intptr_t destination, int32_t offset, int32_t count)
{
    uint8_t *d = destinationof(destination);
    int32_t bytes = bytesof();
    if (bytes == 1)
        copy8bit<Step>(d, offset, count);
    else if (bytes == 2)
        run<2, false>(d, offset, count);
    else if (bytes > 2)
        run<4, false>(d, offset, count);
}

// 8-bit writers: what pixel i becomes from its source index and the
// pixel's own value; a result above 255 leaves the pixel.
template <typename Rule>
void write8(intptr_t destination, int32_t offset, int32_t count, Rule rule)
{
    uint8_t *d = destinationof(destination);
    for (int32_t i = 0; i < count; i++) {
        uint32_t v = rule(g_span.source[element(offset, i)], d[i]);
        if (v <= 255)
            d[i] = (uint8_t)v;
    }
}

// The first value that does not fit in a byte, so no real pixel result can be mistaken for it.
constexpr uint32_t LEAVE = 256;

uint32_t shade8(uint32_t s, uint32_t d)
{
    if (s == TRANSPARENT8)
        return LEAVE;
    return s == HALFSHADOW ? POLY_shade()[d] : s;
}

// The window's depth is not checked here: each pixel is taken as two bytes, so callers must use
// these writers on 16-bit windows only.
template <typename Rule>
void write16(intptr_t destination, int32_t offset, int32_t count, Rule rule)
{
    uint8_t *d = destinationof(destination);
    const uint16_t *table = CONV_state().table16;
    for (int32_t i = 0; i < count; i++, d += 2) {
        uint32_t v = rule(g_span.source[element(offset, i)], load(d, 2), table);
        if (v <= 0xFFFF)
            store(d, v, 2);
    }
}

constexpr uint32_t LEAVE16 = 0x10000;

template <uint32_t Half, uint32_t Quarter>
uint32_t shade16(uint32_t s, uint32_t d, const uint16_t *table)
{
    // The masks clear the bits that a shift pushes into the neighbouring channel. On 5:6:5 white,
    // 0xFFFF, half gives 0x7BEF (15, 31, 15), and three quarters gives 0xFFFF - 0x39E7 = 0xC618
    // (24, 48, 24).
    switch (s) {
    case TRANSPARENT8: return LEAVE16;
    case HALFSHADOW: return (d >> 1) & Half;
    case QUARTERSHADOW: return d - ((d >> 2) & Quarter);
    default: return table[s];
    }
}

} // namespace

// Only the pointers are kept, so source and table must stay valid until the last span is written,
// and the table needs an entry for each pixel of the longest run.
void SPAN_setsource(const void *source, const int32_t *offsets)
{
    g_span.source = static_cast<const uint8_t *>(source);
    g_span.offsets = offsets;
}

void SPAN_setblendtables(const uint8_t *const *tables)
{
    g_span.blendtables = tables;
}

const uint8_t *const *SPAN_blendtables()
{
    return g_span.blendtables;
}

// pitch counts source elements, not bytes, because the writers scale by pixel size themselves.
// With u and du 0x8000, v 0x20000, dv 0, pitch 64 and count 3, the four entries written are 128,
// 129, 129 and 130.
void SPAN_buildoffsets(int32_t *table, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t pitch, int32_t count)
{
    if (count <= 0)
        return;
    int32_t entries = count + (count & 1);
    for (int32_t i = 0; i < entries; i++) {
        table[i] = (v >> 16) * pitch + (u >> 16);
        u += du;
        v += dv;
    }
}

void SPAN_keyed(intptr_t destination, int32_t offset, int32_t count)
{
    bydepth<true>(destination, offset, count);
}

// Unlike SPAN_copy4, this keeps 3-byte pixels at three bytes.
void SPAN_copy(intptr_t destination, int32_t offset, int32_t count)
{
    if (bytesof() == 1)
        copy8bit<4>(destinationof(destination), offset, count);
    else
        bydepth<false>(destination, offset, count);
}

void SPAN_copy4(intptr_t destination, int32_t offset, int32_t count)
{
    copywide<4>(destination, offset, count);
}

void SPAN_copy8(intptr_t destination, int32_t offset, int32_t count)
{
    copywide<8>(destination, offset, count);
}

void SPAN_remap8(intptr_t destination, int32_t offset, int32_t count)
{
    const uint8_t *remap = CONV_remaptable();
    write8(destination, offset, count, [remap](uint32_t s, uint32_t) { return (uint32_t)remap[s]; });
}

// The key is tested after the remap: a source of 255 that maps to another colour is drawn, and any
// index that maps to 255 is left out.
void SPAN_remapkeyed8(intptr_t destination, int32_t offset, int32_t count)
{
    const uint8_t *remap = CONV_remaptable();
    write8(destination, offset, count, [remap](uint32_t s, uint32_t) {
        return remap[s] == TRANSPARENT8 ? LEAVE : (uint32_t)remap[s];
    });
}

void SPAN_shade8(intptr_t destination, int32_t offset, int32_t count)
{
    write8(destination, offset, count, shade8);
}

void SPAN_remapshade8(intptr_t destination, int32_t offset, int32_t count)
{
    const uint8_t *remap = CONV_remaptable();
    write8(destination, offset, count, [remap](uint32_t s, uint32_t d) { return shade8(remap[s], d); });
}

// SPAN_setblendtables must have been called first, with a table for every source value that
// occurs.
void SPAN_blendtable8(intptr_t destination, int32_t offset, int32_t count)
{
    const uint8_t *const *tables = g_span.blendtables;
    write8(destination, offset, count, [tables](uint32_t s, uint32_t d) { return (uint32_t)tables[s][d]; });
}

void SPAN_pal16(intptr_t destination, int32_t offset, int32_t count)
{
    write16(destination, offset, count, [](uint32_t s, uint32_t, const uint16_t *t) { return (uint32_t)t[s]; });
}

// The key is tested on the index before the lookup, so an entry whose colour is 0 is still drawn.
void SPAN_pal16keyed(intptr_t destination, int32_t offset, int32_t count)
{
    write16(destination, offset, count, [](uint32_t s, uint32_t, const uint16_t *t) {
        return s == TRANSPARENT8 ? LEAVE16 : (uint32_t)t[s];
    });
}

void SPAN_pal16shade(intptr_t destination, int32_t offset, int32_t count)
{
    write16(destination, offset, count, shade16<0x7BEF, 0x39E7>);
}

void SPAN_pal16shade555(intptr_t destination, int32_t offset, int32_t count)
{
    write16(destination, offset, count, shade16<0x3DEF, 0x1CE7>);
}
