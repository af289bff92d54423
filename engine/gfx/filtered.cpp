// Filtered spans and the filtered scaler: each pixel the bilinear blend of
// the four texels around (u, v), put into the pixel by the window's type.
// Texels are read held at the texture's last column and row, so a
// coordinate outside the texture reads its edge.
#include "engine/gfx/texmap.h"

#include "engine/gfx/blend.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/math/fix.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstring>

namespace {

// Tallest texture the row table serves; TEX_setrows returns null beyond it and the span is not
// drawn.
constexpr int32_t ROWS = 8192;
constexpr int32_t SMALLEST_SCALE = 655; // about 0.01

// Shared by all filtered spans: the first built entries of rows are valid for stride, and clut is
// scratch space for 8-bit palettes. Nothing here is locked, so spans must not run on two threads
// at once.
struct Filtered {
    int32_t rows[ROWS];
    int32_t stride = -1, built = 0;
    uint32_t clut[256];
};
Filtered g_filter;

inline uint32_t word(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

using Put = void (*)(uint8_t *pixel, int32_t x, int32_t y, uint32_t argb);

void put565(uint8_t *p, int32_t, int32_t, uint32_t argb)
{
    POLY_blend565(p, argb);
}
void put555(uint8_t *p, int32_t, int32_t, uint32_t argb)
{
    POLY_blend555(p, argb);
}
void put8(uint8_t *p, int32_t, int32_t, uint32_t argb)
{
    SPAN_blend8(p, argb);
}
// Plots by coordinates and ignores the pointer, which lets window types without their own writer
// share the Put signature.
void putplot(uint8_t *, int32_t x, int32_t y, uint32_t argb)
{
    POLY_plotalpha(x, y, argb);
}

Put putfor(int32_t type)
{
    switch (type) {
    case SHAPE_TYPE_565: return put565;
    case SHAPE_TYPE_1555: return put555;
    case SHAPE_TYPE_8: return put8;
    default: return putplot;
    }
}

// Bytes is the texel size: 4 (ARGB words) or 1 (indexes through pal).
template <int Bytes>
void filter(const ShapeHeader *shape, const uint32_t *pal, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x,
            int32_t y, int32_t count)
{
    const Window *w = WINDOW_current();
    int32_t width = SHAPE_width(shape), height = SHAPE_height(shape), stride = SHAPE_stride(shape);
    const int32_t *rows = TEX_setrows(stride, height);
    // A span that leaves the window is refused whole, not cut, so callers clip first. The 64-bit
    // sum keeps x + count from overflowing.
    if (!w->pixels || !rows || width < 1 || height < 1 || count < 1 || y < 0 || y >= w->height || x < 0 ||
        x + (int64_t)count > w->width)
        return;
    const uint8_t *tex = SHAPE_pixels(shape);
    Put put = putfor(w->type);
    uint8_t *pixel = w->pixels + (intptr_t)w->pitch * y + (intptr_t)x * (w->storagebits / 8);
    // Must precede the loop: BLEND_bilinear8 is given no palette of its own.
    BLEND_setpalette(pal);
    auto texel = [&](const uint8_t *p) { return Bytes == 4 ? word(p) : pal[*p]; };
    for (int32_t i = 0; i < count; i++, pixel += w->storagebits / 8) {
        int32_t col = u >> 16, row = v >> 16;
        uint32_t argb;
        // The quick path also reads the texel to the right and the one below, so the last column
        // and row are left to the held path.
        if (col >= 0 && row >= 0 && col < width - 1 && row < height - 1) {
            const uint8_t *p = tex + rows[row] + col * Bytes;
            argb = Bytes == 4 ? BLEND_bilinear32(p, u, v, stride) : BLEND_bilinear8(p, u, v, stride);
        } else {
            col = std::clamp(col, 0, width - 1);
            row = std::clamp(row, 0, height - 1);
            // On the last column or row both neighbours are the same texel, so the fraction in
            // that direction has no effect.
            int32_t col1 = std::min(col + 1, width - 1), row1 = std::min(row + 1, height - 1);
            argb = BLEND_mix(BLEND_index(u, v), texel(tex + rows[row] + col * Bytes),
                             texel(tex + rows[row] + col1 * Bytes), texel(tex + rows[row1] + col * Bytes),
                             texel(tex + rows[row1] + col1 * Bytes));
        }
        put(pixel, x + i, y, argb);
        // Added as unsigned because signed overflow is undefined in C++; the coordinate wraps
        // instead.
        u = (int32_t)((uint32_t)u + (uint32_t)du);
        v = (int32_t)((uint32_t)v + (uint32_t)dv);
    }
}

} // namespace

// Grows the table on demand: after 64 rows, asking for 128 at the same stride fills only 64 to
// 127. A new stride rebuilds it in place, so a pointer from an earlier call then sees the new
// offsets.
const int32_t *TEX_setrows(int32_t stride, int32_t rows)
{
    if (rows > ROWS)
        return nullptr;
    if (stride != g_filter.stride) {
        g_filter.stride = stride;
        g_filter.built = 0;
    }
    for (; g_filter.built < rows; g_filter.built++)
        g_filter.rows[g_filter.built] = g_filter.built * stride;
    return g_filter.rows;
}

void SPAN_filter32(const ShapeHeader *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                   int32_t count)
{
    filter<4>(shape, nullptr, u, v, du, dv, x, y, count);
}

void SPAN_filter8(const ShapeHeader *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                  int32_t count)
{
    filter<1>(shape, getclutptr(shape, g_filter.clut), u, v, du, dv, x, y, count);
}

void SPAN_blend8(uint8_t *pixel, uint32_t argb)
{
    uint32_t alpha = argb >> 24;
    if (alpha == 0)
        return;
    if (alpha < 255) {
        // The colour is added unscaled, so argb must already be multiplied by its alpha. With
        // alpha 128, keep is 32640: a channel of 64 over 200 gives 64 + 100 = 164.
        uint32_t under = PAL_global()[*pixel], keep = 65536 - alpha * 257, mixed = 0xFF000000u;
        for (int32_t shift = 0; shift < 24; shift += 8) {
            uint32_t c = (argb >> shift & 255) + (((under >> shift & 255) * keep + 32768) >> 16);
            mixed |= std::min<uint32_t>(c, 255) << shift;
        }
        argb = mixed;
    }
    *pixel = (uint8_t)PAL_rgbto8(argb);
}

// A negative width mirrors the shape, still covering x to x + |width|; a height below 1 draws
// nothing.
void SHAPE_drawfiltered(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const Window *w = WINDOW_current();
    if (!shape || !w->pixels || height < 1 || SHAPE_width(shape) < 1 || SHAPE_height(shape) < 1)
        return;
    ShapeHeader *copy = nullptr;
    // The 32-bit copy belongs to this function and is freed at the end, even when nothing was
    // drawn.
    if (SHAPE_bits(shape) != 32) {
        copy = SHAPE_convertdepth(shape, 32);
        if (!copy)
            return;
        shape = copy;
    }
    int32_t sw = SHAPE_width(shape), sh = SHAPE_height(shape);
    int32_t scale = (int32_t)(((int64_t)width << 16) / sw);
    if (std::abs(scale) > SMALLEST_SCALE) {
        // When shrinking, samples start inside the edge; when enlarging, the margin is 0. A
        // 64-texel shape drawn 32 wide has a margin of half a texel, so u runs from 0.5 to 62.5 in
        // steps of 2.
        int32_t r = FIX_recip(std::abs(scale)), margin = std::max(r / 2 - 0x8000, 0);
        int32_t n = std::abs(width);
        int32_t u0 = margin, u1 = (sw << 16) - margin - 0x10000;
        if (width < 0)
            std::swap(u0, u1);
        int32_t v0 = margin, v1 = (sh << 16) - margin - 0x10000;
        // The first and last pixels land on u0 and u1, hence one step fewer than pixels; the floor
        // of 2 avoids dividing by zero for a single pixel.
        int32_t du = (int32_t)(((int64_t)u1 - u0) / (std::max(n, 2) - 1));
        int32_t dv = (int32_t)(((int64_t)v1 - v0) / (std::max(height, 2) - 1));
        int32_t left = std::max(x, w->clipleft), right = (int32_t)std::min<int64_t>((int64_t)x + n, w->clipright);
        int32_t skip = left - x;
        // Starting u past the clipped pixels keeps the visible part identical to an unclipped
        // draw; v below is likewise computed from the distance to y.
        int32_t u = (int32_t)(u0 + (int64_t)skip * du);
        for (int32_t row = std::max(y, w->cliptop); row < std::min<int64_t>((int64_t)y + height, w->clipbottom); row++) {
            int32_t v = (int32_t)(v0 + (int64_t)(row - y) * dv);
            if (right > left)
                SPAN_filter32(shape, u, v, du, 0, left, row, right - left);
        }
    }
    if (copy)
        MEM_free(copy);
}
