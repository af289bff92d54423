// The bilinear quad mapper over per-row edge tables: both chains from the
// top corner to the bottom one are written into tables of screen rows
// (x in pixels, u and v in 16.16), then each row is one filtered span. The
// tables hold 1200 rows, the tallest display mode; rows past them are left
// undrawn.
#include "engine/gfx/texmap.h"

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char *SITE = "pc\\bldtbl";
// Corners farther out than this are refused, so no edge's rows or slope
// can overflow.
constexpr int64_t FARTHEST = 1 << 24;

struct EdgeTables {
    int32_t xl[TEX_TABLEROWS], xr[TEX_TABLEROWS];
    int32_t ul[TEX_TABLEROWS], vl[TEX_TABLEROWS], ur[TEX_TABLEROWS], vr[TEX_TABLEROWS];
    bool toldtall = false;
};
EdgeTables g_edges;

// The rows of a run that are written: inside the clip's rows and the
// tables; false for none.
bool cut(int32_t row, int32_t rows, int32_t *first, int32_t *last)
{
    const Window *w = WINDOW_current();
    if (rows <= 0 || row >= w->clipbottom || (int64_t)row + rows <= w->cliptop)
        return false;
    *first = std::max(0, w->cliptop - row);
    *last = (int32_t)std::min<int64_t>(rows, (int64_t)w->clipbottom - row);
    return true;
}

void fill(int32_t *table, int32_t row, int32_t first, int32_t last, int64_t start, int64_t step, int32_t shift)
{
    last = (int32_t)std::min<int64_t>(last, (int64_t)TEX_TABLEROWS - row);
    for (int32_t i = first; i < last; i++)
        table[row + i] = (int32_t)((start + i * step) >> shift);
}

void xtable(int32_t *table, int32_t row, int32_t rows, int32_t x0, int32_t x1, bool max, const char *name)
{
    int32_t first, last;
    if (!cut(row, rows, &first, &last))
        return;
    if (last - first > TEX_TABLEROWS && name) {
        DBG_fail(SITE, __LINE__, "%s (linearmapf) - exceeded 1200 max height (%d)\n", name, last - first);
        return;
    }
    int64_t step = (((int64_t)x1 - x0) * 65536) / rows, start = (int64_t)x0 << 16;
    if (max ? step >= 1 : step < 0)
        start += step;
    fill(table, row, first, last, start, step, 16);
}

void fixedtable(int32_t *table, int32_t row, int32_t rows, int32_t a0, int32_t a1, bool addstep, const char *name)
{
    int32_t first, last;
    if (!cut(row, rows, &first, &last))
        return;
    if (last - first > TEX_TABLEROWS) {
        DBG_fail(SITE, __LINE__, "%s (linearmapf) - exceeded 1200 max height (%d)\n", name, last - first);
        return;
    }
    int64_t step = ((int64_t)a1 - a0) / rows, start = a0;
    if (addstep)
        start += step;
    fill(table, row, first, last, start, step, 0);
}

struct Corner {
    int32_t x, y, u, v;
};

// One chain of edges from the top corner to the bottom one into the min or
// max tables; an edge that climbs is written from its upper end.
void chain(const Corner *c, int32_t top, int32_t bottom, int32_t step, bool max)
{
    EdgeTables &t = g_edges;
    for (int32_t i = top; i != bottom;) {
        int32_t j = (i + step + 4) % 4;
        Corner a = c[i], b = c[j];
        i = j;
        if (b.y == a.y)
            continue;
        if (b.y < a.y)
            std::swap(a, b);
        int32_t rows = b.y - a.y + 1;
        int32_t xstep = (int32_t)((((int64_t)b.x - a.x) * 65536) / rows);
        if (max) {
            buildtablemax(t.xr, a.y, rows, a.x, b.x);
            buildfixedtablemax(t.ur, a.y, rows, a.u, b.u, xstep);
            buildfixedtablemax(t.vr, a.y, rows, a.v, b.v, xstep);
        } else {
            buildtablemin(t.xl, a.y, rows, a.x, b.x);
            buildfixedtablemin(t.ul, a.y, rows, a.u, b.u, xstep);
            buildfixedtablemin(t.vl, a.y, rows, a.v, b.v, xstep);
        }
    }
}

int64_t firstslope(const Corner *c, int32_t top, int32_t step)
{
    const Corner &a = c[top], &b = c[(top + step + 4) % 4];
    return (((int64_t)b.x - a.x) * 65536) / (std::abs(b.y - a.y) + 1);
}

void drawrows(const ShapeHeader *shape, int32_t y0, int32_t y1)
{
    const Window *w = WINDOW_current();
    const EdgeTables &t = g_edges;
    bool eight = SHAPE_bits(shape) == 8;
    for (int32_t y = y0; y <= y1; y++) {
        int32_t x = t.xl[y], count = t.xr[y] - x + 1;
        if (count <= 0 || t.xr[y] < w->clipleft || x >= w->clipright)
            continue;
        int32_t du = (int32_t)(((int64_t)t.ur[y] - t.ul[y]) / count);
        int32_t dv = (int32_t)(((int64_t)t.vr[y] - t.vl[y]) / count);
        int32_t u = t.ul[y], v = t.vl[y];
        if (x < w->clipleft) {
            int32_t k = w->clipleft - x;
            u = (int32_t)((uint32_t)u + (uint32_t)k * (uint32_t)du);
            v = (int32_t)((uint32_t)v + (uint32_t)k * (uint32_t)dv);
            count -= k;
            x = w->clipleft;
        }
        count = std::min(count, w->clipright - x);
        if (eight)
            SPAN_filter8(shape, u, v, du, dv, x, y, count);
        else
            SPAN_filter32(shape, u, v, du, dv, x, y, count);
    }
}

} // namespace

void buildtablemin(int32_t *table, int32_t row, int32_t rows, int32_t x0, int32_t x1)
{
    xtable(table, row, rows, x0, x1, false, "buildtablemin");
}

void buildtablemax(int32_t *table, int32_t row, int32_t rows, int32_t x0, int32_t x1)
{
    xtable(table, row, rows, x0, x1, true, nullptr);
}

void buildfixedtablemin(int32_t *table, int32_t row, int32_t rows, int32_t a0, int32_t a1, int32_t xstep)
{
    fixedtable(table, row, rows, a0, a1, xstep < 0, "buildfixedtablemin");
}

void buildfixedtablemax(int32_t *table, int32_t row, int32_t rows, int32_t a0, int32_t a1, int32_t xstep)
{
    fixedtable(table, row, rows, a0, a1, xstep >= 1, "buildfixedtablemax");
}

void SHAPE_mapquad(const ShapeHeader *shape, const PolyUV uvs[4], const PolyPoint points[4])
{
    if (!shape || !WINDOW_current()->pixels)
        return;
    ShapeHeader *copy = nullptr;
    int32_t bits = SHAPE_bits(shape);
    if (bits != 8 && bits != 32) {
        copy = SHAPE_convertdepth(shape, 32);
        if (!copy)
            return;
        shape = copy;
    }
    Corner c[4];
    int32_t top = 0, bottom = 0;
    bool far = false;
    for (int32_t i = 0; i < 4; i++) {
        c[i] = {points[i].x, points[i].y, uvs[i].u, uvs[i].v};
        far = far || std::abs((int64_t)c[i].x) > FARTHEST || std::abs((int64_t)c[i].y) > FARTHEST;
        if (c[i].y < c[top].y)
            top = i;
        if (c[i].y > c[bottom].y)
            bottom = i;
    }
    // The tables end at their last row: the clip is held above it while
    // they are built and drawn.
    Window *cw = WINDOW_current();
    int32_t clipbottom = cw->clipbottom;
    if (clipbottom > TEX_TABLEROWS) {
        cw->clipbottom = TEX_TABLEROWS;
        if (!g_edges.toldtall) {
            g_edges.toldtall = true;
            PRINT_printf(PRINT_GRAPHICS, "SHAPE_mapquad - rows past %d not drawn\n", TEX_TABLEROWS);
        }
    }
    if (!far && TEX_setrows(SHAPE_stride(shape), SHAPE_height(shape)) && c[top].y < cw->clipbottom &&
        c[bottom].y >= cw->cliptop && c[top].y != c[bottom].y) {
        bool forwardleft = firstslope(c, top, 1) < firstslope(c, top, -1);
        chain(c, top, bottom, forwardleft ? 1 : -1, false);
        chain(c, top, bottom, forwardleft ? -1 : 1, true);
        drawrows(shape, std::max(c[top].y, cw->cliptop), std::min(c[bottom].y, cw->clipbottom - 1));
    }
    cw->clipbottom = clipbottom;
    if (copy)
        MEM_free(copy);
}
