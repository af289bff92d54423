// The textured polygon filler: bounding-box rejection, texture-coordinate
// clipping, one stepped edge per side (x, u, v in 16.16 with truncated
// slopes), and the walk down the two chains from the top point handing each
// row to the mode's span mapper.
#include "engine/gfx/texpoly.h"

#include "engine/gfx/linmap.h"
#include "engine/gfx/polychain.h"
#include "engine/gfx/window.h"
#include "engine/math/fix.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// recipof indexes the table with n up to and including this value, so the table must have an entry
// at 1024 itself.
constexpr int32_t RECIPROCALS = 1024;
constexpr int32_t FIXED_STRIDE_MAX = 512;

// x, u and v hold the values for the row about to be drawn and rows counts the rows still to go,
// so a walked edge no longer describes its start. topindex is the index of the edge's upper point.
struct TexEdge {
    int32_t x, xstep;
    int32_t u, v, ustep, vstep;
    int32_t top, rows;
    int32_t topindex;
};

// State kept between calls. The edges belong to one draw, while the first sharedrows entries of
// shared stay valid for sharedstride until another stride is asked for.
struct TexPoly {
    TexEdge edges[POLY_MAXPOINTS];
    int32_t shared[POLY_SHAREDROWS];
    int32_t sharedstride = 0, sharedrows = 0;
    uint32_t clut16[256];
};
TexPoly g_tex;

double recipof(int32_t n)
{
    return n <= RECIPROCALS ? (double)POLY_recip()[n] : 1.0 / n;
}

// The slopes are truncated, as the walk runs with rounding toward zero.
int32_t slope(int64_t span, int32_t n)
{
    // Dropping the fraction turns a quotient of -1.5 into -1, not -2. The divisor must be
    // positive: buildedges skips edges without rows, and row passes a width of at least 1.
    return (int32_t)std::trunc((double)span * recipof(n));
}

bool outside(const PolyBox &b, const Window *w)
{
    // The box's bottom and right are inclusive but the window's are exclusive. With a clip of 0 to
    // 640, a box starting at x = 640 is outside, while one ending at x = 0 is kept.
    return b.top >= w->clipbottom || b.bottom < w->cliptop || b.left >= w->clipright || b.right < w->clipleft;
}

// Edge i runs from point i - 1 to point i, its ends ordered by y.
void buildedges(const PolyPoint *p, const PolyUV *t, int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        // Edge 0 closes the outline, from the last point back to the first.
        int32_t a = i == 0 ? n - 1 : i - 1, b = i;
        if (p[b].y < p[a].y)
            std::swap(a, b);
        TexEdge &e = g_tex.edges[i];
        e.topindex = a;
        e.top = p[a].y;
        // The lower end's own row is not counted: points at y 10 and 14 give four rows, 10 to 13.
        // A level edge has no rows and keeps zero steps.
        e.rows = p[b].y - p[a].y;
        // The shift is done unsigned because a point may have a negative x.
        e.x = (int32_t)((uint32_t)p[a].x << 16);
        e.u = t[a].u;
        e.v = t[a].v;
        e.xstep = e.ustep = e.vstep = 0;
        if (e.rows > 0) {
            // Widened to 64 bits before scaling, since a difference of 32768 pixels or more would
            // not fit in 32 bits once multiplied.
            e.xstep = slope((int64_t)(p[b].x - p[a].x) * 65536, e.rows);
            e.ustep = slope((int64_t)t[b].u - t[a].u, e.rows);
            e.vstep = slope((int64_t)t[b].v - t[a].v, e.rows);
        }
    }
}

using Chain = PolyChain<TexEdge>;

// One row: from the left end, or from the right when the chains crossed.
void row(uint8_t *rowstart, int32_t shift, const TexEdge &l, const TexEdge &r, SpanMapper mapper)
{
    LinmapState *s = LINMAP_state();
    int32_t width = POLY_fixdelta(r.x, l.x);
    const TexEdge *from = &l, *to = &r;
    if (width < 0) {
        // The reversed difference is taken anew rather than negated, and held to one pixel at
        // least so that slope has a divisor.
        width = std::max(1, POLY_fixdelta(l.x, r.x));
        std::swap(from, to);
    } else if (width == 0) {
        return;
    }
    // The mapper's arguments carry only the starting u and v, so the steps must be in the shared
    // state before it is called.
    s->du = slope((int64_t)to->u - from->u, width);
    s->dv = slope((int64_t)to->v - from->v, width);
    // The fraction of x is dropped, then the pixel index becomes a byte offset. With a shift of 1,
    // x = 10.75 gives pixel 10 and byte 20.
    mapper(from->u, from->v, rowstart + ((intptr_t)(from->x >> 16) << shift), width);
}

// Gives 1 when the chains run out and -1 when they cannot be followed. A -1 may come after rows
// have already been drawn, and those rows stay in the window.
int32_t walk(const Window *w, const PolyPoint *p, int32_t n, int32_t winding, SpanMapper mapper)
{
    int32_t used;
    Chain forward, backward;
    int32_t r = POLY_startchains(p, n, g_tex.edges, &forward, &backward, &used);
    if (r != 1)
        return r == 0 ? 1 : -1;
    // The sign of the winding decides which direction round the outline is the left side. A wrong
    // sign still draws, as row swaps crossed ends.
    Chain &left = winding < 0 ? backward : forward, &right = winding < 0 ? forward : backward;
    uint8_t *rowstart = w->pixels + (intptr_t)w->pitch * forward.edge.top;
    for (;;) {
        // Draws as far as the shorter edge lasts. With 5 and 8 rows left, 5 are drawn, the first
        // chain takes its next edge and the other goes on with 3.
        int32_t rows = std::min(left.edge.rows, right.edge.rows);
        for (int32_t k = 0; k < rows; k++, rowstart += w->pitch) {
            row(rowstart, w->shift, left.edge, right.edge, mapper);
            for (TexEdge *e : {&left.edge, &right.edge}) {
                // Stepping follows the drawing, so an edge's first row uses its top point's values
                // exactly.
                e->x = FIX_wrapadd(e->x, e->xstep);
                e->u = FIX_wrapadd(e->u, e->ustep);
                e->v = FIX_wrapadd(e->v, e->vstep);
            }
        }
        left.edge.rows -= rows;
        right.edge.rows -= rows;
        for (Chain *c : {&left, &right}) {
            if (c->edge.rows == 0) {
                r = POLY_advance(*c, g_tex.edges, n, &used);
                if (r != 1)
                    return r == 0 ? 1 : -1;
            }
        }
    }
}

// A polygon of one row: from its leftmost to its rightmost point.
int32_t flat(const Window *w, const PolyPoint *p, const PolyUV *t, int32_t n, SpanMapper mapper)
{
    int32_t l = 0, r = 0;
    // Strict comparisons keep the earlier of two points with equal x, and with it that point's u
    // and v.
    for (int32_t i = 1; i < n; i++) {
        if (p[i].x < p[l].x)
            l = i;
        if (p[i].x > p[r].x)
            r = i;
    }
    // The steps can stay zero because row reads only x, u and v.
    TexEdge a = {}, b = {};
    a.x = (int32_t)((uint32_t)p[l].x << 16);
    a.u = t[l].u;
    a.v = t[l].v;
    b.x = (int32_t)((uint32_t)p[r].x << 16);
    b.u = t[r].u;
    b.v = t[r].v;
    row(w->pixels + (intptr_t)w->pitch * p[l].y, w->shift, a, b, mapper);
    return 1;
}

// The mapper for the window's depth and the shape's; for an 8-bit shape on
// a 16-bit window its colour table goes to the mapper and its pixels stay.
SpanMapper mapperfor(const Window *w, const ShapeHeader *shape, int32_t mode, bool *keeps)
{
    *keeps = false;
    // The mappers lie in three groups of LINMAP_MODES: 8-bit windows, 15 and 16-bit windows, and
    // 8-bit shapes on the latter. With 8 modes, mode 3 is entry 3, 11 or 19.
    if (w->bits == 8)
        return LINMAP_mapper(mode);
    if (w->bits != 15 && w->bits != 16)
        return nullptr;
    if (SHAPE_type(shape) == SHAPE_TYPE_8) {
        *keeps = true;
        // The pointer stays in the mapper state after this function returns, so the buffer offered
        // for the colours is static, not local.
        LINMAP_state()->clut16 = getclut16aptr(shape, g_tex.clut16);
        return LINMAP_mapper(2 * LINMAP_MODES + mode);
    }
    return LINMAP_mapper(LINMAP_MODES + mode);
}

// p and t are passed by address because a clipper may leave its result in another buffer. The
// tests use the box from before clipping; it is recomputed only when a polygon remains.
int32_t clip(const Window *w, PolyPoint **p, PolyUV **t, int32_t n, PolyBox *box)
{
    if (box->left < w->clipleft)
        n = POLY_clipleftuv(n, p, t);
    if (n >= 3 && box->right >= w->clipright)
        n = POLY_cliprightuv(n, p, t);
    if (n >= 3 && box->top < w->cliptop)
        n = POLY_cliptopuv(n, p, t);
    if (n >= 3 && box->bottom >= w->clipbottom)
        n = POLY_clipbottomuv(n, p, t);
    if (n >= 3)
        *box = POLY_box(*p, n);
    return n;
}

} // namespace

int32_t POLY_drawtextured(const ShapeHeader *shape, int32_t count, const PolyTextured *polygon)
{
    POLY_init();
    const Window *w = WINDOW_current();
    if (!shape || !w->pixels || count < 3 || count > POLY_MAXPOINTS || polygon->mode < 0 ||
        polygon->mode >= LINMAP_MODES)
        return 0;
    bool keeps = false;
    SpanMapper mapper = mapperfor(w, shape, polygon->mode, &keeps);
    if (!mapper)
        return 0;
    // Clipping works on these copies, so the caller's arrays are not changed.
    PolyPoint points[POLY_MAXPOINTS];
    PolyUV uvs[POLY_MAXPOINTS];
    std::memcpy(points, polygon->points, sizeof(PolyPoint) * (size_t)count);
    std::memcpy(uvs, polygon->uvs, sizeof(PolyUV) * (size_t)count);
    PolyBox box = POLY_box(points, count);
    if (outside(box, w))
        return 0;
    // Worked out from the whole outline, before clipping alters the points.
    int32_t winding = polygon->winding ? polygon->winding : POLY_sense(points, count);
    PolyPoint *p = points;
    PolyUV *t = uvs;
    int32_t n = clip(w, &p, &t, count, &box);
    if (n < 3)
        return 0;
    ShapeHeader *copy = nullptr;
    const ShapeHeader *texture = shape;
    // Conversion waits until clipping has left something to draw, so a rejected polygon costs no
    // temporary shape.
    if (!keeps && SHAPE_type(shape) != w->type) {
        copy = SHAPE_convert(shape, w->type);
        if (!copy)
            return 0;
        texture = copy;
    }
    int32_t result = 0;
    if (POLY_settexture(texture)) {
        if (box.top < box.bottom) {
            buildedges(p, t, n);
            result = walk(w, p, n, winding, mapper);
        } else {
            result = flat(w, p, t, n, mapper);
        }
    }
    // The mappers read the copy's pixels, so it has to live until the last row is drawn.
    if (copy)
        MEM_free(copy);
    return result;
}

int32_t POLY_drawshape(const ShapeHeader *shape, const PolyPoint *points, int32_t winding, int32_t mode)
{
    // One 65536th short of the full size, so the far edge stays on the last texel: a width of 64
    // gives 4194303, whose whole part is 63.
    int32_t u1 = (int32_t)((uint32_t)SHAPE_width(shape) << 16) - 1;
    int32_t v1 = (int32_t)((uint32_t)SHAPE_height(shape) << 16) - 1;
    const PolyUV uvs[4] = {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}};
    PolyTextured polygon = {uvs, points, winding, mode};
    return POLY_drawtextured(shape, 4, &polygon);
}

int32_t POLY_drawtexturedptrs(const ShapeHeader *shape, int32_t count, const PolyUV *uvs,
                              const PolyPoint *const *points, int32_t winding, int32_t mode)
{
    if (count < 0 || count > POLY_MAXPOINTS)
        return 0;
    PolyPoint copy[POLY_MAXPOINTS];
    for (int32_t i = 0; i < count; i++)
        copy[i] = *points[i];
    // Only the points are gathered; the texture coordinates are read from the caller's array.
    PolyTextured polygon = {uvs, copy, winding, mode};
    return POLY_drawtextured(shape, count, &polygon);
}

int32_t POLY_settexture(const ShapeHeader *shape)
{
    int32_t stride = SHAPE_stride(shape), height = SHAPE_height(shape);
    if (height < 1 || SHAPE_width(shape) < 1)
        return 0;
    const int32_t *rows = nullptr;
    // A power of two shares no bit with the number below it: 256 & 255 is 0, but 192 & 191 is 128.
    // A stride of 256 can use the ready-made table up to height 1024.
    bool pow2 = stride > 0 && (stride & (stride - 1)) == 0;
    if (stride <= FIXED_STRIDE_MAX && pow2 && height <= 4 * stride)
        rows = POLY_rowtable(stride);
    if (!rows)
        rows = POLY_buildrowtable(stride, height);
    if (!rows)
        return 0;
    // Written only once a row table is found, so a failed call leaves the previous texture set.
    LinmapState *s = LINMAP_state();
    s->texture = SHAPE_pixels(shape);
    s->rows = rows;
    s->rowoffset = 0;
    s->width = SHAPE_width(shape);
    s->height = height;
    s->stride = stride;
    return 1;
}

// Each successful call returns the same storage, so building for another stride overwrites the
// offsets behind a pointer obtained earlier.
const int32_t *POLY_buildrowtable(int32_t stride, int32_t rows)
{
    if (rows < 0 || rows > POLY_SHAREDROWS)
        return nullptr;
    if (stride != g_tex.sharedstride) {
        g_tex.sharedstride = stride;
        g_tex.sharedrows = 0;
    }
    // Only missing entries are added. At stride 320, going from 100 to 150 rows writes entries 100
    // to 149, the first being 32000.
    for (int32_t y = g_tex.sharedrows; y < rows; y++)
        g_tex.shared[y] = y * stride;
    g_tex.sharedrows = std::max(g_tex.sharedrows, rows);
    return g_tex.shared;
}
