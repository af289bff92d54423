// A decoded frame into the current window. Every zoom is reduced to one
// row drawer: a row of destination pixel pairs in packed YUV (a frame row
// as it is, each pixel doubled, or interpolated), drawn at 1x.
#include "engine/movie/mad.h"

#include "engine/gfx/window.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A destination pixel from its luma and a pair's chroma, in the left (rounded)
// and right (truncated) forms of the two-pixel dither.
struct ColourTables {
    int32_t bits = 0;
    int16_t rcr[128], gcb[128], gcr[128], bcb[128];
    uint32_t left[3][256], right[3][256]; // per channel r, g, b: its part of the pixel
};
ColourTables g_colour;

int32_t roundEven(double v)
{
    return (int32_t)std::nearbyint(v);
}

void buildColour(int32_t bits)
{
    ColourTables &t = g_colour;
    for (int i = 0; i < 128; i++) {
        double c = i - 63.5;
        t.rcr[i] = (int16_t)(2 * roundEven(1.402 * c));
        t.gcb[i] = (int16_t)(2 * roundEven(-0.3441 * c));
        t.gcr[i] = (int16_t)(2 * roundEven(-0.7141 * c));
        t.bcb[i] = (int16_t)(2 * roundEven(1.772 * c));
    }
    for (uint32_t v = 0; v < 256; v++) {
        auto round5 = [&](uint32_t x) { return (x + 4) >> 3 > 31 ? 31u : (x + 4) >> 3; };
        auto round6 = [&](uint32_t x) { return (x + 2) >> 2 > 63 ? 63u : (x + 2) >> 2; };
        if (bits == 32) {
            t.left[0][v] = t.right[0][v] = v << 16;
            t.left[1][v] = t.right[1][v] = v << 8;
            t.left[2][v] = t.right[2][v] = v;
        } else if (bits == 16) {
            t.left[0][v] = round5(v) << 11, t.right[0][v] = (v >> 3) << 11;
            t.left[1][v] = round6(v) << 5, t.right[1][v] = (v >> 2) << 5;
            t.left[2][v] = round5(v), t.right[2][v] = v >> 3;
        } else {
            t.left[0][v] = round5(v) << 10, t.right[0][v] = (v >> 3) << 10;
            t.left[1][v] = round5(v) << 5, t.right[1][v] = (v >> 3) << 5;
            t.left[2][v] = round5(v), t.right[2][v] = v >> 3;
        }
    }
    t.bits = bits;
}

inline uint32_t clampByte(int32_t v)
{
    return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint32_t pixel(uint32_t y, uint32_t cb, uint32_t cr, bool right)
{
    const ColourTables &t = g_colour;
    int32_t base = 2 * (int32_t)(y & 127) + 1;
    cb &= 127, cr &= 127;
    uint32_t r = clampByte(base + t.rcr[cr]), g = clampByte(base + t.gcb[cb] + t.gcr[cr]),
             b = clampByte(base + t.bcb[cb]);
    const uint32_t(*c)[256] = right ? t.right : t.left;
    return c[0][r] | c[1][g] | c[2][b];
}

inline uint32_t average(uint32_t a, uint32_t b)
{
    return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

// A frame row made into the destination pairs of a zoom.
int32_t widen(const uint32_t *row, int32_t pairs, int32_t zoom, uint32_t *out)
{
    if (zoom == 0) {
        std::memcpy(out, row, (size_t)pairs * 4);
        return pairs;
    }
    if (zoom < 3) {
        for (int32_t k = 0; k < pairs; k++) {
            uint32_t w = row[k], chroma = w & 0xFFFF, y0 = w >> 24, y1 = w >> 16 & 0xFF;
            out[2 * k] = y0 << 24 | y0 << 16 | chroma;
            out[2 * k + 1] = y1 << 24 | y1 << 16 | chroma;
        }
        return 2 * pairs;
    }
    int32_t n = 0;
    for (int32_t k = 0; k < pairs; k++) {
        uint32_t w = row[k], y0 = w >> 24, y1 = w >> 16 & 0xFF;
        out[n++] = y0 << 24 | ((y0 + y1) >> 1) << 16 | (w & 0xFFFF);
        if (k + 1 == pairs)
            break;
        uint32_t next = row[k + 1], mixed = average(w, next);
        out[n++] = y1 << 24 | ((y1 + (next >> 24)) >> 1) << 16 | (mixed & 0xFFFF);
    }
    return n;
}

struct Target {
    Window *w;
    int32_t x;
};

// Destination pairs at (x, y) of the current window, within its clip.
void drawRow(const Target &t, int32_t y, const uint32_t *pairs, int32_t count)
{
    Window *w = t.w;
    if (y < w->cliptop || y >= w->clipbottom || !w->pixels)
        return;
    int32_t first = 0;
    while (first < count && t.x + 2 * first < w->clipleft)
        first++;
    int32_t fits = 0;
    for (int32_t k = first; k < count && t.x + 2 * k < w->clipright; k++)
        fits++;
    if (fits <= 1)
        return;
    uint8_t *line = w->pixels + (intptr_t)y * w->pitch;
    for (int32_t k = first; k < first + fits; k++) {
        uint32_t p = pairs[k], cb = p >> 8 & 0xFF, cr = p & 0xFF;
        int32_t x = t.x + 2 * k;
        for (int32_t half = 0; half < 2 && x + half < w->clipright; half++) {
            uint32_t v = pixel(half ? p >> 16 & 0xFF : p >> 24, cb, cr, half);
            if (w->storagebits == 32)
                reinterpret_cast<uint32_t *>(line)[x + half] = v;
            else
                reinterpret_cast<uint16_t *>(line)[x + half] = (uint16_t)v;
        }
    }
}

} // namespace

int32_t MOVIE_blit(int32_t x, int32_t y, const uint32_t *frame, int32_t width, int32_t height, int32_t zoom)
{
    if (zoom < 0 || zoom > 3)
        return -1;
    Window *w = WINDOW_current();
    int32_t bits = w->bits;
    if ((bits != 15 && bits != 16 && bits != 32) || (bits == 32 && zoom != 0))
        return -2;
    if (g_colour.bits != bits)
        buildColour(bits);
    int32_t pairs = width / 2;
    if (!frame || pairs <= 0 || height <= 0)
        return 0;
    // Pixel pairs land on 4-byte boundaries of the surface.
    uintptr_t first = (uintptr_t)w->pixels / 2;
    x = (x & ~1) | (int32_t)(first & 1);
    int32_t scale = zoom == 0 ? 1 : 2;
    bool split = zoom >= 2 && (int64_t)width * height * 4 > 153600;
    std::vector<uint32_t> row((size_t)pairs * 2 + 2), mixed((size_t)pairs);
    for (int32_t r = 0; r < height; r++) {
        if (split && r == height / 2) {
            // Unlocks a driver page once per frame between the two halves.
            Window saved[2];
            WINDOW_save(saved);
            WINDOW_setnone();
            WINDOW_restore(saved);
            w = WINDOW_current();
        }
        Target t{w, x};
        const uint32_t *src = frame + (intptr_t)r * pairs;
        int32_t n = widen(src, pairs, zoom, row.data());
        drawRow(t, y + r * scale, row.data(), n);
        if (zoom >= 2 && r + 1 < height) {
            for (int32_t k = 0; k < pairs; k++)
                mixed[k] = average(src[k], src[k + pairs]);
            n = widen(mixed.data(), pairs, zoom, row.data());
            drawRow(t, y + r * scale + 1, row.data(), n);
        }
    }
    return 0;
}
