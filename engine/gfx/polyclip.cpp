// Clipping integer polygons against the current window's clip rectangle,
// one edge at a time into that edge's buffers, plain and with 16.16 texture
// coordinates; the crossings in 16.16; the winding test.
#include "engine/gfx/poly.h"

#include "engine/gfx/window.h"
#include "engine/math/fix.h"

namespace {

// Clips a polygon against one side of the current window per call, writing the result to that
// side's static buffer and pointing the caller at it. Because the sides have separate buffers, the
// output of one call can be the input of the next side's call, in any order. A result lasts until
// the same side is clipped again in the same form, plain or with texture coordinates. The crossing
// functions serve the clippers and can also be called alone.
enum Side { LEFT, RIGHT, TOP, BOTTOM, SIDES };

struct PolyClip {
    PolyPoint points[SIDES][POLY_MAXPOINTS];
    PolyPoint uvpoints[SIDES][POLY_MAXPOINTS];
    PolyUV uvs[SIDES][POLY_MAXPOINTS];
};
PolyClip g_clip;

// Right and bottom are exclusive, yet crossings are placed on the edge value itself, so a clipped
// point may have x equal to clipright.
bool inside(Side side, const PolyPoint &p)
{
    const Window *w = WINDOW_current();
    switch (side) {
    case LEFT: return p.x >= w->clipleft;
    case RIGHT: return p.x < w->clipright;
    case TOP: return p.y >= w->cliptop;
    default: return p.y < w->clipbottom;
    }
}

int32_t edgeof(Side side)
{
    const Window *w = WINDOW_current();
    switch (side) {
    case LEFT: return w->clipleft;
    case RIGHT: return w->clipright;
    case TOP: return w->cliptop;
    default: return w->clipbottom;
    }
}

// Equal ends skip the interpolation, so a constant coordinate stays exact.
int32_t lerp(int32_t a, int32_t b, int32_t t)
{
    return a == b ? a : FIX_lerp(a, b, t);
}

// The crossing on a vertical (x) or horizontal line; t along inside-other.
int32_t crossing(bool vertical, const PolyPoint *in, const PolyPoint *other, PolyPoint *out, int32_t edge)
{
    int32_t t;
    if (vertical) {
        // The two points must differ in x here, and in y below, or the divisor is 0; clip ensures
        // it by passing one point from each side of the edge. From (10, 0) to (30, 40) with the
        // edge at 20, t is one half and y becomes 20.
        t = FIX_div(edge - in->x, other->x - in->x);
        *out = {edge, FIX_lerp(in->y, other->y, t)};
    } else {
        t = FIX_div(edge - in->y, other->y - in->y);
        *out = {FIX_lerp(in->x, other->x, t), edge};
    }
    return t;
}

bool same(const PolyPoint &a, const PolyPoint &b)
{
    return a.x == b.x && a.y == b.y;
}

// Walks the edges i to j, emitting each inside point and each crossing. With clipleft 0, the
// triangle (-10, 0), (10, 0), (10, 20) becomes (0, 0), (10, 0), (10, 20), (0, 10). The input must
// not be this side's own buffer, since output can run ahead of the points still to be read.
template <bool UV>
int32_t clip(Side side, int32_t count, PolyPoint **points, PolyUV **uvs)
{
    const PolyPoint *in = *points;
    const PolyUV *inuv = UV ? *uvs : nullptr;
    PolyPoint *out = UV ? g_clip.uvpoints[side] : g_clip.points[side];
    PolyUV *outuv = UV ? g_clip.uvs[side] : nullptr;
    bool vertical = side == LEFT || side == RIGHT;
    int32_t edge = edgeof(side), n = 0;
    bool overflow = false;
    auto emit = [&](const PolyPoint &p, const PolyUV *uv) {
        // A polygon that zigzags over the edge can outgrow the buffer: 64 points alternating in
        // and out may give 32 points and 64 crossings.
        if (n == POLY_MAXPOINTS) {
            overflow = true;
            return;
        }
        out[n] = p;
        if (UV)
            outuv[n] = *uv;
        n++;
    };
    // The crossing from a (inside) towards b, kept unless it is a itself.
    auto cut = [&](int32_t a, int32_t b) {
        PolyPoint p;
        int32_t t = crossing(vertical, &in[a], &in[b], &p, edge);
        // An inside point lying on the edge is its own crossing and is emitted by the main loop
        // anyway; keeping both would double it.
        if (same(p, in[a]))
            return;
        PolyUV uv = {};
        if (UV)
            uv = {lerp(inuv[a].u, inuv[b].u, t), lerp(inuv[a].v, inuv[b].v, t)};
        emit(p, &uv);
    };
    for (int32_t i = 0; i < count; i++) {
        int32_t j = i + 1 == count ? 0 : i + 1;
        bool pin = inside(side, in[i]), qin = inside(side, in[j]);
        if (pin) {
            emit(in[i], UV ? &inuv[i] : nullptr);
            if (!qin)
                cut(i, j);
        } else if (qin) {
            // The arguments are swapped to start from the inside point, so two polygons sharing an
            // edge in opposite directions get the same crossing.
            cut(j, i);
        }
    }
    *points = out;
    if (UV)
        *uvs = outuv;
    // On overflow the caller's pointers have still been replaced, so the original polygon must be
    // kept elsewhere if it is needed.
    return overflow ? 0 : n;
}

// out is written even when the result is 0.
int32_t clipat(bool vertical, const PolyPoint *in, const PolyPoint *other, PolyPoint *out, int32_t edge)
{
    crossing(vertical, in, other, out, edge);
    return same(*out, *in) ? 0 : 1;
}

int32_t clipatuv(bool vertical, const PolyPoint *in, const PolyUV *inuv, const PolyPoint *other,
                 const PolyUV *otheruv, PolyPoint *out, PolyUV *outuv, int32_t edge)
{
    int32_t t = crossing(vertical, in, other, out, edge);
    *outuv = {lerp(inuv->u, otheruv->u, t), lerp(inuv->v, otheruv->v, t)};
    return same(*out, *in) ? 0 : 1;
}

} // namespace

int32_t POLY_clipleft(int32_t count, PolyPoint **points)
{
    return clip<false>(LEFT, count, points, nullptr);
}

int32_t POLY_clipright(int32_t count, PolyPoint **points)
{
    return clip<false>(RIGHT, count, points, nullptr);
}

int32_t POLY_cliptop(int32_t count, PolyPoint **points)
{
    return clip<false>(TOP, count, points, nullptr);
}

int32_t POLY_clipbottom(int32_t count, PolyPoint **points)
{
    return clip<false>(BOTTOM, count, points, nullptr);
}

// The forms with texture coordinates use point buffers of their own, so they leave the results of
// the plain ones intact.
int32_t POLY_clipleftuv(int32_t count, PolyPoint **points, PolyUV **uvs)
{
    return clip<true>(LEFT, count, points, uvs);
}

int32_t POLY_cliprightuv(int32_t count, PolyPoint **points, PolyUV **uvs)
{
    return clip<true>(RIGHT, count, points, uvs);
}

int32_t POLY_cliptopuv(int32_t count, PolyPoint **points, PolyUV **uvs)
{
    return clip<true>(TOP, count, points, uvs);
}

int32_t POLY_clipbottomuv(int32_t count, PolyPoint **points, PolyUV **uvs)
{
    return clip<true>(BOTTOM, count, points, uvs);
}

int32_t POLY_clipx(const PolyPoint *inside, const PolyPoint *other, PolyPoint *out, int32_t x)
{
    return clipat(true, inside, other, out, x);
}

int32_t POLY_clipy(const PolyPoint *inside, const PolyPoint *other, PolyPoint *out, int32_t y)
{
    return clipat(false, inside, other, out, y);
}

int32_t POLY_clipxuv(const PolyPoint *inside, const PolyUV *insideuv, const PolyPoint *other,
                     const PolyUV *otheruv, PolyPoint *out, PolyUV *outuv, int32_t x)
{
    return clipatuv(true, inside, insideuv, other, otheruv, out, outuv, x);
}

int32_t POLY_clipyuv(const PolyPoint *inside, const PolyUV *insideuv, const PolyPoint *other,
                     const PolyUV *otheruv, PolyPoint *out, PolyUV *outuv, int32_t y)
{
    return clipatuv(false, inside, insideuv, other, otheruv, out, outuv, y);
}

int32_t POLY_winding(const PolyPoint *a, const PolyPoint *b, const PolyPoint *c)
{
    // Wrapping 32-bit arithmetic, done unsigned so that it is defined.
    uint32_t first = (uint32_t)(c->y - (int64_t)b->y) * (uint32_t)(a->x - (int64_t)b->x);
    uint32_t second = (uint32_t)(a->y - (int64_t)b->y) * (uint32_t)(c->x - (int64_t)b->x);
    // The points (0, 0), (10, 0), (10, 10), clockwise with y downwards, give -100. The sign holds
    // while the true value fits 32 bits, as it does for coordinate differences up to 32767.
    return (int32_t)(first - second);
}

int32_t POLY_fixdelta(int32_t a, int32_t b)
{
    // Masking floors b and the shift floors the rest, so this is floor(a) - floor(b): 3.25 and
    // 1.75 give 2. The 64-bit difference cannot overflow.
    return (int32_t)(((int64_t)a - (b & ~0xFFFF)) >> 16);
}
