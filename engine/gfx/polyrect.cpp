// Rectangles, frames and points as driver quads, and lines, clipped against
// the float clip rectangle with the texture range cut in proportion.
#include "engine/gfx/poly.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/window.h"

#include <algorithm>

namespace {

struct Poly2D {
    float depth = 0.0f;
    float rhw = 1.0f;
    float leftu = 0.0f, rightu = 1.0f, topv = 0.0f, bottomv = 1.0f;
};
Poly2D g_2d;

// Cuts [start, start + size) to [low, high), moving the texture range with it.
bool cut(float *start, float *size, float low, float high, float *t0, float *t1)
{
    if (*start < low) {
        float t = (low - *start) / *size;
        *start = low;
        *size = (1 - t) * *size;
        *t0 = *t1 - (*t1 - *t0) * (1 - t);
    }
    if (*start + *size > high) {
        float s = 1 - (*start + *size - high) / *size;
        *size = s * *size;
        *t1 = (*t1 - *t0) * s + *t0;
    }
    return *size > 0;
}

// Narrows [*t0, *t1] of the segment p + t d to where p + t d >= low (sense
// +1) or <= high (sense -1); false when nothing is left.
bool narrow(float p, float d, float bound, float sense, float *t0, float *t1)
{
    float q = sense * (p - bound), r = -sense * d;
    if (r == 0)
        return q >= 0;
    float t = q / r;
    if (r < 0)
        *t0 = std::max(*t0, t);
    else
        *t1 = std::min(*t1, t);
    return *t0 <= *t1;
}

BlinthVertex corner(float x, float y, uint32_t argb, float u, float v)
{
    return {x, y, g_2d.depth, g_2d.rhw, argb, 0, u, v};
}

} // namespace

void POLY_set2ddepth(float depth)
{
    g_2d.depth = depth;
}

float POLY_2ddepth()
{
    return g_2d.depth;
}

float POLY_2drhw()
{
    return g_2d.rhw;
}

void POLY_setuvrange(float leftu, float rightu, float topv, float bottomv)
{
    g_2d.leftu = leftu;
    g_2d.rightu = rightu;
    g_2d.topv = topv;
    g_2d.bottomv = bottomv;
}

void POLY_drawrect(float x, float y, float width, float height, uint32_t argb)
{
    // Written so that a width or height that is not a number fails too.
    if (!(width > 0) || !(height > 0))
        return;
    const float *clip = WINDOW_clipfloats();
    float u0 = g_2d.leftu, u1 = g_2d.rightu, v0 = g_2d.topv, v1 = g_2d.bottomv;
    if (!cut(&x, &width, clip[0], clip[2], &u0, &u1) || !cut(&y, &height, clip[1], clip[3], &v0, &v1))
        return;
    BlinthVertex a = corner(x, y, argb, u0, v0), b = corner(x + width, y, argb, u1, v0),
                 c = corner(x + width, y + height, argb, u1, v1), d = corner(x, y + height, argb, u0, v1);
    BLINTH_drawquad(&a, &b, &c, &d);
}

void POLY_drawframe(float x0, float y0, float x1, float y1, uint32_t argb)
{
    float w = x1 - x0 + 1, h = y1 - y0 - 1;
    POLY_drawrect(x0, y0, w, 1, argb);
    POLY_drawrect(x0, y1, w, 1, argb);
    POLY_drawrect(x0, y0 + 1, 1, h, argb);
    POLY_drawrect(x1, y0 + 1, 1, h, argb);
}

void POLY_drawpoint(float x, float y, uint32_t argb)
{
    POLY_drawrect(x, y, 1, 1, argb);
}

void POLY_drawline(float x0, float y0, float x1, float y1, uint32_t argb)
{
    float dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return;
    const float *clip = WINDOW_clipfloats();
    float t0 = 0, t1 = 1;
    if (!narrow(x0, dx, clip[0], 1, &t0, &t1) || !narrow(x0, dx, clip[2], -1, &t0, &t1) ||
        !narrow(y0, dy, clip[1], 1, &t0, &t1) || !narrow(y0, dy, clip[3], -1, &t0, &t1))
        return;
    float du = g_2d.rightu - g_2d.leftu, dv = g_2d.bottomv - g_2d.topv;
    BlinthVertex a = corner(x0 + t0 * dx, y0 + t0 * dy, argb, g_2d.leftu + t0 * du, g_2d.topv + t0 * dv);
    BlinthVertex b = corner(x0 + t1 * dx, y0 + t1 * dy, argb, g_2d.leftu + t1 * du, g_2d.topv + t1 * dv);
    BLINTH_drawline(&a, &b);
}
