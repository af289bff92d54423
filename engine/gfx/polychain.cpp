// The fillers' bounding box and turning sense.
#include "engine/gfx/polychain.h"

#include <algorithm>

// Scans a polygon's points for its box, whose four sides are all inclusive and which needs at
// least one point, and for its turning sense.
PolyBox POLY_box(const PolyPoint *p, int32_t n)
{
    PolyBox b = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (int32_t i = 1; i < n; i++) {
        b.left = std::min(b.left, p[i].x);
        b.right = std::max(b.right, p[i].x);
        b.top = std::min(b.top, p[i].y);
        b.bottom = std::max(b.bottom, p[i].y);
    }
    return b;
}

int32_t POLY_sense(const PolyPoint *p, int32_t n)
{
    // Triples do not overlap: 0..2, then 3..5.
    for (int32_t i = 0; i + 2 < n; i += 3) {
        if (int32_t w = POLY_winding(&p[i], &p[i + 1], &p[i + 2]))
            return w;
    }
    return 0;
}
