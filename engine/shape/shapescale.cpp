// The four scaled shape workers and their placements: the shape brought
// into the window's format (or an 8-bit shape given a 16-bit colour table),
// the visible part found in 16.16 source steps, one offset table built for
// the visible width and every visible row written through one span writer.
#include "engine/shape/shapescale.h"

#include "engine/gfx/spanout.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/convertstate.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"
#include "engine/sys/sys.h"
#include "engine/sys/sysinfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Draws shapes stretched or mirrored into the current window, clipped to its clip rectangle. The
// public entries, stamped out by a macro, go straight to one worker or first through a step that
// places the shape by its centre. The worker picks a source the span writers can read (the shape
// itself, or an unpacked or converted copy), clips the destination box while moving the source
// position along with it, and builds one table of horizontal offsets that serves all visible rows.
// The offset table, the 16-bit colour table and the span source are shared state, so one draw must
// finish before another begins.
enum Family { SCALED, SCALEDTRANS, SCALED8, SCALEDTRANS8 };

struct ShapeScale {
    int32_t offsets[SPAN_OFFSETS];
};
ShapeScale g_scale;

constexpr int32_t PACKED = 0x80;

// The 16-bit colour table the pal16 writers read, for an 8-bit shape on a
// 15- or 16-bit window.
void filltable(const ShapeHeader *shape, const Window *w)
{
    uint16_t *table = CONV_state().table16;
    // A 4444 window gets its table from the shape's 32-bit colours; the other windows start from
    // 16-bit colours, which a 15-bit window still needs converted and a 16-bit one takes as they
    // are.
    if (w->type == SHAPE_TYPE_4444) {
        uint32_t argb[CONV_CLUTENTRIES] = {};
        CONV_worker('R')(table, getclutptr(shape, argb), CONV_CLUTENTRIES);
        return;
    }
    uint16_t colours[CONV_CLUTENTRIES] = {};
    const uint16_t *c16 = getclut16ptr(shape, colours);
    if (w->bits == 15)
        CONV_worker('G')(table, c16, CONV_CLUTENTRIES);
    else
        std::memcpy(table, c16, sizeof colours);
}

// The two 8-bit families ignore viatable, as the worker sets it only for the other two. A family
// without a case here falls through to the opaque writers.
SpanWriter writerfor(Family f, bool viatable, const Window *w)
{
    switch (f) {
    case SCALEDTRANS8: return SPAN_remapkeyed8;
    case SCALED8: return SPAN_remap8;
    case SCALEDTRANS: return viatable ? SPAN_pal16keyed : SPAN_keyed;
    default: break;
    }
    if (viatable)
        return SPAN_pal16;
    // The wide copiers count every window above 16 bits as 32: 24-bit
    // windows take the plain copy.
    const CpuDescription *cpu = SYS_cpudescription();
    if (!cpu->p6 || w->bits == 24)
        return SPAN_copy;
    return cpu->mmx ? SPAN_copy8 : SPAN_copy4;
}

// round(a x s) of a 16.16 scale: the product's integer part plus its bit 15.
int32_t roundscaled(int32_t a, int32_t s)
{
    // The product needs 64 bits. Halves round upwards: 3 x 0x8000 is 1.5 and gives 1 + 1 = 2,
    // while -3 x 0x8000 is -1.5 and gives -2 + 1 = -1.
    int64_t p = (int64_t)a * s;
    return (int32_t)((p >> 16) + ((p >> 15) & 1));
}

void worker(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height, Family f)
{
    const Window *w = WINDOW_current();
    // Width and height divide the source size below, so 0 has to leave here. Under 8 storage bits,
    // the bytes per pixel would come out as 0 and then divide the stride.
    if (!shape || width == 0 || height == 0 || !w->pixels || w->storagebits < 8)
        return;
    bool eight = f == SCALED8 || f == SCALEDTRANS8, keyed = f == SCALEDTRANS || f == SCALEDTRANS8;
    const ShapeHeader *source = shape;
    ShapeHeader *owned = nullptr;
    bool viatable = false;
    if (eight) {
        // The 8-bit workers read bytes as indexes: anything else would be
        // read past its rows.
        if (SHAPE_bits(shape) != 8 || w->bits != 8)
            return;
        if (SHAPE_type(shape) & PACKED)
            source = owned = SHAPE_unpackrows(shape);
    } else if (SHAPE_type(shape) != w->type) {
        // Here the pixels stay 8-bit indexes and are looked up while scaling, so only the colour
        // table is converted, not the rows.
        if (SHAPE_bits(shape) == 8 && (w->bits == 15 || w->bits == 16)) {
            // The table is read from the original shape: an unpacked copy has next offset 0 and no
            // longer leads to the attached colour table.
            filltable(shape, w);
            viatable = true;
            if (SHAPE_type(shape) & PACKED)
                source = owned = SHAPE_unpackrows(shape);
        } else {
            source = owned = SHAPE_converttype(shape, w->type, 0, keyed);
        }
    }
    // A failed unpack or conversion leaves source null; the zero sizes then skip the drawing but
    // still reach the common exit.
    int32_t sw = source ? SHAPE_width(source) : 0, sh = source ? SHAPE_height(source) : 0;
    // Widening to 64 bits before taking the absolute value keeps even INT32_MIN valid, and lets x
    // + aw be compared without overflow.
    int64_t aw = std::llabs(width), ah = std::llabs(height);
    if (sw > 0 && sh > 0 && x < w->clipright && y < w->clipbottom && x + aw > w->clipleft && y + ah > w->cliptop) {
        // Source pixels per destination pixel in 16.16: 100 columns over 200 pixels give 0x8000,
        // half a column each. A negative size makes the step negative.
        int32_t du = (int32_t)(((int64_t)sw << 16) / width), dv = (int32_t)(((int64_t)sh << 16) / height);
        // Sampling starts half a step in, at the middle of the first destination pixel. Four
        // columns over 2 pixels step by 2.0 from 1.0 and read columns 1 and 3; with width -2 the
        // start is -1.0 + 4.0 = 3.0, which reads 3 and then 1.
        int64_t u = du / 2, v = dv / 2;
        if (width < 0)
            u += (int64_t)sw << 16;
        if (height < 0)
            v += (int64_t)sh << 16;
        int64_t visiblew = aw, visibleh = ah, left = x, top = y;
        // Each row cut off at the top still uses up its source step: a box starting 3 rows above
        // the clip edge begins at v + 3 * dv, so clipping does not shift the picture.
        if (top < w->cliptop) {
            v += (w->cliptop - top) * dv;
            visibleh -= w->cliptop - top;
            top = w->cliptop;
        }
        // This measures from the moved top, so it must come after the top cut; the same holds for
        // the right edge after the left cut.
        visibleh = std::min<int64_t>(visibleh, w->clipbottom - top);
        if (left < w->clipleft) {
            u += (w->clipleft - left) * du;
            visiblew -= w->clipleft - left;
            left = w->clipleft;
        }
        visiblew = std::min<int64_t>(visiblew, w->clipright - left);
        int32_t elements = viatable || eight ? 1 : w->storagebits / 8;
        // The stride becomes a count of source elements, not bytes: 640 bytes of 32-bit pixels
        // make a pitch of 160. Indexed sources have one byte per element.
        int32_t pitch = SHAPE_stride(source) / elements;
        // Only the horizontal step goes into the table; the row is added through the span call's
        // second argument, which is why one table does for the whole shape.
        SPAN_buildoffsets(g_scale.offsets, (int32_t)u, 0, du, 0, 0, (int32_t)visiblew);
        SPAN_setsource(SHAPE_pixels(source), g_scale.offsets);
        SpanWriter span = writerfor(f, viatable, w);
        intptr_t destination = WINDOW_pixeloffset((int32_t)left, (int32_t)top);
        for (int64_t row = 0; row < visibleh; row++) {
            // The integer part of v picks the source row: v = 0x28000 reads row 2. When enlarging,
            // successive rows can pick the same one.
            span(destination, (int32_t)(v >> 16) * pitch, (int32_t)visiblew);
            destination += w->pitch;
            v += dv;
        }
        // MMX shares its registers with the x87 floating-point unit, so they must be released
        // before later floating-point code; once after the last row is enough.
        if (span == SPAN_copy8)
            SYS_emms();
    }
    // Reached also when the box lies outside the clip rectangle, so a copy made above is released
    // either way.
    MEM_free(owned);
}

void centred(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height, Family f)
{
    int32_t sw = shape ? SHAPE_width(shape) : 0, sh = shape ? SHAPE_height(shape) : 0;
    // The sizes divide below, so this test must come before the scales are formed.
    if (sw <= 0 || sh <= 0)
        return;
    int32_t sx = (int32_t)(((int64_t)width << 16) / sw), sy = (int32_t)(((int64_t)height << 16) / sh);
    int32_t cx = SHAPE_centrex(shape), cy = SHAPE_centrey(shape);
    // With 10 columns, centre 3 and width 20, the scale is 2.0 and left is x - 6. With width -20
    // the picture runs backwards, so the 7 columns from the centre to the far edge count instead:
    // left is x + 7 * -2 = x - 14.
    int32_t left = sx >= 0 ? x - roundscaled(cx, sx) : x + roundscaled(sw - cx, sx);
    int32_t top = sy >= 0 ? y - roundscaled(cy, sy) : y + roundscaled(sh - cy, sy);
    worker(shape, left, top, width, height, f);
}

} // namespace

// Defines the six call forms of one family. The pos form tests for null itself because it reads
// the shape's position before the worker's own test can run.
#define SHAPE_SCALED_ENTRIES(name, family)                                                                     \
    void name(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height)                 \
    {                                                                                                         \
        worker(shape, x, y, width, height, family);                                                           \
    }                                                                                                         \
    void name##centre(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height)         \
    {                                                                                                         \
        centred(shape, x, y, width, height, family);                                                          \
    }                                                                                                         \
    void name##pos(const ShapeHeader *shape, int32_t width, int32_t height)                                  \
    {                                                                                                         \
        if (shape)                                                                                            \
            worker(shape, SHAPE_posx(shape), SHAPE_posy(shape), width, height, family);                      \
    }                                                                                                         \
    void name##wh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y)             \
    {                                                                                                         \
        worker(shape, x, y, width, height, family);                                                           \
    }                                                                                                         \
    void name##centrewh(int32_t width, int32_t height, const ShapeHeader *shape, int32_t x, int32_t y)       \
    {                                                                                                         \
        centred(shape, x, y, width, height, family);                                                          \
    }                                                                                                         \
    void name##poswh(int32_t width, int32_t height, const ShapeHeader *shape)                                \
    {                                                                                                         \
        name##pos(shape, width, height);                                                                      \
    }

SHAPE_SCALED_ENTRIES(SHAPE_drawscaled, SCALED)
SHAPE_SCALED_ENTRIES(SHAPE_drawscaledtrans, SCALEDTRANS)
SHAPE_SCALED_ENTRIES(SHAPE_drawscaled8, SCALED8)
SHAPE_SCALED_ENTRIES(SHAPE_drawscaledtrans8, SCALEDTRANS8)

#undef SHAPE_SCALED_ENTRIES
