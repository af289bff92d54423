// The three shape blits: through the shape mover with the copy, keyed or
// blend row table, or tile by tile on a driver window that is not locked.
#include "engine/gfx/windowdraw.h"

#include "engine/blinth/blinth.h"
#include "engine/shape/chop.h"
#include "engine/gfx/movdfl.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdriver.h"
#include "engine/mem/memvariants.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"
#include "engine/sys/sys.h"
#include "engine/sys/sysinfo.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t TILE = 64;
constexpr int32_t BLEND_OPAQUE = 0, BLEND_KEYED = 1, BLEND_ALPHA = 2;

// State kept between blits: the copy table chosen for this processor, and the colours keyed8to16
// reads, since a row routine is handed only destination, source and count.
struct Blit {
    ChopTextures *tiles = nullptr; // kept only when its textures could not be freed
    const RowTable *copy = nullptr;
    uint32_t colours16[CONV_CLUTENTRIES]; // the keyed 8-to-16 copier's, low halves
};
Blit g_blit;

// Row routines count pixels while the copy kernels count bytes, so ten pixels at three bytes each
// become 30. A template gives each size a plain function that fits the table.
template <MemCopyRoutine C, int Bytes>
void copyrow(void *d, const void *s, int32_t n)
{
    C(d, s, n * Bytes);
}

template <MemCopyRoutine C>
constexpr RowTable copytable()
{
    return {{copyrow<C, 1>, copyrow<C, 2>, copyrow<C, 2>, copyrow<C, 3>, copyrow<C, 4>}, nullptr, 2, 0};
}
// The integer, x87, x87 integer, MMX and SSE kernels; the x87 two are never chosen.
constexpr RowTable g_copytables[5] = {copytable<MEM_copyint>(), copytable<MEM_copyfld>(),
                                      copytable<MEM_copyfild>(), copytable<MEM_copymmx>(),
                                      copytable<MEM_copysse>()};
// These are positions in g_copytables and must follow its order.
constexpr int32_t COPY_INT = 0, COPY_MMX = 3, COPY_SSE = 4;

void keyed8(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++) {
        // Index 255 marks a transparent pixel, so the destination keeps its value there.
        if (s[i] != 255)
            d[i] = s[i];
    }
}

constexpr RowTable g_keyed = {{keyed8, MOV_keyed16, MOV_keyed16, MOV_keyed24, MOV_keyed32}, nullptr, 2, 0};

void keyed8to16(void *destination, const void *source, int32_t count)
{
    MOV_keyed8to16(destination, source, count, g_blit.colours16, nullptr);
}

uint32_t ld32(const uint8_t *p)
{
    uint32_t v;
    // Copied bytewise because p need not be aligned for a 32-bit read.
    std::memcpy(&v, p, 4);
    return v;
}

// d x (255 - alpha) / 256 + s, per channel of the low three bytes.
uint32_t over(uint32_t d, uint32_t s, uint32_t alpha)
{
    // The source colour is added unscaled, so it must already be multiplied by its alpha. With d
    // 200, s 100 and alpha 128, 200 x 127 / 256 gives 99 and the sum is 199. The cap at 255 stops
    // a carry into the next channel.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t c = ((d >> shift & 255) * (255 - alpha) >> 8) + (s >> shift & 255);
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

// The blend rows take ARGB sources.
void blend8(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = ld32(s + 4 * i), alpha = c >> 24;
        // Alpha 0 has to be skipped, not blended: over would still scale the destination by
        // 255/256, turning 200 into 199. Otherwise the index is looked up as a colour, mixed, and
        // matched back to a pixel value.
        if (alpha)
            d[i] = (uint8_t)WINDOW_rgbtopixel(0xFF000000u | over(PAL_global()[d[i]], c, alpha));
    }
}

// The blend routine is a template argument so that the 555 and 565 forms each become a function
// with the row signature.
template <uint8_t *(*Blend)(uint8_t *, uint32_t)>
void blend16(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++, d += 2) {
        uint32_t c = ld32(s + 4 * i);
        if (c >> 24)
            Blend(d, c);
    }
}

void blend24(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++, d += 3) {
        uint32_t c = ld32(s + 4 * i), alpha = c >> 24;
        if (!alpha)
            continue;
        // The three bytes are joined with the first one lowest, matching the channel order of the
        // source, and are stored back in that order.
        uint32_t mixed = over(d[0] | d[1] << 8 | d[2] << 16, c, alpha);
        d[0] = (uint8_t)mixed;
        d[1] = (uint8_t)(mixed >> 8);
        d[2] = (uint8_t)(mixed >> 16);
    }
}

void blend32(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++, d += 4) {
        uint32_t c = ld32(s + 4 * i), alpha = c >> 24;
        if (!alpha)
            continue;
        uint32_t p = ld32(d), dalpha = p >> 24;
        // A destination with alpha 0 takes the source's alpha. Otherwise the two coverages
        // combine: 128 over 128 gives 255 - 127 x 127 / 256 = 192, and an opaque destination stays
        // at 255.
        uint32_t outalpha = dalpha ? 255 - (255 - dalpha) * (255 - alpha) / 256 : alpha;
        uint32_t mixed = outalpha << 24 | over(p, c, alpha);
        std::memcpy(d, &mixed, 4);
    }
}

constexpr RowTable g_blend = {{blend8, blend16<POLY_blend555>, blend16<POLY_blend565>, blend24, blend32},
                              nullptr, 1, SHAPE_TYPE_8888};

const RowTable *copytable()
{
    // Chosen on the first call and kept. SSE is preferred to MMX, and the integer copy serves
    // processors with neither.
    if (!g_blit.copy) {
        const CpuDescription *cpu = SYS_cpudescription();
        g_blit.copy = &g_copytables[cpu->sse ? COPY_SSE : cpu->mmx ? COPY_MMX : COPY_INT];
    }
    return g_blit.copy;
}

// A shape onto a driver window that is not locked: tiles of the staging type.
void tiled(const ShapeHeader *shape, int32_t x, int32_t y, int32_t blend)
{
    // The driver states taken here are put back on the way out, whether or not the tiles could be
    // made.
    WindowDriverStates kept = WINDOW_takestates(blend);
    if (!g_blit.tiles) {
        const BlinthDriverInfo *info = BLINTH_about();
        // Without driver information the staging value counts as 0, which selects type 7.
        uint32_t staging = info && info->textureformats ? info->textureformats->staging : 0;
        g_blit.tiles = CHOP_create(TILE, TILE, (staging & 3) == 1 ? 6 : 7, 0);
    }
    if (g_blit.tiles) {
        CHOP_draw(g_blit.tiles, shape, x, y, SHAPE_width(shape), SHAPE_height(shape));
        // When the textures cannot be freed yet, the pointer is kept, so the next call draws with
        // the same tiles and tries again.
        if (CHOP_free(g_blit.tiles))
            g_blit.tiles = nullptr;
    }
    WINDOW_putstates(kept);
}

} // namespace

void WINDOW_blitshape(const ShapeHeader *shape, int32_t x, int32_t y)
{
    if (WINDOW_isunlockeddriver(WINDOW_current())) {
        tiled(shape, x, y, BLEND_OPAQUE);
        return;
    }
    const RowTable *table = copytable();
    movdfl(shape, x, y, table);
    // MMX shares its registers with the x87 unit, so they must be released before floating-point
    // code runs. The SSE and integer tables skip this.
    if (table == &g_copytables[COPY_MMX])
        SYS_emms();
}

void WINDOW_blitkeyed(const ShapeHeader *shape, int32_t x, int32_t y)
{
    const Window *w = WINDOW_current();
    if (WINDOW_isunlockeddriver(w)) {
        tiled(shape, x, y, BLEND_KEYED);
        return;
    }
    // The transparent index is 0 for 4-bit shapes and 255 for others. Its entry in the global
    // palette is zeroed while the shape is moved and restored at the end, so a return added in
    // between would leave the palette changed.
    int32_t key = SHAPE_bits(shape) == 4 ? 0 : 255;
    uint32_t *palette = PAL_global();
    uint32_t kept = palette[key];
    palette[key] = 0;
    // A local copy, so that the routine forced below does not affect later blits.
    RowTable table = g_keyed;
    if (SHAPE_bits(shape) == 8 && w->bits == 16 && w->type == SHAPE_TYPE_565) {
        uint32_t words[CONV_CLUTENTRIES] = {}; // entries past a short table: 0
        const uint32_t *colours = getclut16aptr(shape, words);
        // The colours may come back in a buffer other than words, so they are copied to where
        // keyed8to16 looks for them. This must precede the move, which runs that routine.
        std::memcpy(g_blit.colours16, colours, sizeof g_blit.colours16);
        table.forced = keyed8to16;
    }
    movdfl(shape, x, y, &table);
    palette[key] = kept;
}

void WINDOW_blendshape(const ShapeHeader *shape, int32_t x, int32_t y)
{
    if (WINDOW_isunlockeddriver(WINDOW_current())) {
        tiled(shape, x, y, BLEND_ALPHA);
        return;
    }
    // The blend rows read four bytes per source pixel, whatever the depth of the window.
    movdfl(shape, x, y, &g_blend);
}

void WINDOW_blitshapepos(const ShapeHeader *shape)
{
    WINDOW_blitshape(shape, SHAPE_posx(shape), SHAPE_posy(shape));
}

void WINDOW_blitshapecentred(const ShapeHeader *shape, int32_t x, int32_t y)
{
    // A shape with its centre at (16, 8) drawn at (100, 50) has its top left at (84, 42).
    WINDOW_blitshape(shape, x - SHAPE_centrex(shape), y - SHAPE_centrey(shape));
}

void WINDOW_blitkeyedpos(const ShapeHeader *shape)
{
    WINDOW_blitkeyed(shape, SHAPE_posx(shape), SHAPE_posy(shape));
}

void WINDOW_blitkeyedcentred(const ShapeHeader *shape, int32_t x, int32_t y)
{
    WINDOW_blitkeyed(shape, x - SHAPE_centrex(shape), y - SHAPE_centrey(shape));
}

void WINDOW_blendshapepos(const ShapeHeader *shape)
{
    WINDOW_blendshape(shape, SHAPE_posx(shape), SHAPE_posy(shape));
}

// Despite its general name this is the blending form, so pixels with alpha 0 leave the window as
// it was.
void WINDOW_drawshape(const ShapeHeader *shape, int32_t x, int32_t y)
{
    WINDOW_blendshape(shape, x - SHAPE_centrex(shape), y - SHAPE_centrey(shape));
}
