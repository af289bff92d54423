// The software font driver: glyphs copied pixel for pixel from the 4-bit
// sheet into the current drawing surface, the 16 palette colours blended
// over what is there. One unclipped loop per depth; glyphs that cross the
// clip go pixel by pixel through the clipped plot.
#include "engine/debug/abort.h"
#include "engine/font/fontdriver.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns text quads into pixels in the window's own memory. A font block is created empty, filled
// by an update and then selected, and drawing reads only the selected block. The update prepares
// the palette in each form the loops take, so it must come before the first draw, and again once
// an 8-bit window replaces a deeper one. A draw rounds each quad to whole pixels, trims it to the
// sheet, then chooses a loop by depth, alpha mode and clip.
constexpr const char *SITE = "pc\\fontpc";
constexpr const char *BLOCKNAME = "SOFTFONT";
constexpr uint32_t MODE_STRAIGHT = 1;

// Borrowed pointer to the selected block, null when none is; FONT_softfree clears it if that block
// goes away.
SoftFontBlock *g_current = nullptr;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t nearest(float value)
{
    return (int32_t)std::lround(value);
}

// Rounds down for negatives too, where plain division would round towards zero: -3 gives -(4 / 2)
// = -2, not -1. A sheet column left of zero thus lands in the right byte.
int32_t floorhalf(int32_t value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// The right and bottom clip edges are exclusive.
bool inside(const Window *w, int32_t x, int32_t y)
{
    return x >= w->clipleft && x < w->clipright && y >= w->cliptop && y < w->clipbottom;
}

// Each source byte holds two pixels, the high four bits being the left one, so a row writes 2 *
// bytes pixels. Nothing is clipped here; the caller must have checked the rectangle.
template <typename Pixel, typename Blend>
void blitrows(const uint8_t *source, int32_t stride, uint8_t *destination, int32_t pitch, int32_t bytes,
              int32_t rows, Blend blend)
{
    for (int32_t r = 0; r < rows; r++, source += stride, destination += pitch) {
        Pixel *p = reinterpret_cast<Pixel *>(destination);
        for (int32_t i = 0; i < bytes; i++) {
            p[2 * i] = blend(p[2 * i], source[i] >> 4);
            p[2 * i + 1] = blend(p[2 * i + 1], source[i] & 15);
        }
    }
}

// The blend call returns the address of the next pixel, and that is what moves p along the row.
void blend16rows(const uint8_t *source, int32_t stride, uint8_t *destination, int32_t pitch, int32_t bytes,
                 int32_t rows, const uint32_t colours[16], uint8_t *(*blend)(uint8_t *, uint32_t))
{
    for (int32_t r = 0; r < rows; r++, source += stride, destination += pitch) {
        uint8_t *p = destination;
        for (int32_t i = 0; i < bytes; i++) {
            p = blend(p, colours[source[i] >> 4]);
            p = blend(p, colours[source[i] & 15]);
        }
    }
}

} // namespace

// Expects a premultiplied colour, so its channels are added unscaled. With alpha 128 over an
// opaque pixel, a channel of 200 under 100 gives 200 * 127 / 256 + 100 = 199.
uint32_t FONT_softblend(uint32_t pixel, uint32_t colour)
{
    const uint32_t sa = colour >> 24, da = pixel >> 24;
    if (sa == 0)
        return pixel;
    if (sa == 255 || da == 0)
        return colour;
    uint32_t out = (255 - (255 - sa) * (255 - da) / 255) << 24;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        uint32_t c = (pixel >> shift & 255) * (255 - sa) / 256 + (colour >> shift & 255);
        // The clamp keeps a sum above 255 from carrying into the next channel.
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

// For colours that are not premultiplied: both sides are weighted by alpha and divided by the
// resulting alpha. Alpha 128 over an opaque pixel, 200 under 100, gives k = 126 and (200 * 126 +
// 100 * 128) / 255 = 149.
uint32_t FONT_softblendstraight(uint32_t pixel, uint32_t colour)
{
    const uint32_t sa = colour >> 24, da = pixel >> 24;
    // These two exits also protect the division below: past them sa is 1 to 254 and da at least 1,
    // so a cannot be zero.
    if (sa == 255 || da == 0)
        return colour;
    if (sa == 0)
        return pixel;
    const uint32_t a = 255 - (255 - sa) * (255 - da) / 255;
    const uint32_t k = (255 - sa) * da / 256;
    uint32_t out = a << 24;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        uint32_t c = ((pixel >> shift & 255) * k + (colour >> shift & 255) * sa) / a;
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

void FONT_softpremultiply(const uint32_t in[16], uint32_t out[16])
{
    FONT_premultiplypalette(in, out);
}

void FONT_softblendtable(uint8_t *table, const uint32_t premultiplied[16])
{
    FONT_buildblendtable(table, premultiplied);
}

// Packs each colour to 5-6-5 with rounding and leaves its alpha in the top byte for the blend:
// 0x80808080 becomes 0x80008410.
void FONT_soft565(const uint32_t in[16], uint32_t out[16])
{
    for (int32_t i = 0; i < 16; i++) {
        const uint32_t c = in[i];
        const uint32_t r = ((c >> 16 & 255) * 31 + 128) / 255, g = ((c >> 8 & 255) * 63 + 128) / 255,
                       b = ((c & 255) * 31 + 128) / 255;
        out[i] = (c & 0xFF000000u) | r << 11 | g << 5 | b;
    }
}

void *FONT_softfalloc(int32_t bytes)
{
    return MEM_alloc(BLOCKNAME, bytes, MEM_defaultflags);
}

void FONT_softffree(void *memory)
{
    if (memory)
        MEM_free(memory);
}

void *FONT_softcreate(int32_t width, int32_t height, int32_t)
{
    SoftFontBlock *block = static_cast<SoftFontBlock *>(FONT_softfalloc(sizeof(SoftFontBlock)));
    if (!block)
        return nullptr;
    // Zeroing matters: a null pixels pointer makes a blit return at once, and a null blendtable
    // tells the update to allocate one.
    std::memset(block, 0, sizeof *block);
    block->width = width;
    block->height = height;
    return block;
}

int32_t FONT_softupdate(void *handle, const uint8_t *pixels, const uint32_t palette[16])
{
    SoftFontBlock *block = static_cast<SoftFontBlock *>(handle);
    block->bits = WINDOW_current()->bits;
    // The sheet is not copied, so its pixels must stay in place for as long as the block is drawn
    // from.
    block->pixels = pixels;
    std::memcpy(block->straight, palette, sizeof block->straight);
    // The order counts: the 5-6-5 palette is packed from the premultiplied one, which is made from
    // the straight one.
    FONT_softpremultiply(block->straight, block->premultiplied);
    FONT_soft565(block->premultiplied, block->packed565);
    if (block->bits <= 8) {
        // The table is allocated once and refilled by later updates; FONT_softfree releases it. If
        // the allocation fails, the 0 returned makes FONT_tupdate leave the font marked for
        // another try.
        if (!block->blendtable)
            block->blendtable = static_cast<uint8_t *>(FONT_softfalloc(FONT_BLENDTABLESIZE));
        if (!block->blendtable)
            return 0;
        FONT_softblendtable(block->blendtable, block->premultiplied);
    }
    return 1;
}

void FONT_softfree(void *handle)
{
    SoftFontBlock *block = static_cast<SoftFontBlock *>(handle);
    if (!block)
        return;
    if (g_current == block)
        g_current = nullptr;
    FONT_softffree(block->blendtable);
    FONT_softffree(block);
}

int32_t FONT_softselect(void *handle)
{
    g_current = static_cast<SoftFontBlock *>(handle);
    return 1;
}

void FONT_softblit(int32_t x, int32_t y, int32_t u, int32_t v, int32_t width, int32_t height)
{
    const SoftFontBlock *b = g_current;
    // Two pixels share a byte, so an odd width rounds up: 7 pixels take 4 bytes and draw 8.
    const int32_t bytes = (width + 1) / 2;
    if (!b || !b->pixels || bytes <= 0 || height <= 0)
        return;
    // Whole bytes of the sheet: an odd u starts a pixel early, an odd width
    // ends one late. What lies outside the sheet is not read.
    const int32_t stride = (b->width + 1) / 2;
    int32_t bx0 = floorhalf(u), by0 = v, bx1 = bx0 + bytes, by1 = v + height;
    int32_t dx = x, dy = y;
    // What is cut off the left or top moves the destination by as much, two pixels for each byte.
    // With u = -3 and width 8, bx0 is -2 and bx1 is 2, so two bytes are left and dx grows by 4.
    if (bx0 < 0) {
        dx -= 2 * bx0;
        bx0 = 0;
    }
    if (by0 < 0) {
        dy -= by0;
        by0 = 0;
    }
    bx1 = std::min(bx1, stride);
    by1 = std::min(by1, b->height);
    if (bx1 <= bx0 || by1 <= by0)
        return;
    const int32_t n = bx1 - bx0, rows = by1 - by0;
    const uint8_t *source = b->pixels + (intptr_t)by0 * stride + bx0;
    const Window *w = WINDOW_current();
    const uint32_t mode = POLY_alphamode();
    // Testing x + width itself leaves room for the extra pixel of an odd width: at x = 10 and
    // width 7, pixels 10 to 17 are written and 17 is tested. A glyph that ends exactly on the clip
    // edge therefore takes the plotted loop.
    if (inside(w, x, y) && inside(w, x + width, y + height)) {
        uint8_t *destination = w->pixels + (intptr_t)dy * w->pitch + (intptr_t)dx * (w->storagebits / 8);
        switch (w->bits) {
        case 16:
            blend16rows(source, stride, destination, w->pitch, n, rows, b->packed565, POLY_blend16);
            return;
        case 15:
            blend16rows(source, stride, destination, w->pitch, n, rows, b->premultiplied, POLY_blend555);
            return;
        case 32:
            if (mode == 0) {
                blitrows<uint32_t>(source, stride, destination, w->pitch, n, rows,
                                   [&](uint32_t p, int32_t i) { return FONT_softblend(p, b->premultiplied[i]); });
                return;
            }
            if (mode == MODE_STRAIGHT) {
                blitrows<uint32_t>(source, stride, destination, w->pitch, n, rows, [&](uint32_t p, int32_t i) {
                    return FONT_softblendstraight(p, b->straight[i]);
                });
                return;
            }
            // Other alpha modes have no fast loop at 32 bits and go on to the plotted one.
            break;
        case 8:
            if (b->blendtable) {
                // The last two arguments are the gaps from the end of one row to the start of the
                // next: n bytes were read and 2 * n one-byte pixels written.
                POLY_blit4table(b->blendtable, source, destination, n, rows, stride - n, w->pitch - 2 * n);
                return;
            }
            break;
        default:
            break;
        }
    }
    const uint32_t *colours = w->bits == 32 && (mode & MODE_STRAIGHT) ? b->straight : b->premultiplied;
    for (int32_t r = 0; r < rows; r++) {
        const uint8_t *row = source + (intptr_t)r * stride;
        for (int32_t i = 0; i < 2 * n; i++) {
            // Even pixels take the high four bits, odd ones the low: i = 5 reads the low half of
            // row[2].
            int32_t index = i & 1 ? row[i / 2] & 15 : row[i / 2] >> 4;
            if (index != 0)
                POLY_plotalpha(dx + i, dy + r, colours[index]);
        }
    }
}

// Only three corners of a quad are used: the first gives position and sheet origin, the second the
// width, the third the height. Size comes from the sheet coordinates alone, so text is not scaled,
// and vertex colours are not read.
int32_t FONT_drawtext(int32_t quads, BlinthVertex *vertices, const uint32_t *indices)
{
    const Window *w = WINDOW_current();
    if (!w->pixels) {
        DBG_fail(SITE, __LINE__,
                 "FONT_drawtext - Using software font driver to draw into a BLINTH window.\nEither call "
                 "WINDOW_set, WINDOW_hidden, WINDOW_display, or install a BLINTH font driver\n");
        return 0;
    }
    // The table belongs to the selected block, so both an update under an 8-bit window and a
    // select must precede the draw.
    if (w->bits <= 8 && (!g_current || !g_current->blendtable)) {
        DBG_fail(SITE, __LINE__,
                 "FONT_drawtext - 8bit draws not initialized, Must call FONT_tupdate while 8bit WINDOW_set is "
                 "active");
        return 0;
    }
    for (int32_t q = 0; q < quads; q++) {
        const uint32_t *i = indices + 4 * q;
        const BlinthVertex &a = vertices[i[0]], &b = vertices[i[1]], &c = vertices[i[2]];
        FONT_softblit(nearest(a.x), nearest(a.y), nearest(a.u), nearest(a.v), nearest(b.u - a.u), nearest(c.v - a.v));
    }
    return 1;
}

// The entries are positional and must follow the member order of FontDriver.
const FontDriver FONT_softdriver = {FONT_softcreate, FONT_softupdate, FONT_softfree,  FONT_softselect,
                                    FONT_drawtext,   FONT_softfalloc, FONT_softffree};
