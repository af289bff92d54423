// The match's one 256-colour palette: the scene's fixed colours first, then
// the quantized histogram of its 8-bit textures, black in 0, 254 and 255.
// Built once per scene; until then every query answers 0 and every remap
// selection is ignored, which is also all it does outside the 8-bit
// software mode.
#include "engine/pal/palstate.h"

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/windowdraw.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

PalState g_pal;

int32_t distance(uint32_t a, uint32_t b)
{
    int32_t dr = (int32_t)(a >> 16 & 255) - (int32_t)(b >> 16 & 255);
    int32_t dg = (int32_t)(a >> 8 & 255) - (int32_t)(b >> 8 & 255);
    int32_t db = (int32_t)(a & 255) - (int32_t)(b & 255);
    return dr * dr + dg * dg + db * db;
}

// The colour entry (0..253) nearest c; ties keep the lower index.
uint32_t search(uint32_t c)
{
    int32_t best = 999999;
    uint32_t index = 0;
    for (int32_t i = 0; i < PAL_QUANTIZED; i++) {
        int32_t d = distance(g_pal.palette[i], c);
        if (d < best) {
            best = d;
            index = (uint32_t)i;
        }
    }
    return index;
}

} // namespace

PalState &PAL_state()
{
    return g_pal;
}

int32_t PAL_eightbitmode()
{
    return DISPLAY_issoftware() && DISPLAY_bits() == 8 ? 1 : 0;
}

int32_t PAL_reset()
{
    g_pal = PalState{};
    if (!PAL_eightbitmode()) {
        PAL_freequantizer();
        return 1;
    }
    return PAL_allocquantizer();
}

int32_t PAL_addcolours(int32_t count, const uint32_t *argb)
{
    int32_t first = g_pal.explicitcount;
    int32_t n = argb ? std::clamp(count, 0, PAL_ENTRIES - first) : 0;
    std::copy(argb, argb + n, g_pal.palette + first);
    g_pal.explicitcount = first + n;
    return first;
}

void PAL_build(PalTint tint)
{
    if (g_pal.built)
        return;
    if (!PAL_eightbitmode()) {
        PAL_freequantizer();
        return;
    }
    int32_t n = g_pal.explicitcount;
    // With 254 or more fixed colours there is no room to quantize into: the
    // fixed ones stay and nothing after them is filled.
    if (n < PAL_QUANTIZED)
        PAL_quantize(PAL_QUANTIZED - n, g_pal.palette + n);
    PAL_freequantizer();
    g_pal.palette[254] = OPAQUE_BLACK;
    g_pal.palette[255] = OPAQUE_BLACK;
    if (tint) {
        for (int32_t i = 0; i < PAL_QUANTIZED; i++)
            g_pal.palette[i] = tint(g_pal.palette[i]) | OPAQUE_BLACK;
    }
    g_pal.built = 1;
    // Entry 0 must be black for the drawing code: the entry nearest black
    // trades places with it. Searched, since any inverse table still held
    // belongs to the palette before this one.
    uint32_t i = search(OPAQUE_BLACK);
    g_pal.palette[i] = g_pal.palette[0];
    g_pal.palette[0] = OPAQUE_BLACK;
    PAL_upload();
    PAL_buildfadetable(0.5f, 0.0f, g_pal.defaultremap);
    std::memcpy(WINDOW_darkentable(), g_pal.defaultremap, sizeof g_pal.defaultremap);
}

void PAL_upload()
{
    if (!g_pal.built)
        return;
    BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)g_pal.palette);
    PAL_setentries32(0, PAL_ENTRIES, g_pal.palette);
    PAL_rebuildinverse();
}

void PAL_getpalette(uint32_t *out)
{
    if (g_pal.built && out)
        std::copy(g_pal.palette, g_pal.palette + PAL_ENTRIES, out);
}

uint32_t PAL_getentry(int32_t i)
{
    return g_pal.built && i >= 0 && i < PAL_ENTRIES ? g_pal.palette[i] : 0;
}

void PAL_freeinverse()
{
    if (g_pal.built)
        PAL_freeinversetable();
}

const uint8_t *PAL_defaultremap()
{
    return g_pal.defaultremap;
}

uint32_t PAL_nearest(uint32_t argb)
{
    if (!g_pal.built)
        return 0;
    uint32_t alpha = argb >> 24;
    if (alpha < 64)
        return PAL_TRANSPARENT;
    if (alpha < 192 && g_pal.selected)
        return PAL_SHADOW;
    if (const uint8_t *inverse = PAL_inversetable())
        return inverse[PAL_inverseindex(argb)];
    return search(argb);
}

void PAL_setremap(const uint8_t *table)
{
    if (!g_pal.built)
        return;
    if (!table)
        table = g_pal.defaultremap;
    BLINTH_setstate(BLINTH_STATE_REMAPTABLE, (intptr_t)table);
    BLINTH_setstate(BLINTH_STATE_REMAPMODE, 2);
    BLINTH_setstate(BLINTH_STATE_TEXTURE, 0);
    g_pal.selected = table;
}

void PAL_clearremap()
{
    if (!g_pal.built)
        return;
    BLINTH_setstate(BLINTH_STATE_REMAPMODE, 0);
    g_pal.selected = nullptr;
}
