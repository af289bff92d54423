// The row workers, one flat loop each, and the keyed, plain and target
// tables over them, written out as the letters of the workers.
#include "engine/shape/convert.h"

#include "engine/gfx/palette.h"
#include "engine/shape/convertstate.h"
#include "engine/shape/shapetype.h"

#include <bit>
#include <cstring>

// Converts rows of pixels with one small loop per pair of layouts, and tells which loop and which
// resulting type a step has. Callers look up the worker by source and target format, read the type
// it produces from the target table, and repeat from there until they arrive. Workers that turn
// indices into colours read the shared colour tables, which must be filled beforehand. The workers
// check neither pointers nor sizes, so the destination must have room for the whole row.
static_assert(std::endian::native == std::endian::little, "pixel words are read in the host's order");

namespace {

// Goes through memcpy because a row may start at any address, where a direct word read could be
// misaligned.
uint32_t ld16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void st16(uint8_t *p, uint32_t v)
{
    uint16_t h = (uint16_t)v;
    std::memcpy(p, &h, 2);
}

uint32_t ld32(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void st32(uint8_t *p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Repeats the top bits in the low ones so that the range is filled: 31 becomes 255 and 16 becomes
// 132, where a bare shift would stop at 248.
uint32_t wide5(uint32_t c)
{
    return c << 3 | c >> 2;
}

uint32_t wide6(uint32_t c)
{
    return c << 2 | c >> 4;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t from565(uint32_t v, uint32_t alpha)
{
    return argb(alpha, wide5(v >> 11 & 31), wide6(v >> 5 & 63), wide5(v & 31));
}

uint32_t from1555(uint32_t v, uint32_t alpha)
{
    return argb(alpha, wide5(v >> 10 & 31), wide5(v >> 5 & 31), wide5(v & 31));
}

// Cuts each channel to its top bits and ignores alpha: 0x00FF8040 becomes 0xFC08.
uint32_t to565(uint32_t c)
{
    return (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F);
}

// Bit 15 is set whatever the alpha, so black gives 0x8000 and stays distinct from the transparent
// 0.
uint32_t to1555(uint32_t c)
{
    return 0x8000 | (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F);
}

// Keeps the top four bits of each channel, alpha included: 0x80FF4020 becomes 0x8F42.
uint32_t to4444(uint32_t c)
{
    return (c >> 16 & 0xF000) | (c >> 12 & 0xF00) | (c >> 8 & 0xF0) | (c >> 4 & 0xF);
}

ConvertState &state()
{
    return CONV_state();
}

// Nibble i of a 4-bit row: the low nibble for even i.
uint32_t nibble(const uint8_t *s, int32_t i)
{
    return i & 1 ? s[i >> 1] >> 4 : s[i >> 1] & 15;
}

#define ROW(name) void name(void *dv, const void *sv, int32_t n)
#define BYTES                                      \
    uint8_t *d = static_cast<uint8_t *>(dv);       \
    const uint8_t *s = static_cast<const uint8_t *>(sv)

// Rounds up to whole bytes, so 5 pixels copy 3.
ROW(wA) { std::memcpy(dv, sv, (size_t)(n + 1) / 2); }
ROW(wB)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint8_t &out = d[i >> 1];
        // Replaces one half of the byte and keeps the other, which holds the neighbouring pixel.
        // Indices above 15 lose their high bits: 0x1A is stored as 0xA.
        out = i & 1 ? (uint8_t)((out & 0x0F) | (s[i] & 15) << 4) : (uint8_t)((out & 0xF0) | (s[i] & 15));
    }
}
ROW(wC)
{
    BYTES;
    for (int32_t i = 0; i < n; i++)
        d[i] = (uint8_t)nibble(s, i);
}
ROW(wD) { std::memcpy(dv, sv, (size_t)n); }
ROW(wE)
{
    BYTES;
    const uint8_t *inverse = PAL_inversetable();
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        uint32_t c = argb(255, (v >> 11 & 31) << 3, (v >> 5 & 63) << 2, (v & 31) << 3);
        // Uses the inverse table when there is one, and otherwise asks PAL_rgbto8 for each pixel.
        d[i] = (uint8_t)(inverse ? inverse[PAL_inverseindex(c)] : PAL_rgbto8(c));
    }
}
ROW(wF)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // Exchanges the outer five-bit fields, keeps green and drops bit 15: 0x7C00 becomes
        // 0x001F. Applying it twice restores the colours.
        st16(d + 2 * i, (v >> 10 & 31) | (v & 31) << 10 | (v & 0x3E0));
    }
}
ROW(wG)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // Tests the whole source value, so a faint 0x0020, whose only green bit is lost, becomes
        // opaque black 0x8000 and not the transparent 0.
        st16(d + 2 * i, v ? 0x8000 | (v >> 1 & 0x7C00) | (v >> 1 & 0x3E0) | (v & 31) : 0);
    }
}
ROW(wH)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // The plain form leaves bit 15 clear; one shift and mask handles red and green together
        // and drops green's lowest bit.
        st16(d + 2 * i, (v >> 1 & 0x7FE0) | (v & 31));
    }
}
ROW(wI)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i);
        // Alpha 0x3F gives 0, while alpha 0x40 gives a pixel with bit 15 set.
        st16(d + 2 * i, c >> 24 >= 0x40 ? to1555(c) : 0);
    }
}
ROW(wJ)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i);
        // Only a word that is entirely 0 stays 0; 0x00FF0000 becomes 0xFC00 despite its zero
        // alpha.
        st16(d + 2 * i, c ? to1555(c) : 0);
    }
}
ROW(wK)
{
    BYTES;
    const uint16_t *t = state().table16;
    for (int32_t i = 0; i < n; i++)
        st16(d + 2 * i, t[nibble(s, i)]);
}
ROW(wL)
{
    BYTES;
    const uint16_t *t = state().table16;
    for (int32_t i = 0; i < n; i++)
        st16(d + 2 * i, t[s[i]]);
}
ROW(wM)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i), g = v >> 5 & 31;
        // The shift pushes bit 15 out of the mask, and green repeats its top bit to reach six
        // bits: 16 becomes 33.
        st16(d + 2 * i, (v << 1 & 0xF800) | (g << 1 | g >> 4) << 5 | (v & 31));
    }
}
ROW(wN) { std::memcpy(dv, sv, (size_t)n * 2); }
ROW(wO)
{
    BYTES;
    for (int32_t i = 0; i < n; i++)
        st16(d + 2 * i, ld32(s + 4 * i));
}
ROW(wP)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i), v = 0;
        if (c >> 24 >= 0x40) {
            v = to565(c);
            // 0 means transparent in keyed 5:6:5, so a visible colour that rounds to 0 is moved to
            // 1, the darkest blue: 0xFF000000 becomes 0x0001.
            if (!v)
                v = 1;
        }
        st16(d + 2 * i, v);
    }
}
ROW(wQ)
{
    BYTES;
    for (int32_t i = 0; i < n; i++)
        st16(d + 2 * i, to565(ld32(s + 4 * i)));
}
ROW(wR)
{
    BYTES;
    for (int32_t i = 0; i < n; i++)
        st16(d + 2 * i, to4444(ld32(s + 4 * i)));
}
ROW(wS)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // Any value but 0 becomes fully opaque, whatever its bit 15: 0x7C00 gives 0xFF00.
        st16(d + 2 * i, v ? 0xF000 | (v >> 3 & 0xF00) | (v >> 2 & 0xF0) | (v >> 1 & 0xF) : 0);
    }
}
ROW(wT)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        st16(d + 2 * i, v ? 0xF000 | (v >> 4 & 0xF00) | (v >> 3 & 0xF0) | (v >> 1 & 0xF) : 0);
    }
}
ROW(wU)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i);
        st32(d + 4 * i, (c & 0xFF000000u) | to565(c));
    }
}
ROW(wV)
{
    BYTES;
    const uint32_t *t = state().table32;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = t[s[i]];
        d[3 * i] = (uint8_t)c;
        d[3 * i + 1] = (uint8_t)(c >> 8);
        d[3 * i + 2] = (uint8_t)(c >> 16);
    }
}
ROW(wW)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = from565(ld16(s + 2 * i), 0);
        d[3 * i] = (uint8_t)c;
        d[3 * i + 1] = (uint8_t)(c >> 8);
        d[3 * i + 2] = (uint8_t)(c >> 16);
    }
}
ROW(wX) { std::memcpy(dv, sv, (size_t)n * 3); }
ROW(wY)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i);
        d[3 * i] = (uint8_t)c;
        d[3 * i + 1] = (uint8_t)(c >> 8);
        d[3 * i + 2] = (uint8_t)(c >> 16);
    }
}
ROW(wZ)
{
    BYTES;
    const uint32_t *t = state().table32;
    for (int32_t i = 0; i < n; i++)
        st32(d + 4 * i, t[s[i]]);
}
ROW(wa)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // Alpha comes from bit 15 alone: 0x7FFF gives 0x00FFFFFF and 0x8000 gives 0xFF000000.
        st32(d + 4 * i, v ? from1555(v, v & 0x8000 ? 255 : 0) : 0);
    }
}
ROW(wb)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // Reads 0 as transparent and the rest as opaque, so a black that 'P' stored as 1 comes
        // back as 0xFF000008.
        st32(d + 4 * i, v ? from565(v, 255) : 0);
    }
}
ROW(wc)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = ld16(s + 2 * i);
        // Doubling the nibble spreads 0 to 15 over 0 to 255: 8 becomes 0x88.
        auto n4 = [&](int shift) { uint32_t x = v >> shift & 15; return x << 4 | x; };
        st32(d + 4 * i, argb(n4(12), n4(8), n4(4), n4(0)));
    }
}
ROW(wd)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i);
        st32(d + 4 * i, from1555(c & 0xFFFF, c >> 24));
    }
}
ROW(we)
{
    BYTES;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i);
        // Reads the layout that 'U' writes, with alpha in the top byte and 5:6:5 in the low half;
        // bits 16 to 23 are ignored.
        st32(d + 4 * i, from565(c & 0xFFFF, c >> 24));
    }
}
ROW(wf)
{
    BYTES;
    for (int32_t i = 0; i < n; i++)
        st32(d + 4 * i, argb(255, s[3 * i + 2], s[3 * i + 1], s[3 * i]));
}
ROW(wg)
{
    BYTES;
    // Takes the first byte as red, where 'f' takes it as blue.
    for (int32_t i = 0; i < n; i++)
        st32(d + 4 * i, argb(255, s[3 * i], s[3 * i + 1], s[3 * i + 2]));
}
ROW(wh) { std::memcpy(dv, sv, (size_t)n * 4); }

#undef ROW
#undef BYTES

// Entries stand in letter order because CONV_worker indexes by the distance from 'A'.
constexpr ConvRow g_upper[26] = {wA, wB, wC, wD, wE, wF, wG, wH, wI, wJ, wK, wL, wM,
                                 wN, wO, wP, wQ, wR, wS, wT, wU, wV, wW, wX, wY, wZ};
constexpr ConvRow g_lower[8] = {wa, wb, wc, wd, we, wf, wg, wh};

// Rows: source format; columns: target format.
constexpr char g_keyed[] = "ACKKCCCK"
                           "BDLLVZLL"
                           "MMNMMaSF"
                           "EEGNWbTG"
                           "ffffXfff"
                           "PPIPYhRI"
                           "ccccccNc"
                           "FFFFFFFN";
constexpr char g_plain[] = "ACKKCCCK"
                           "BDLLVZLL"
                           "MMNMMaSF"
                           "EEHNWbTH"
                           "ffffXfff"
                           "QQJQYhRJ"
                           "ccccccNc"
                           "FFFFFFFN";
// Each cell names the type its worker writes, so this table and the letter tables must change
// together; otherwise a block would be sized for other pixels than it gets. Format 7 to 1 goes
// 126, 120, 123.
constexpr uint8_t g_target[64] = {
    122, 123, 126, 120, 123, 123, 123, 126, //
    122, 123, 126, 120, 127, 125, 109, 126, //
    120, 120, 126, 120, 120, 125, 109, 66,  //
    123, 123, 126, 120, 127, 125, 109, 126, //
    125, 125, 125, 125, 127, 125, 125, 125, //
    120, 120, 126, 120, 127, 125, 109, 126, //
    125, 125, 125, 125, 125, 125, 109, 125, //
    126, 126, 126, 126, 126, 126, 126, 66,
};

bool informat(int32_t f)
{
    return f >= 0 && f < CONV_FORMATS;
}

} // namespace

ConvRow CONV_worker(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return g_upper[letter - 'A'];
    if (letter >= 'a' && letter <= 'h')
        return g_lower[letter - 'a'];
    return nullptr;
}

ConvRow CONV_cell(int32_t keyed, int32_t source, int32_t target)
{
    if (!informat(source) || !informat(target))
        return nullptr;
    // ARGB (5) to 5:6:5 (3) is cell 43: 'P' when keyed, 'Q' when plain.
    return CONV_worker((keyed ? g_keyed : g_plain)[source * CONV_FORMATS + target]);
}

int32_t CONV_steptype(int32_t source, int32_t target)
{
    // No cell holds 0, so 0 clearly marks a format outside the tables.
    return informat(source) && informat(target) ? g_target[source * CONV_FORMATS + target] : 0;
}
