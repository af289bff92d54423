// The global palette, its entries and their hand-over to an 8-bit display,
// the colour formats and the palette-triple expanders.
#include "engine/gfx/palette.h"

#include "engine/debug/abort.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/win/graph.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Holds one shared table of 256 ARGB words: the setters write it, the getters and the
// nearest-colour search read it, and PAL_apply copies it with red and blue exchanged into the
// window state of an 8-bit mode. Each setter clips its range with span, moves its source on by the
// entries cut off in front, stores the rest, then calls PAL_apply for just that range. The
// converters and expanders work on their arguments alone, except PAL_rgbto8, which searches the
// table or the inverse table.
constexpr const char *SITE = "pc\\palette";

struct PaletteModule {
    uint32_t global[PAL_ENTRIES] = {};
};
PaletteModule g_pal;

// The part of first..first + count - 1 inside the palette.
bool span(int32_t *first, int32_t *count)
{
    // Worked in 64 bits so that first + count cannot overflow. First -2 with count 5 gives lo 0
    // and hi 3, so entries 0..2; a first of 300 or a negative count leaves hi below lo and the
    // count becomes 0.
    int64_t lo = std::max<int64_t>(*first, 0);
    int64_t hi = std::min<int64_t>((int64_t)*first + *count, PAL_ENTRIES);
    *first = (int32_t)std::min<int64_t>(lo, PAL_ENTRIES);
    *count = hi > lo ? (int32_t)(hi - lo) : 0;
    return *count > 0;
}

uint32_t argbof(uint8_t r, uint8_t g, uint8_t b, uint32_t alpha)
{
    return alpha << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

uint8_t widen6(uint8_t c)
{
    // Rounded division makes both ends meet: 0 gives 0, 32 gives 130, 63 gives 255. The input must
    // be 0..63, as 64 would come to 259 and wrap to 3 in the cast.
    return (uint8_t)((c * 255 + 32) / 63);
}

uint8_t narrow6(uint8_t c)
{
    // Adding 128 rounds to the nearest: 128 gives 8192 / 255 = 32. A value made by widen6 comes
    // back unchanged.
    return (uint8_t)((c * 63 + 128) / 255);
}

// 0x00BBGGRR, red in the low byte.
uint32_t bgrof(uint32_t argb)
{
    return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
}

} // namespace

// Writing through this pointer changes the table only; the window state follows when PAL_apply is
// called for those entries.
uint32_t *PAL_global()
{
    return g_pal.global;
}

void PAL_setentries(int32_t first, int32_t count, const uint8_t *rgb)
{
    int32_t at = first, n = count;
    if (!rgb || !span(&at, &n))
        return;
    // The source skips what was cut off in front: with first -2, entry 0 takes the third triple.
    const uint8_t *p = rgb + 3 * (at - first);
    for (int32_t i = 0; i < n; i++, p += 3)
        g_pal.global[at + i] = argbof(p[0], p[1], p[2], 255);
    PAL_apply(nullptr, at, n);
}

void PAL_setentries32(int32_t first, int32_t count, const uint32_t *argb)
{
    int32_t at = first, n = count;
    if (!argb || !span(&at, &n))
        return;
    std::copy(argb + (at - first), argb + (at - first) + n, g_pal.global + at);
    PAL_apply(nullptr, at, n);
}

void PAL_setentries666(int32_t first, int32_t count, const uint8_t *rgb666)
{
    int32_t at = first, n = count;
    if (!rgb666 || !span(&at, &n))
        return;
    const uint8_t *p = rgb666 + 3 * (at - first);
    // Repeats the top two bits at the bottom, so 63 becomes 255. The rounding differs from widen6:
    // 15 gives 60 here and 61 there.
    auto six = [](uint8_t v) { return (uint8_t)(v << 2 | v >> 4); };
    for (int32_t i = 0; i < n; i++, p += 3)
        g_pal.global[at + i] = argbof(six(p[0]), six(p[1]), six(p[2]), 255);
    PAL_apply(nullptr, at, n);
}

void PAL_getentries(int32_t first, int32_t count, uint8_t *rgb)
{
    int32_t at = first, n = count;
    if (!rgb || !span(&at, &n))
        return;
    // Output triples that stand for entries outside the palette keep their old bytes.
    PAL_argbto888(n, g_pal.global + at, rgb + 3 * (at - first));
}

void PAL_getentries32(int32_t first, int32_t count, uint32_t *argb)
{
    int32_t at = first, n = count;
    if (!argb || !span(&at, &n))
        return;
    std::copy(g_pal.global + at, g_pal.global + at + n, argb + (at - first));
}

void getvgapalette()
{
    DBG_fail(SITE, __LINE__, "getvgapalette - STOP USING VGA PALETTES, THEY`VE BEEN OBSOLETE FOR 5 YEARS!\n");
}

void PAL_apply(WindowState *state, int32_t first, int32_t count)
{
    if (!state)
        state = GRAPH_state();
    // span is tested last and rewrites first and count, which the loops below need to stay within
    // the 256 entries.
    if (!DISPLAY_currentmode() || state->bitsperpixel > 8 || !span(&first, &count))
        return;
    for (int32_t i = first; i < first + count; i++)
        state->palette[i] = bgrof(g_pal.global[i]);
    // The range is only widened here, so applies of 10..20 and then 40..50 leave it covering at
    // least 10..50.
    state->palettelow = (int16_t)std::min<int32_t>(state->palettelow, first);
    state->palettehigh = (int16_t)std::max<int32_t>(state->palettehigh, first + count - 1);
    Window saved[2];
    // Read once, so that the restore runs exactly when the save did and saved is not used
    // unfilled.
    bool release = state->releasewindows != 0;
    if (release) {
        WINDOW_save(saved);
        WINDOW_setnone();
    }
    if (!state->fullscreen) {
        // bgrof is its own inverse and so brings the state's entries back to ARGB order; it drops
        // alpha, which is therefore kept from the global entry.
        for (int32_t i = first; i < first + count; i++)
            g_pal.global[i] = (g_pal.global[i] & 0xFF000000u) | bgrof(state->palette[i]);
    }
    if (release)
        WINDOW_restore(saved);
}

uint32_t PAL_rgbto565(uint32_t c)
{
    return ((c & 0xFC00) >> 5) + ((c & 0xF80000) >> 8) + ((c >> 3) & 0x1F);
}

uint32_t PAL_rgbto555(uint32_t c)
{
    // The whole word is tested, alpha included: opaque black, 0xFF000000, goes on to become
    // 0x8000.
    if (c == 0)
        return 0;
    return ((c & 0xF800) >> 6) + 0x8000 + ((c & 0xF80000) >> 9) + ((c >> 3) & 0x1F);
}

uint32_t PAL_rgbto8(uint32_t c)
{
    // The table answers for the centre of the colour's cell, so it may differ from the exact
    // search below. It reflects the palette at the last PAL_rebuildinverse; the setters do not
    // rebuild it.
    if (const uint8_t *table = PAL_inversetable())
        return table[PAL_inverseindex(c)];
    // From the largest distance, so that even a colour far from every entry
    // finds its nearest one.
    uint32_t best = UINT32_MAX, index = 0;
    int32_t r = (int32_t)(c >> 16 & 255), g = (int32_t)(c >> 8 & 255), b = (int32_t)(c & 255);
    for (int32_t i = 0; i < PAL_ENTRIES; i++) {
        uint32_t e = g_pal.global[i];
        int32_t dr = (int32_t)(e >> 16 & 255) - r, dg = (int32_t)(e >> 8 & 255) - g, db = (int32_t)(e & 255) - b;
        uint32_t d = (uint32_t)(dr * dr + dg * dg + db * db);
        // Strictly less, so the lowest index wins a tie, as in the inverse table.
        if (d < best) {
            best = d;
            index = (uint32_t)i;
        }
    }
    return index;
}

uint32_t PAL_swaprb(uint32_t c)
{
    return (c & 0xFF00FF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16;
}

uint32_t PAL_nullcolour()
{
    return 0;
}

void PAL_expand666(int32_t count, const uint8_t *in, uint8_t *out)
{
    // Byte for byte, so source and destination may be the same buffer.
    for (int32_t i = 0; i < 3 * count; i++)
        out[i] = widen6(in[i]);
}

void PAL_expand666argb(int32_t count, const uint8_t *in, uint32_t *out)
{
    // i counts from the start of this call, so alpha 0 goes to the 256th triple converted, not to
    // a palette index.
    for (int32_t i = 0; i < count; i++, in += 3)
        out[i] = argbof(widen6(in[0]), widen6(in[1]), widen6(in[2]), i == 255 ? 0 : 255);
}

void PAL_expand888argb(int32_t count, const uint8_t *in, uint32_t *out)
{
    for (int32_t i = 0; i < count; i++, in += 3)
        out[i] = argbof(in[0], in[1], in[2], i == 255 ? 0 : 255);
}

void PAL_reduce888(int32_t count, const uint8_t *in, uint8_t *out)
{
    for (int32_t i = 0; i < 3 * count; i++)
        out[i] = narrow6(in[i]);
}

void PAL_reduceargb(int32_t count, const uint32_t *in, uint8_t *out)
{
    for (int32_t i = 0; i < count; i++, out += 3) {
        out[0] = narrow6((uint8_t)(in[i] >> 16));
        out[1] = narrow6((uint8_t)(in[i] >> 8));
        out[2] = narrow6((uint8_t)in[i]);
    }
}

void PAL_argbto888(int32_t count, const uint32_t *in, uint8_t *out)
{
    for (int32_t i = 0; i < count; i++, out += 3) {
        out[0] = (uint8_t)(in[i] >> 16);
        out[1] = (uint8_t)(in[i] >> 8);
        out[2] = (uint8_t)in[i];
    }
}
