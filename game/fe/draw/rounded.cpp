// Rounded shapes: the quarter-circle table, the arc points of each corner,
// the centre and radii of each mask, and the fan polygon drawn through the
// driver or filled in software.
#include "game/fe/draw/rounded.h"

#include "drivers/blinthapi.h"
#include "engine/clip/clip.h"
#include "engine/dtex/dtex.h"
#include "engine/pal/pal.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/flatpoly.h"

#include <cmath>

namespace {

// Turns a corner mask and a rectangle into points on quarter ellipses and draws them as one
// polygon. FEDRAW_initBoxTables must run first, because every arc is scaled from its table. The
// box builders write to the one shared record, each replacing the points of the last, and
// FEDRAW_shapePoints exposes them. Only the fill builder goes on to draw, through FEDRAW_polygon,
// which uses a driver mesh in 3D mode and the software filler otherwise.
constexpr float ARC_STEP = 0.22439948f; // pi / 14
constexpr uint32_t TRANSLUCENT_ALPHA = 0xC0;

// quarter holds the cosine and sine pairs of the unit arc. points holds x and y in turn, and count
// counts points, so the next free place is points[2 * count].
struct BoxTables {
    float quarter[ROUNDED_ARCPOINTS][2];
    int32_t points[ROUNDED_MAXPOINTS * 2];
    int32_t count;
    uint32_t colours[2];
};
BoxTables g_box;

struct Corner {
    int32_t cx, cy; // centre: 0 x or y, 1 x + half, 2 x + whole
    int32_t rx, ry; // radius: 1 half, 2 whole
};

// One bit gives a quarter ellipse filling the box, two neighbouring bits a half and 15 the whole.
// Mask 3 puts the centre at the middle of the bottom edge with half the width and the whole height
// as radii, making a dome. Other masks get the top-left centre of bit 8.
Corner cornerOf(int32_t mask)
{
    switch (mask) {
    case 1: return {0, 2, 2, 2};
    case 2: return {2, 2, 2, 2};
    case 4: return {2, 0, 2, 2};
    case 3: return {1, 2, 1, 2};
    case 6: return {2, 1, 2, 1};
    case 9: return {0, 1, 2, 1};
    case 12: return {1, 0, 1, 2};
    case 15: return {1, 1, 1, 1};
    default: return {0, 0, 2, 2};
    }
}

// Decodes both centre and radius codes: for a width of 5, code 2 gives 5, code 1 gives 3 and code
// 0 gives 0.
int32_t pick(int32_t code, int32_t whole, int32_t half)
{
    return code == 2 ? whole : code == 1 ? half : 0;
}

// Rounds to nearest and caps at 255, leaving RGB alone: alpha 255 at factor 0.5 is 127.5 and
// becomes 128.
uint32_t scaleAlpha(uint32_t argb, float factor)
{
    const uint32_t a = (uint32_t)std::lround((float)(argb >> 24) * factor);
    return (a > 255 ? 255 : a) << 24 | (argb & 0xFFFFFFu);
}

// Applies the layer's opacity to copies in the shared record, so the caller's colours stay
// unchanged.
void prepareColours(const uint32_t colours[2], float factor)
{
    const float opacity = FEDRAW_getOpacity();
    for (int32_t i = 0; i < 2; i++)
        g_box.colours[i] = scaleAlpha(colours[i], opacity * factor);
}

int32_t polygon3d(int32_t count, const int32_t *points, uint32_t colour)
{
    if (count < 3)
        return 0;
    if (FEDRAW_is8bit()) {
        // Must look at the alpha before the next step replaces the colour with a palette index.
        if (colour >> 24 < TRANSLUCENT_ALPHA)
            PAL_setremap(nullptr);
        colour = PAL_nearest(colour);
    }
    // The callers must keep count within ROUNDED_MAXPOINTS, the size of these arrays.
    BlinthVertex v[ROUNDED_MAXPOINTS];
    uint8_t codes[ROUNDED_MAXPOINTS];
    // The mesh path reads indexes of the clipper's current index size.
    const bool wide = CLIP_state()->indexsize == 4;
    // A fan of n points has n - 2 triangles of three indexes each.
    uint16_t index[3 * (ROUNDED_MAXPOINTS - 2)];
    uint32_t wideindex[3 * (ROUNDED_MAXPOINTS - 2)];
    for (int32_t i = 0; i < count; i++) {
        v[i] = {(float)points[2 * i], (float)points[2 * i + 1], 0.0f, 1.0f, colour, 0, 0.0f, 0.0f};
        CLIP_outcode2d(&v[i], &codes[i]);
    }
    int32_t triangles = 0;
    // Every triangle starts at point 0, the centre in a rounded fill: four points give 0,1,2 and
    // 0,2,3.
    for (int32_t k = 1; k + 1 < count; k++, triangles++) {
        index[3 * triangles] = 0;
        index[3 * triangles + 1] = (uint16_t)k;
        index[3 * triangles + 2] = (uint16_t)(k + 1);
    }
    for (int32_t i = 0; i < 3 * triangles; i++)
        wideindex[i] = index[i];
    DTEX_settexture(0);
    CLIP_drawtrimesh(triangles, v, wide ? (const void *)wideindex : (const void *)index, codes);
    return 1;
}

} // namespace

void FEDRAW_initBoxTables()
{
    for (int32_t k = 0; k < ROUNDED_ARCPOINTS - 1; k++) {
        g_box.quarter[k][0] = std::cos((float)k * ARC_STEP);
        g_box.quarter[k][1] = std::sin((float)k * ARC_STEP);
    }
    // The last point is written exactly rather than computed, so the quarter ends on the axis and
    // meets the next arc without a rounding gap.
    g_box.quarter[ROUNDED_ARCPOINTS - 1][0] = 0.0f;
    g_box.quarter[ROUNDED_ARCPOINTS - 1][1] = 1.0f;
}

// Turns the table's quarter to the side the bit names. Bit 1 runs from the right end to the top,
// bit 2 on to the left, bit 4 to the bottom and bit 8 back to the right, so arcs added in rising
// bit order follow on from each other.
int32_t FEDRAW_quarterArc(int32_t *points, int32_t bit, float cx, float cy, float rx, float ry)
{
    for (int32_t k = 0; k < ROUNDED_ARCPOINTS; k++) {
        const float c = g_box.quarter[k][0], s = g_box.quarter[k][1];
        float X = 0.0f, Y = 0.0f;
        switch (bit) {
        case 1: X = c, Y = -s; break;
        case 2: X = -s, Y = -c; break;
        case 4: X = -c, Y = s; break;
        case 8: X = s, Y = c; break;
        default: break;
        }
        // The conversion truncates toward zero after adding a half, so with a radius of 10 the
        // right end lies at +10 and the left end at -9.
        points[2 * k] = (int32_t)cx + (int32_t)(X * rx + 0.5f);
        points[2 * k + 1] = (int32_t)cy + (int32_t)(Y * ry + 0.5f);
    }
    return ROUNDED_ARCPOINTS;
}

int32_t FEDRAW_roundedBoxFill(int32_t mask, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t *colours)
{
    // Mask 0 adds no arcs; the centre alone is left, and the polygon call returns 0.
    if (mask < 1 || mask > 15)
        mask = 0;
    // Halves round up, so a width of 5 gives 3 and the half shapes still span an odd box.
    const int32_t hw = (w + 1) >> 1, hh = (h + 1) >> 1;
    const Corner c = cornerOf(mask);
    const int32_t cx = x + pick(c.cx, w, hw), cy = y + pick(c.cy, h, hh);
    const int32_t rx = pick(c.rx, w, hw), ry = pick(c.ry, h, hh);
    // The centre comes first, as the hub of the fan; FEDRAW_polygon counts on finding it there.
    g_box.points[0] = cx;
    g_box.points[1] = cy;
    g_box.count = 1;
    for (int32_t bit = 1; bit <= 8; bit <<= 1)
        if (mask & bit)
            g_box.count += FEDRAW_quarterArc(&g_box.points[2 * g_box.count], bit, (float)cx, (float)cy, (float)rx,
                                             (float)ry);
    return FEDRAW_polygon(g_box.count, g_box.points, colours[0]);
}

void FEDRAW_roundedBoxArcs(int32_t mask, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t *colours)
{
    (void)colours;
    // Radii as 16.16 values, halves by w / 2 and h / 2, and no centre point.
    const float rx = (float)(w / 2) * 65536.0f, ry = (float)(h / 2) * 65536.0f;
    g_box.count = 0;
    for (int32_t bit = 1; bit <= 8; bit <<= 1)
        if (mask & bit)
            g_box.count += FEDRAW_quarterArc(&g_box.points[2 * g_box.count], bit, (float)(x + w / 2),
                                             (float)(y + h / 2), rx, ry);
}

void FEDRAW_roundedBoxCorners(int32_t mask, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t *colours)
{
    (void)colours;
    // Indexed by bit number: each arc is centred on a corner of the box, with the full width and
    // height as radii.
    const int32_t centres[4][2] = {{x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
    g_box.count = 0;
    for (int32_t i = 0; i < 4; i++)
        if (mask & (1 << i))
            g_box.count = FEDRAW_quarterArc(&g_box.points[0], 1 << i, (float)centres[i][0], (float)centres[i][1],
                                            (float)w, (float)h);
}

void FEDRAW_roundedShape(int32_t mask, float x, float y, float w, float h, const uint32_t colours[2])
{
    prepareColours(colours, 1.0f);
    const FedrawLayer &layer = FEDRAW_layer();
    // The offset is added before rounding so that fractions combine: 10.3 with an offset of 0.4
    // lands on 11, not 10.
    FEDRAW_roundedBoxFill(mask, FEDRAW_round(x + layer.offsetx), FEDRAW_round(y + layer.offsety), FEDRAW_round(w),
                          FEDRAW_round(h), g_box.colours);
}

void FEDRAW_roundedShapeCorners(int32_t mask, float x, float y, float w, float h, const uint32_t colours[2])
{
    prepareColours(colours, 1.0f);
    FEDRAW_roundedBoxCorners(mask, FEDRAW_round(x), FEDRAW_round(y), FEDRAW_round(w), FEDRAW_round(h),
                             g_box.colours);
}

void FEDRAW_roundedShapeArcs(int32_t mask, float x, float y, float w, float h, const uint32_t colours[2])
{
    prepareColours(colours, 0.5f);
    FEDRAW_roundedBoxArcs(mask, FEDRAW_round(x), FEDRAW_round(y), FEDRAW_round(w), FEDRAW_round(h), g_box.colours);
}

int32_t FEDRAW_polygon(int32_t count, const int32_t *points, uint32_t colour)
{
    if (FEDRAW_layer().mode3d)
        return polygon3d(count, points, colour);
    // The software blend scales only the destination, so the colour must be premultiplied
    // beforehand.
    colour = FEDRAW_is8bit() ? PAL_nearest(colour) : FEDRAW_premultiply(colour);
    // What the driver's fan covers: the centre and the arcs of a quarter or
    // a half; the whole ellipse by its arc points alone, since with the
    // centre among its vertices it would not be convex.
    const int32_t arcs = count - 1;
    // A whole ellipse has the centre plus four arcs; points + 2 steps over the centre's x and y.
    if (arcs >= 4 * ROUNDED_ARCPOINTS)
        return flatpoly(colour, arcs, points + 2, 0, FLATPOLY_BLEND);
    return flatpoly(colour, count, points, 0, FLATPOLY_BLEND);
}

// The pointer leads into the shared record and its contents last only until the next shape is
// built; the array holds two integers for each point counted.
const int32_t *FEDRAW_shapePoints(int32_t *count)
{
    *count = g_box.count;
    return g_box.points;
}
