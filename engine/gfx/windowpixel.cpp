// Colours and pixels of the current window's format, and pixel addresses.
#include "engine/gfx/windowdraw.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/shape/shapetype.h"
#include "engine/sys/sys.h"

uint32_t WINDOW_rgbtopixel(uint32_t argb)
{
    const Window *w = WINDOW_current();
    switch (w->bits) {
    case 15: return PAL_rgbto555(argb);
    // Two formats share 16 bits, so the window's type decides between them.
    case 16: return w->type == SHAPE_TYPE_4444 ? SYS_argbto4444(argb) : PAL_rgbto565(argb);
    case 24: case 32: return argb;
    // Up to 8 bits the result is a palette index; other depths give 0.
    default: return w->bits <= 8 ? PAL_rgbto8(argb) : 0;
    }
}

uint32_t WINDOW_pixeltorgb(uint32_t p)
{
    const Window *w = WINDOW_current();
    switch (w->bits) {
    case 15:
        // Five-bit channels move to the top of their byte with the low bits left 0, so 31 becomes
        // 248.
        return (p & 0x8000 ? 0xFF000000u : 0) | (p >> 10 & 31) << 19 | (p >> 5 & 31) << 11 | (p & 31) << 3;
    case 16:
        if (w->type == SHAPE_TYPE_4444)
            return (p >> 12 & 15) << 28 | (p >> 8 & 15) << 20 | (p >> 4 & 15) << 12 | (p & 15) << 4;
        // This format has no alpha bit: pixel 0 comes out fully transparent and other values
        // opaque, 0xFFFF giving 0xFFF8FCF8.
        return (p ? 0xFF000000u : 0) | (p >> 11 & 31) << 19 | (p >> 5 & 63) << 10 | (p & 31) << 3;
    case 24: case 32:
        return p;
    default:
        return PAL_global()[p & 255];
    }
}

uint8_t *WINDOW_pixeladdress(int32_t x, int32_t y)
{
    return WINDOW_current()->pixels + WINDOW_pixeloffset(x, y);
}

intptr_t WINDOW_pixeloffset(int32_t x, int32_t y)
{
    const Window *w = WINDOW_current();
    // Pitch counts bytes, storagebits bits. At 4 bits two pixels share a byte: x = 5 gives 20 / 8
    // = 2.
    return (intptr_t)w->pitch * y + (intptr_t)w->storagebits * x / 8;
}

void WINDOW_pageflip()
{
    WINDOW_release();
    BLINTH_pageflip();
}

void WINDOW_flush()
{
    BLINTH_flushwindow();
}
