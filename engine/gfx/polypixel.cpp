// One pixel of the current window: read, written and alpha-plotted by the
// window's depth, through the driver when it is a page without pixels; and
// the 4-bit blit through a blend table.
#include "engine/gfx/poly.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/gfx/windowdriver.h"
#include "engine/shape/shapetype.h"

#include <algorithm>

namespace {

// Reads, writes and mixes single pixels of the current window inside its clip rectangle, and blits
// packed 4-bit rows through a table. Except on 5:6:5 windows with pixels, a partly transparent
// plot reads the pixel beneath as ARGB, mixes the colour in and writes the result back. Where the
// window has no pixels, a read locks the driver's page and a write may become a one-pixel
// rectangle. The alpha mode, kept between calls, selects the mixing formula.
constexpr uint32_t MODE_BOTHALPHAS = 0x1;

struct PolyPixel {
    uint32_t alphamode = 0;
};
PolyPixel g_pixel;

bool inclip(const Window *w, int32_t x, int32_t y)
{
    return x >= w->clipleft && x < w->clipright && y >= w->cliptop && y < w->clipbottom;
}

bool ismemory(const Window *w)
{
    return w->driverwindow == 0 || w->driverwindow == 255;
}

// p must already point at the pixel's own byte; x only picks the nibble at 4 bits, low for even x
// and high for odd.
uint32_t readat(const uint8_t *p, int32_t bits, int32_t x)
{
    switch (bits) {
    case 4: return x & 1 ? p[0] >> 4 : p[0] & 15;
    case 8: return p[0];
    case 15: case 16: return (uint32_t)p[0] | (uint32_t)p[1] << 8;
    case 24: return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    case 32: return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    default: return 0;
    }
}

void writeat(uint8_t *p, int32_t bits, int32_t x, uint32_t v)
{
    int32_t bytes = 0;
    switch (bits) {
    case 4:
        // Two pixels share this byte, so the neighbour's nibble is kept: 5 written at odd x over
        // 0x3A gives 0x5A.
        p[0] = (uint8_t)(x & 1 ? (p[0] & 0x0F) | (v & 15) << 4 : (p[0] & 0xF0) | (v & 15));
        return;
    case 8: bytes = 1; break;
    case 15: case 16: bytes = 2; break;
    case 24: bytes = 3; break;
    case 32: bytes = 4; break;
    default: return;
    }
    for (int32_t b = 0; b < bytes; b++)
        p[b] = (uint8_t)(v >> (8 * b));
}

// The over rule: d scaled by (256 - alpha) / 256, rounded, plus s, at most 255.
uint32_t over(uint32_t d, uint32_t s, uint32_t sa)
{
    // s is added unscaled, so it must already be multiplied by its alpha. With d 200, s 100 and sa
    // 128 the kept part is 100 and the result 200.
    return std::min<uint32_t>(255, ((d * (65536 - 256 * sa) + 32768) >> 16) + s);
}

uint32_t mixpixel(uint32_t d, uint32_t s)
{
    uint32_t sa = s >> 24, da = d >> 24;
    if (da == 0)
        return s;
    uint32_t ra = 255 - (255 - da) * (255 - sa) / 255;
    uint32_t out = ra << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t dc = d >> shift & 255, sc = s >> shift & 255, c;
        // This mode takes s as not premultiplied and divides by the joint alpha: dc 200, da 255,
        // sc 100 and sa 128 give (200 * 126 + 100 * 128) / 255 = 149.
        if (g_pixel.alphamode & MODE_BOTHALPHAS)
            c = ra ? std::min<uint32_t>(255, (dc * ((255 - sa) * da / 256) + sc * sa) / ra) : 0;
        else
            c = over(dc, sc, sa);
        out |= c << shift;
    }
    return out;
}

} // namespace

uint32_t POLY_alphamode()
{
    return g_pixel.alphamode;
}

uint32_t POLY_setalphamode(uint32_t mode)
{
    uint32_t old = g_pixel.alphamode;
    g_pixel.alphamode = mode;
    return old;
}

void POLY_plotalpha(int32_t x, int32_t y, uint32_t argb)
{
    const Window *w = WINDOW_current();
    if (!inclip(w, x, y))
        return;
    if (w->type == SHAPE_TYPE_565 && w->pixels) {
        POLY_blend565(WINDOW_pixeladdress(x, y), argb);
        return;
    }
    uint32_t alpha = argb >> 24;
    if (alpha == 255) {
        WINDOW_writepixel(x, y, WINDOW_rgbtopixel(argb));
        return;
    }
    // Without this exit the default mix would still add the colour bits of an argb whose alpha is
    // 0.
    if (alpha == 0)
        return;
    uint32_t under = WINDOW_pixeltorgb(WINDOW_readpixel(x, y));
    WINDOW_writepixel(x, y, WINDOW_rgbtopixel(mixpixel(under, argb)));
}

void POLY_plotalpha2(int32_t x, int32_t y, uint32_t argb)
{
    POLY_plotalpha(x, y, argb);
}

uint32_t WINDOW_readpixel(int32_t x, int32_t y)
{
    const Window *w = WINDOW_current();
    if (!inclip(w, x, y))
        return 0;
    if (ismemory(w) || w->pixels)
        return readat(WINDOW_pixeladdress(x, y), w->bits, x);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    if (!lock || !lock->pixels)
        return 0;
    // The lock's own size bounds the read: the record may not match the page.
    uint32_t v = 0;
    if (x < lock->width && y < lock->height)
        v = readat(static_cast<const uint8_t *>(lock->pixels) + (intptr_t)lock->pitch * y +
                       (intptr_t)x * (w->storagebits / 8),
                   w->bits, x);
    BLINTH_unlockwindow(lock);
    return v;
}

uint32_t WINDOW_readpixel2(int32_t x, int32_t y)
{
    return WINDOW_readpixel(x, y);
}

void WINDOW_writepixel(int32_t x, int32_t y, uint32_t value)
{
    const Window *w = WINDOW_current();
    // The point is drawn under the driver's current state, so blending and texture are switched
    // off for a plain colour, then put back. POLY_drawrect does the clipping on this path.
    if (WINDOW_isunlockeddriver(w)) {
        intptr_t blend = BLINTH_getstate(BLINTH_STATE_BLEND), texture = BLINTH_getstate(BLINTH_STATE_TEXTURE);
        BLINTH_setstate(BLINTH_STATE_BLEND, 0);
        BLINTH_settexture(0);
        POLY_drawpoint((float)x, (float)y, WINDOW_pixeltorgb(value));
        BLINTH_setstate(BLINTH_STATE_BLEND, blend);
        BLINTH_settexture((int32_t)texture);
        return;
    }
    if (inclip(w, x, y))
        writeat(WINDOW_pixeladdress(x, y), w->bits, x, value);
}

void WINDOW_writepixel2(int32_t x, int32_t y, uint32_t value)
{
    WINDOW_writepixel(x, y, value);
}

// width counts source bytes, each covering two destination pixels, high nibble on the left. The
// table has 16 rows of 256: byte 0x3A over pixels 10 and 20 reads entries 778 and 2580. The skips
// are added after a finished row, so they exclude the bytes just walked.
void POLY_blit4table(const uint8_t *table, const uint8_t *source, uint8_t *destination, int32_t width,
                     int32_t height, int32_t sourceskip, int32_t destinationskip)
{
    if (width < 1 || height < 1)
        return;
    for (int32_t row = 0; row < height; row++) {
        for (int32_t i = 0; i < width; i++, source++) {
            destination[0] = table[(*source >> 4) * 256 + destination[0]];
            destination[1] = table[(*source & 15) * 256 + destination[1]];
            destination += 2;
        }
        source += sourceskip;
        destination += destinationskip;
    }
}
