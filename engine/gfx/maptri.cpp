// The affine triangle mapper: the triangle's per-pixel u and v steps are
// the same on every row, so one offset table built from the pixel centre
// serves every row; each row adds its left end's texel to it.
#include "engine/gfx/texmap.h"

#include "engine/gfx/spanout.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/math/fix.h"
#include "engine/shape/shapetype.h"
#include "engine/sys/sys.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t ONE = 0x10000;
constexpr int32_t WIDEST = 0x6000000; // 0x600 pixels
constexpr int32_t OFFSETS = (WIDEST >> 16) + 4;

int32_t g_offsets[OFFSETS];
int32_t g_held[OFFSETS];

struct Vertex {
    int32_t x, y, u, v;
};

// One stepped edge: x, and u and v along it when it is the left one.
struct Side {
    int32_t x, dx, u, du, v, dv;
};

Side sidefrom(const Vertex &a, const Vertex &b)
{
    int32_t h = b.y - a.y;
    if (h <= 0)
        return {a.x, 0, a.u, 0, a.v, 0};
    return {a.x, FIX_divwide(b.x - a.x, h), a.u, FIX_divwide(b.u - a.u, h), a.v, FIX_divwide(b.v - a.v, h)};
}

bool insidetexture(const ShapeHeader *shape, const PolyUV uvs[3])
{
    int64_t w = (int64_t)SHAPE_width(shape) << 16, h = (int64_t)SHAPE_height(shape) << 16;
    for (int32_t i = 0; i < 3; i++) {
        if (uvs[i].u < 0 || uvs[i].v < 0 || uvs[i].u > w || uvs[i].v > h)
            return false;
    }
    return true;
}

struct Rows {
    const Window *w;
    int32_t built; // offsets the table holds for this triangle
    const uint8_t *pixels;
    int32_t texwidth, texheight;
    int32_t du, dv;
    SpanWriter span;
    bool clipx;
};

// Texel column and row of pixel i of a row starting at texel (u, v).
inline void texelat(const Rows &r, int32_t u, int32_t v, int32_t i, int32_t *col, int32_t *row)
{
    *col = u + (int32_t)((0x8000 + (int64_t)i * r.du) >> 16);
    *row = v + (int32_t)((0x8000 + (int64_t)i * r.dv) >> 16);
}

// The offsets of pixels first.. of the row, each texel held inside the
// texture: null when the row's end texels, and so all between, are inside.
const int32_t *heldoffsets(const Rows &r, int32_t u, int32_t v, int32_t first, int32_t n)
{
    int32_t c0, r0, c1, r1;
    texelat(r, u, v, first, &c0, &r0);
    texelat(r, u, v, first + n - 1, &c1, &r1);
    auto in = [](int32_t x, int32_t size) { return x >= 0 && x < size; };
    if (in(c0, r.texwidth) && in(c1, r.texwidth) && in(r0, r.texheight) && in(r1, r.texheight))
        return nullptr;
    for (int32_t i = 0; i < n; i++) {
        int32_t c, rr;
        texelat(r, u, v, first + i, &c, &rr);
        g_held[i] = std::clamp(rr, 0, r.texheight - 1) * r.texwidth + std::clamp(c, 0, r.texwidth - 1);
    }
    return g_held;
}

// Rows y0 to y1 (whole rows, y1 left out); rows above the clip are stepped.
void half(const Rows &r, Side &left, Side &right, int32_t y0, int32_t y1)
{
    const Window *w = r.w;
    for (int32_t y = y0; y < y1 && y < w->clipbottom; y++) {
        if (y >= w->cliptop) {
            int32_t lx = left.x >> 16, rx = right.x >> 16, skip = 0;
            if (r.clipx) {
                skip = std::max(0, w->clipleft - lx);
                rx = std::min(rx, w->clipright);
            }
            // Rounding at both ends can make a row a pixel or two wider than
            // the split: it stops at the offsets built.
            int32_t n = std::min(rx - lx, r.built) - skip;
            if (n > 0) {
                // The table's rounding can reach a texel past the texture's
                // edge on rows that run along it: such rows are held inside.
                int32_t u = left.u >> 16, v = left.v >> 16;
                if (const int32_t *held = heldoffsets(r, u, v, skip, n)) {
                    SPAN_setsource(r.pixels, held);
                    r.span(WINDOW_pixeloffset(lx + skip, y), 0, n);
                } else {
                    SPAN_setsource(r.pixels, g_offsets + skip);
                    r.span(WINDOW_pixeloffset(lx + skip, y), v * r.texwidth + u, n);
                }
            }
        }
        left.x += left.dx;
        left.u += left.du;
        left.v += left.dv;
        right.x += right.dx;
    }
}

void maptri(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3], SpanWriter span)
{
    const Window *w = WINDOW_current();
    if (!shape || !w->pixels || SHAPE_storagebits(SHAPE_type(shape)) != w->storagebits ||
        !insidetexture(shape, uvs))
        return;
    Vertex v[3];
    for (int32_t i = 0; i < 3; i++)
        v[i] = {points[i].x, points[i].y, uvs[i].u, uvs[i].v};
    // Corners farther apart than a 16.16 word can span lie far outside any
    // window, and their edge differences would not fit: nothing is drawn.
    auto spread = [&](int32_t Vertex::*c) {
        int64_t lo = std::min({v[0].*c, v[1].*c, v[2].*c}), hi = std::max({v[0].*c, v[1].*c, v[2].*c});
        return hi - lo;
    };
    if (spread(&Vertex::x) > INT32_MAX || spread(&Vertex::y) > INT32_MAX)
        return;
    // Ties keep the earlier vertex first.
    std::stable_sort(v, v + 3, [](const Vertex &a, const Vertex &b) { return a.y < b.y; });
    const Vertex &top = v[0], &mid = v[1], &bottom = v[2];
    int32_t longh = bottom.y - top.y;
    if (longh < ONE)
        return;
    int32_t t = mid.y - top.y;
    Vertex split = {top.x + FIX_muldiv(bottom.x - top.x, t, longh), mid.y, top.u + FIX_muldiv(bottom.u - top.u, t, longh),
                    top.v + FIX_muldiv(bottom.v - top.v, t, longh)};
    int32_t width = mid.x - split.x;
    int64_t magnitude = width < 0 ? -(int64_t)width : width;
    if (magnitude < ONE || magnitude >= WIDEST)
        return;
    int32_t du = width == ONE ? mid.u - split.u : FIX_divwide(mid.u - split.u, width);
    int32_t dv = width == ONE ? mid.v - split.v : FIX_divwide(mid.v - split.v, width);
    int32_t texwidth = SHAPE_width(shape);
    int32_t built = (int32_t)(magnitude >> 16) + 2;
    SPAN_buildoffsets(g_offsets, 0x8000, 0x8000, du, dv, texwidth, built);

    Rows r = {w, built, SHAPE_pixels(shape), texwidth, SHAPE_height(shape), du, dv, span, true};
    int32_t l = w->clipleft << 16, rr = w->clipright << 16;
    auto in = [&](int32_t x) { return x >= l && x < rr; };
    r.clipx = !(in(top.x) && in(mid.x) && in(bottom.x) && (top.y >> 16) >= w->cliptop);
    // The middle vertex right of the long edge: the long edge is the left.
    bool longleft = width > 0;
    Side longside = sidefrom(top, bottom), shortside = sidefrom(top, mid);
    Side &left = longleft ? longside : shortside, &right = longleft ? shortside : longside;
    half(r, left, right, top.y >> 16, mid.y >> 16);
    shortside = sidefrom(mid, bottom);
    half(r, left, right, mid.y >> 16, bottom.y >> 16);
    SYS_emms();
}

PolyPoint centred(PolyPoint p)
{
    return {(int32_t)((uint32_t)p.x << 16) | 0x8000, (int32_t)((uint32_t)p.y << 16) | 0x8000};
}

void maptriint(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3], SpanWriter span)
{
    PolyUV t[3];
    PolyPoint p[3];
    for (int32_t i = 0; i < 3; i++) {
        PolyPoint c = centred({uvs[i].u, uvs[i].v});
        t[i] = {c.x, c.y};
        p[i] = centred(points[i]);
    }
    maptri(shape, t, p, span);
}

} // namespace

void SHAPE_maptri(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3])
{
    maptri(shape, uvs, points, SPAN_copy);
}

void SHAPE_maptritrans(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3])
{
    maptri(shape, uvs, points, SPAN_keyed);
}

void SHAPE_maptriint(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3])
{
    maptriint(shape, uvs, points, SPAN_copy);
}

void SHAPE_maptritransint(const ShapeHeader *shape, const PolyUV uvs[3], const PolyPoint points[3])
{
    maptriint(shape, uvs, points, SPAN_keyed);
}
