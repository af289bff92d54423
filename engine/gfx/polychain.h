// What the software polygon fillers share: the bounding box, the turning
// sense worked out from the points, and the chains of edges that run down
// both sides from the topmost point.
#pragma once

#include "engine/gfx/poly.h"

#include <cstdint>

struct PolyBox {
    int32_t left, top, right, bottom;
};
PolyBox POLY_box(const PolyPoint *points, int32_t count);
// The first non-zero winding of consecutive triples; 0 when all are.
int32_t POLY_sense(const PolyPoint *points, int32_t count);

// One chain from the top point, forwards (step +1) or backwards; Edge is a
// record with rows and topindex, edge i running between points i - 1 and i.
template <typename Edge>
struct PolyChain {
    int32_t vertex; // the point the current edge was entered at
    int32_t step;
    Edge edge;      // the current edge, stepped
};

// Moves the chain on to its next edge that covers rows: 1; 0 when the
// chains have used every edge (they met); -1 when the next edge climbs.
template <typename Edge>
int32_t POLY_advance(PolyChain<Edge> &c, const Edge *edges, int32_t n, int32_t *used)
{
    for (;;) {
        if (*used == n)
            return 0;
        (*used)++;
        int32_t next = (c.vertex + c.step + n) % n;
        const Edge &e = edges[c.step > 0 ? next : c.vertex];
        int32_t from = c.vertex;
        c.vertex = next;
        if (e.rows == 0)
            continue;
        if (e.topindex != from)
            return -1;
        c.edge = e;
        return 1;
    }
}

// Both chains started from the topmost point (the first of equals): 1, or
// POLY_advance's 0 or -1 for the first chain that cannot start.
template <typename Edge>
int32_t POLY_startchains(const PolyPoint *p, int32_t n, const Edge *edges, PolyChain<Edge> *forward,
                         PolyChain<Edge> *backward, int32_t *used)
{
    int32_t top = 0;
    for (int32_t i = 1; i < n; i++) {
        if (p[i].y < p[top].y)
            top = i;
    }
    *used = 0;
    *forward = {top, 1, {}};
    *backward = {top, -1, {}};
    int32_t r = POLY_advance(*forward, edges, n, used);
    return r == 1 ? POLY_advance(*backward, edges, n, used) : r;
}
