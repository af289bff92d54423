// The flat polygon: a fan of driver vertices on a page without pixels, or
// in software clipped to the window's clip and filled row by row between the
// two chains of edges that leave its topmost point.
#include "engine/gfx/windowdraw.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/polychain.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdriver.h"
#include "engine/math/fix.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstring>

namespace {

// The clippers add at most one point per edge to a convex outline, so 60
// points still fit their 64-point buffers.
constexpr int32_t MOST_POINTS = 60;
// A mode other than darken or blend is drawn solid.
[[maybe_unused]] constexpr int32_t MODE_SOLID = 0, MODE_DARKEN = 1, MODE_BLEND = 2;
constexpr int32_t DARKEN_BLEND = 2;
constexpr uint32_t DARKEN_COLOUR = 0x80000000u; // black at half alpha
// The tallest edge, in rows, whose slope is taken from the reciprocal table; taller ones are
// divided.
constexpr int32_t RECIPROCALS = 1024;

// Returns a value only so that it can run as the initialiser of WindowPoly::made.
uint8_t makeidentity(uint8_t (&table)[256])
{
    for (int32_t i = 0; i < 256; i++)
        table[i] = (uint8_t)i;
    return 0;
}

// The table starts as the identity, so darkening an 8-bit page changes nothing until a caller
// writes its own entries through WINDOW_darkentable.
struct WindowPoly {
    uint8_t darken[256];
    uint8_t made = makeidentity(darken);
};
WindowPoly g_poly;

// One row's pixels from x for count pixels, in the mode's way.
using SpanFill = void (*)(uint8_t *row, int32_t x, int32_t count, uint32_t value);

// Copying through memcpy avoids alignment and aliasing trouble when pixels are reached by a byte
// pointer.
template <typename T>
T ld(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void st(uint8_t *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

template <typename T>
void solid(uint8_t *row, int32_t x, int32_t count, uint32_t value)
{
    // The cast keeps the low bits of the widened value, which are one whole pixel.
    for (int32_t i = 0; i < count; i++)
        st<T>(row + (size_t)(x + i) * sizeof(T), (T)value);
}

void darken8(uint8_t *row, int32_t x, int32_t count, uint32_t)
{
    for (int32_t i = 0; i < count; i++)
        row[x + i] = g_poly.darken[row[x + i]];
}

// Halves all channels at once. The mask clears the bit each channel drops into its neighbour: in
// 555, 0x7FFF shifts to 0x3FFF and masks to 0x3DEF, which is 15 in each channel. The 32-bit form
// halves the top byte as well.
template <typename T, uint32_t Mask>
void halve(uint8_t *row, int32_t x, int32_t count, uint32_t)
{
    for (int32_t i = 0; i < count; i++) {
        uint8_t *p = row + (size_t)(x + i) * sizeof(T);
        st<T>(p, (T)((ld<T>(p) >> 1) & Mask));
    }
}

template <uint8_t *(*Blend)(uint8_t *, uint32_t)>
void blend16(uint8_t *row, int32_t x, int32_t count, uint32_t argb)
{
    uint8_t *p = row + (size_t)x * 2;
    // Blend returns the address of the next pixel, and the loop relies on that to move along the
    // row.
    for (int32_t i = 0; i < count; i++)
        p = Blend(p, argb);
}

// Darken and blend go by colour bits, since 15 and 16 bits share a storage size but differ in
// channel layout. Solid needs only the storage size. A null result makes software() draw nothing.
SpanFill spanfor(const Window *w, int32_t mode)
{
    switch (mode) {
    case MODE_DARKEN:
    case MODE_BLEND:
        switch (w->bits) {
        case 8: return darken8;
        case 15: return mode == MODE_DARKEN ? halve<uint16_t, 0x3DEF> : blend16<POLY_blend555>;
        case 16:
            if (mode == MODE_BLEND)
                return blend16<POLY_blend565>;
            return halve<uint16_t, 0x7BEF>;
        case 32: return halve<uint32_t, 0x7F7F7F7F>;
        default: return nullptr;
        }
    default:
        switch (w->storagebits) {
        case 8: return solid<uint8_t>;
        case 16: return solid<uint16_t>;
        case 32: return solid<uint32_t>;
        default: return nullptr;
        }
    }
}

// Edge i runs between point i and point i - 1 (edge 0 from the last point).
void buildedges(const PolyPoint *p, int32_t n, PolyEdge *edges)
{
    const float *recip = POLY_recip();
    for (int32_t i = 0; i < n; i++) {
        int32_t a = i, b = i == 0 ? n - 1 : i - 1;
        // Puts the upper point in a, so rows is never negative.
        if (p[b].y < p[a].y)
            std::swap(a, b);
        PolyEdge &e = edges[i];
        e.topindex = a;
        e.top = p[a].y;
        e.rows = p[b].y - p[a].y;
        // Shifting as unsigned keeps a negative x well defined.
        e.x = (int32_t)((uint32_t)p[a].x << 16);
        // The step is 16.16 pixels per row: from (10,0) to (20,4) the span is 655360 over 4 rows,
        // giving 163840, or 2.5 pixels. A level edge gets step 0, which also avoids dividing by
        // zero.
        int64_t span = (int64_t)(p[b].x - p[a].x) * 65536;
        e.xstep = e.rows == 0 ? 0
                  : e.rows <= RECIPROCALS ? (int32_t)((double)span * recip[e.rows])
                                          : (int32_t)(span / e.rows);
    }
}

using Chain = PolyChain<PolyEdge>;

// Walks the two edge chains down from the top point and returns 1 when the outline is finished or
// has nothing to fill, -1 when the chains cannot be followed.
int32_t fill(const Window *w, const PolyPoint *p, int32_t n, int32_t sense, SpanFill span, uint32_t value)
{
    PolyEdge *edges = POLY_edges();
    buildedges(p, n, edges);
    int32_t used;
    Chain forward, backward;
    int32_t r = POLY_startchains(p, n, edges, &forward, &backward, &used);
    if (r != 1)
        return r == 0 ? 1 : -1;
    // Turning clockwise on the screen (y down) the winding is negative and
    // the points run down the right side first.
    Chain &left = sense < 0 ? backward : forward, &right = sense < 0 ? forward : backward;
    int32_t y = forward.edge.top;
    for (;;) {
        // Fills down to the end of the shorter edge. With 4 rows left on one side and 10 on the
        // other, 4 are drawn and the longer edge keeps 6 for the next band.
        int32_t rows = std::min(left.edge.rows, right.edge.rows);
        for (int32_t k = 0; k < rows; k++, y++) {
            int32_t width = POLY_fixdelta(right.edge.x, left.edge.x);
            // Rows where the sides meet or cross have no width and are skipped, but both edges
            // must still step.
            if (width > 0)
                span(w->pixels + (intptr_t)w->pitch * y, left.edge.x >> 16, width, value);
            left.edge.x = FIX_wrapadd(left.edge.x, left.edge.xstep);
            right.edge.x = FIX_wrapadd(right.edge.x, right.edge.xstep);
        }
        left.edge.rows -= rows;
        right.edge.rows -= rows;
        // Both edges may end on the same row, so each is checked. The loop has no other exit than
        // POLY_advance reporting something other than 1.
        for (Chain *c : {&left, &right}) {
            if (c->edge.rows == 0) {
                r = POLY_advance(*c, edges, n, &used);
                if (r != 1)
                    return r == 0 ? 1 : -1;
            }
        }
    }
}

uint32_t widen(uint32_t value, int32_t storagebits)
{
    switch (storagebits) {
    case 8: return (value & 255) * 0x01010101u;
    case 16: return (value & 0xFFFF) * 0x00010001u;
    default: return value;
    }
}

// Returns 0 when nothing is drawn: a bad count, no pixels, an unsupported format, or an outline
// outside the clip. Otherwise the result is that of fill().
int32_t software(const Window *w, uint32_t colour, int32_t count, const int32_t *points, int32_t sense, int32_t mode)
{
    if (count < 3 || count > MOST_POINTS || !w->pixels)
        return 0;
    SpanFill span = spanfor(w, mode);
    if (!span)
        return 0;
    // The clippers work from this copy, so the caller's points are left alone.
    PolyPoint copy[MOST_POINTS];
    for (int32_t i = 0; i < count; i++)
        copy[i] = {points[2 * i], points[2 * i + 1]};
    PolyBox box = POLY_box(copy, count);
    if (box.top >= w->clipbottom || box.right < w->clipleft || box.left >= w->clipright ||
        box.bottom < w->cliptop)
        return 0;
    // A sense of 0 asks for the winding to be worked out, here from the whole outline before
    // clipping alters its points.
    if (sense == 0)
        sense = POLY_sense(copy, count);
    PolyPoint *p = copy;
    int32_t n = count;
    // Only sides the bounding box crosses are clipped. Each clipper takes p by address and returns
    // the new count, so p and n must be carried on together.
    if (box.left < w->clipleft)
        n = POLY_clipleft(n, &p);
    if (box.right > w->clipright)
        n = POLY_clipright(n, &p);
    if (box.top < w->cliptop)
        n = POLY_cliptop(n, &p);
    if (box.bottom > w->clipbottom)
        n = POLY_clipbottom(n, &p);
    // Clipping can cut away the whole outline even though its box touched the clip.
    if (n < 3)
        return 0;
    // The blend routines take the full colour, so it must not be cut down and repeated like a
    // pixel.
    uint32_t value = mode == MODE_BLEND ? colour : widen(colour, w->storagebits);
    return fill(w, p, n, sense, span, value);
}

// A fan of driver vertices; state 70 is set to the 32-bit indexes the fan
// is given and put back after.
int32_t driver(uint32_t colour, int32_t count, const int32_t *points, int32_t mode)
{
    if (count < 3)
        return 0;
    intptr_t cull = BLINTH_getstate(BLINTH_STATE_CULL), blend = BLINTH_getstate(BLINTH_STATE_BLEND);
    intptr_t texture = BLINTH_getstate(BLINTH_STATE_TEXTURE);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    // Darkening ignores the caller's colour and lays half-transparent black over the page. Blend
    // mode leaves the blend state as the caller set it.
    if (mode == MODE_DARKEN) {
        colour = DARKEN_COLOUR;
        BLINTH_setstate(BLINTH_STATE_BLEND, DARKEN_BLEND);
    } else if (mode != MODE_BLEND) {
        BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    }
    BLINTH_setstate(BLINTH_STATE_TEXTURE, 0);
    auto *vertices = static_cast<BlinthVertex *>(
        MEM_alloc("flatpoly BLINTH buffer", count * (int32_t)sizeof(BlinthVertex), MEM_defaultflags));
    auto *indexes = static_cast<uint32_t *>(MEM_alloc("flatpoly index buffer", count * 4, MEM_defaultflags));
    // If either buffer is missing the drawing is skipped, but control still runs on to put the
    // states back.
    if (vertices && indexes) {
        for (int32_t i = 0; i < count; i++) {
            vertices[i] = {(float)points[2 * i], (float)points[2 * i + 1], POLY_2ddepth(), POLY_2drhw(), colour, 0,
                           0, 0};
            indexes[i] = (uint32_t)i;
        }
        intptr_t width = BLINTH_getstate(BLINTH_STATE_INDEXWIDTH);
        BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
        // The call counts triangles, not points: a fan of 5 points has 3.
        BLINTH_drawtrifan(count - 2, vertices, indexes);
        BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, width);
    }
    BLINTH_setstate(BLINTH_STATE_CULL, cull);
    BLINTH_setstate(BLINTH_STATE_BLEND, blend);
    BLINTH_setstate(BLINTH_STATE_TEXTURE, texture);
    MEM_free(vertices);
    MEM_free(indexes);
    return vertices && indexes ? 1 : 0;
}

} // namespace

// The sense matters only to the software path; the driver path turns culling off instead.
int32_t WINDOW_drawpoly(uint32_t colour, int32_t count, const int32_t *points, int32_t sense, int32_t mode)
{
    const Window *w = WINDOW_current();
    if (WINDOW_isunlockeddriver(w))
        return driver(colour, count, points, mode);
    return software(w, colour, count, points, sense, mode);
}

int32_t WINDOW_drawpolyptr(uint32_t colour, int32_t count, const int32_t *const *points, int32_t sense,
                           int32_t mode)
{
    // The check keeps the stack copy within bounds. Counts below 3 pass here and are refused
    // further down.
    if (count < 0 || count > POLY_MAXPOINTS)
        return 0;
    int32_t copy[2 * POLY_MAXPOINTS];
    for (int32_t i = 0; i < count; i++) {
        copy[2 * i] = points[i][0];
        copy[2 * i + 1] = points[i][1];
    }
    return WINDOW_drawpoly(colour, count, copy, sense, mode);
}

// This is the live table, so what a caller writes takes effect at the next 8-bit span.
uint8_t *WINDOW_darkentable()
{
    return g_poly.darken;
}
