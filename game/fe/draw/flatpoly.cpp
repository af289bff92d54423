// The convex-polygon filler: clip, walk the two chains of sides down from
// the top vertex in 16.16 fixed point, and fill one span a row through the
// mode's span routine.
#include "game/fe/draw/flatpoly.h"

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"

#include <algorithm>
#include <cmath>

namespace {

// Fills a convex polygon in the current window. flatpoly drops outlines that miss the clip, cuts
// the rest to it in a local copy, then follows two chains of sides down from the top vertex and
// gives each row's span to flatpoly_span. The colour is turned into a fill value once per polygon,
// so the span loop only stores or mixes. A driver window without pixels to write goes to
// driverFan, which draws triangles and puts the render states back.
constexpr int32_t MEMORY_WINDOW = 0, VIDEO_WINDOW = 255;

// One side while it is walked: x is where it crosses the current row, and step is added after each
// row.
struct Edge {
    int32_t x, step; // 16.16
    // Rows still to draw; zero means a level side or one used up, and tells advance to fetch
    // another.
    int32_t rows;
};

// The engine's blend of a premultiplied colour over one 32-bit pixel.
void blend32(uint8_t *pixel, uint32_t argb)
{
    const uint32_t a = argb >> 24;
    // Nearly transparent colours leave the pixel alone and nearly opaque ones replace its RGB;
    // both cases skip the mixing, and the pixel's top byte is kept throughout.
    if (a < 0x10)
        return;
    uint32_t *p = (uint32_t *)pixel;
    if (a >= 0xFC) {
        *p = (*p & 0xFF000000u) | (argb & 0xFFFFFFu);
        return;
    }
    uint32_t out = *p & 0xFF000000u;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = argb >> shift & 0xFF, d = *p >> shift & 0xFF;
        // The source is already multiplied by its alpha, so only the destination is scaled: c 64,
        // d 128 and a 128 give 64 + 128 * 127 / 256 = 127. The cap stops a bright sum from
        // carrying into the next channel.
        out |= std::min<uint32_t>(c + d * (255 - a) / 256, 255) << shift;
    }
    *p = out;
}

uint32_t fillValue(const Window *w, uint32_t colour, int32_t mode)
{
    // Blending needs the ARGB value itself, because the alpha is read again at each pixel.
    if (mode == FLATPOLY_BLEND)
        return colour;
    const uint32_t pixel = WINDOW_rgbtopixel(colour);
    // The pixel is repeated to fill 32 bits, so index 0x1F becomes 0x1F1F1F1F; the span routine
    // stores just the low part it needs.
    if (w->storagebits == 8)
        return (pixel & 0xFF) * 0x01010101u;
    if (w->storagebits == 16)
        return (pixel & 0xFFFF) * 0x00010001u;
    return pixel;
}

// (b - a) x (c - a): its sign is the orientation.
int32_t cross(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c)
{
    return -POLY_winding(&a, &b, &c);
}

int32_t driverFan(uint32_t colour, int32_t count, const int32_t *points, int32_t mode)
{
    // The caller's states are saved here and restored at the end, since the fan changes them for
    // everything drawn later.
    const intptr_t cull = BLINTH_getstate(BLINTH_STATE_CULL), blend = BLINTH_getstate(BLINTH_STATE_BLEND),
                   texture = BLINTH_getstate(BLINTH_STATE_TEXTURE);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    // For a shadow, red and green shrink to 1 or 0 by threshold while blue and alpha stay:
    // 0x80402010 becomes 0x80010110.
    if (mode == FLATPOLY_HALVE) {
        const uint32_t r = (colour >> 16 & 0xFF) > 0x10 ? 1 : 0, g = (colour >> 8 & 0xFF) > 0x08 ? 1 : 0;
        colour = (colour & 0xFF0000FFu) | r << 16 | g << 8;
    }
    // Only a solid fill turns blending off; the other two modes draw with the blend state the
    // caller left.
    if (mode != FLATPOLY_HALVE && mode != FLATPOLY_BLEND)
        BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(BLINTH_STATE_TEXTURE, 0);
    BlinthVertex *v = (BlinthVertex *)MEM_alloc("flatpoly BLINTH buffer", count * (int32_t)sizeof(BlinthVertex), 0);
    uint32_t *index = (uint32_t *)MEM_alloc("flatpoly index buffer", count * (int32_t)sizeof(uint32_t), 0);
    if (v && index) {
        for (int32_t i = 0; i < count; i++) {
            v[i] = {(float)points[2 * i], (float)points[2 * i + 1], POLY_2ddepth(), POLY_2drhw(), colour, 0, 0, 0};
            index[i] = (uint32_t)i;
        }
        // A fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4), which covers the
        // outline only if it is convex.
        for (int32_t k = 1; k + 1 < count; k++)
            BLINTH_drawtri(&v[index[0]], &v[index[k]], &v[index[k + 1]]);
    }
    if (v)
        MEM_free(v);
    if (index)
        MEM_free(index);
    BLINTH_setstate(BLINTH_STATE_CULL, cull);
    BLINTH_setstate(BLINTH_STATE_BLEND, blend);
    BLINTH_setstate(BLINTH_STATE_TEXTURE, texture);
    return 1;
}

Edge makeEdge(const PolyPoint &upper, const PolyPoint &lower)
{
    Edge e{upper.x * 65536, 0, lower.y - upper.y};
    // A level side keeps step 0, which avoids dividing by zero. From (10,0) to (13,2) the step is
    // 3 * 65536 / 2 = 98304, or 1.5 pixels a row.
    if (e.rows > 0)
        e.step = (int32_t)std::lround((double)(lower.x - upper.x) * 65536.0 / e.rows);
    return e;
}

// One chain of sides from the top vertex, stepping through the points by dir.
struct Chain {
    // at is the point the chain has reached, the lower end of edge once one is loaded.
    int32_t at, dir;
    Edge edge{};
};

// Moves the chain onto its next side with rows; false when a side climbs
// back up (the outline is not convex).
bool advance(Chain &c, const PolyPoint *p, int32_t n, int32_t &taken)
{
    // Loops rather than tests once, so that level sides are passed over within the same row.
    while (c.edge.rows <= 0) {
        // With all n sides handed out the chain keeps zero rows and still reports success;
        // flatpoly sees the zero and stops.
        if (taken >= n)
            return true;
        // Adding n keeps the index from going negative: stepping back from point 0 lands on n - 1.
        const int32_t next = (c.at + c.dir + n) % n;
        if (p[next].y < p[c.at].y)
            return false;
        c.edge = makeEdge(p[c.at], p[next]);
        c.at = next;
        taken++;
    }
    return true;
}

} // namespace

void flatpoly_span(int32_t mode, int32_t bits, uint8_t *pixel, int32_t count, uint32_t value)
{
    for (int32_t i = 0; i < count; i++) {
        // At 8 bits every mode but the solid fill goes through the darkening table, so a blend
        // ignores its colour here.
        if (bits == 8) {
            *pixel = mode == FLATPOLY_FILL ? (uint8_t)value : WINDOW_darkentable()[*pixel];
            pixel++;
        } else if (bits == 15 || bits == 16) {
            uint16_t *p = (uint16_t *)pixel;
            // When halving, the mask removes the bit each channel shifts into its neighbour: white
            // 0xFFFF becomes 0x7BEF in 565, and 0x7FFF becomes 0x3DEF in 555.
            if (mode == FLATPOLY_FILL)
                *p = (uint16_t)value;
            else if (mode == FLATPOLY_HALVE)
                *p = (uint16_t)(*p >> 1 & (bits == 15 ? 0x3DEF : 0x7BEF));
            else if (bits == 15)
                POLY_blend555(pixel, value);
            else
                POLY_blend565(pixel, value);
            pixel += 2;
        } else {
            uint32_t *p = (uint32_t *)pixel;
            if (mode == FLATPOLY_FILL)
                *p = value;
            else if (mode == FLATPOLY_HALVE)
                *p = *p >> 1 & 0x7F7F7F7Fu;
            else
                blend32(pixel, value);
            pixel += 4;
        }
    }
}

int32_t flatpoly(uint32_t colour, int32_t count, const int32_t *points, int32_t orientation, int32_t mode)
{
    // The upper limit matches the fixed buffer the points are copied into.
    if (count < 3 || count > POLY_MAXPOINTS || !points)
        return 0;
    const Window *w = WINDOW_current();
    // A driver window that does have pixels falls through to the software filler.
    if (w->driverwindow != MEMORY_WINDOW && w->driverwindow != VIDEO_WINDOW && !w->pixels)
        return driverFan(colour, count, points, mode);
    if (!w->pixels)
        return 0;
    PolyPoint buffer[POLY_MAXPOINTS];
    for (int32_t i = 0; i < count; i++)
        buffer[i] = {points[2 * i], points[2 * i + 1]};
    // The clippers take the address of p, so after them the points must be read through p and not
    // through buffer.
    PolyPoint *p = buffer;
    int32_t n = count;
    int32_t left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
    for (int32_t i = 1; i < n; i++) {
        left = std::min(left, p[i].x);
        right = std::max(right, p[i].x);
        top = std::min(top, p[i].y);
        bottom = std::max(bottom, p[i].y);
    }
    // The clip's right and bottom are exclusive: a shape whose left equals clipright is outside.
    if (right < w->clipleft || left >= w->clipright || bottom < w->cliptop || top >= w->clipbottom)
        return 0;
    // Taken before clipping, from separate triples (0 to 2, then 3 to 5), until one is not
    // collinear; a nonzero orientation from the caller is used as it is.
    for (int32_t i = 0; orientation == 0 && i + 2 < n; i += 3)
        orientation = cross(p[i], p[i + 1], p[i + 2]);
    // Each cut runs only if the original bounds cross that side, and the later ones are skipped
    // once fewer than 3 points remain.
    if (left < w->clipleft)
        n = POLY_clipleft(n, &p);
    if (n >= 3 && right >= w->clipright)
        n = POLY_clipright(n, &p);
    if (n >= 3 && top < w->cliptop)
        n = POLY_cliptop(n, &p);
    if (n >= 3 && bottom >= w->clipbottom)
        n = POLY_clipbottom(n, &p);
    if (n < 3)
        return 0;
    // Searched after clipping, which may have replaced the top vertex.
    int32_t topindex = 0, lowest = p[0].y;
    for (int32_t i = 1; i < n; i++) {
        if (p[i].y < p[topindex].y)
            topindex = i;
        lowest = std::max(lowest, p[i].y);
    }
    const uint32_t value = fillValue(w, colour, mode);
    // 15-bit pixels live in 16-bit storage but need their own masks and blend, while the byte size
    // still follows the storage.
    const int32_t bits = w->storagebits == 16 && w->bits == 15 ? 15 : w->storagebits;
    const int32_t bytes = w->storagebits / 8;
    // Which chain is the left one follows the winding on screen.
    Chain a{topindex, orientation < 0 ? 1 : -1}, b{topindex, orientation < 0 ? -1 : 1};
    // Shared by both chains, so that together they use each side once.
    int32_t taken = 0;
    // The lowest row is left out, so shapes stacked edge to edge do not paint a row twice.
    for (int32_t row = p[topindex].y; row < lowest; row++) {
        if (!advance(a, p, n, taken) || !advance(b, p, n, taken))
            return -1;
        if (a.edge.rows <= 0 || b.edge.rows <= 0)
            break;
        int32_t start = a.edge.x >> 16;
        int32_t length = POLY_fixdelta(b.edge.x, a.edge.x);
        // The chains can lie the other way round; the span then starts at b and is at least one
        // pixel long.
        if (length < 0) {
            start = b.edge.x >> 16;
            length = std::max(1, -length);
        }
        if (length > 0)
            flatpoly_span(mode, bits, w->pixels + (intptr_t)row * w->pitch + (intptr_t)start * bytes, length, value);
        a.edge.x += a.edge.step;
        b.edge.x += b.edge.step;
        a.edge.rows--;
        b.edge.rows--;
    }
    return 1;
}

// Hands the pointer list to the window layer's own polygon call, so flatpoly's checks and clipping
// do not run here.
int32_t flatpoly_ptrs(uint32_t colour, int32_t count, const int32_t *const *points, int32_t orientation,
                      int32_t mode)
{
    return WINDOW_drawpolyptr(colour, count, points, orientation, mode);
}
