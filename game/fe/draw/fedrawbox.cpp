// Boxes and quads of the 2D layer: filled boxes with four corner colours,
// one-pixel frames, the software bilinear gradient and the driver quad.
#include "game/fe/draw/fedraw.h"

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/pal/pal.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/flatpoly.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws flat and blended boxes, frames, gradients and textured quads, choosing the route from the
// layer's mode and the display's depth. FEDRAW_fillBox adds the draw offset and then hands over to
// the 3D driver, the translucent polygon, a plain fill or FEDRAW_gradientRect. The other public
// calls use their coordinates as given, so their callers must have added the offset already.
// FEDRAW_quad goes through the clipper to the driver whatever the mode.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t TRANSLUCENT_INDEX = 254;
// The window polygon routine's translucent mode for palette index 254.
constexpr int32_t POLY_TRANSLUCENT = 1;

// Signed, so that lerp can take a falling difference between two channels.
int32_t channel(uint32_t c, int32_t shift)
{
    return (int32_t)(c >> shift & 0xFF);
}

// start + (end - start) x n / d per channel, truncating toward zero.
uint32_t lerp(uint32_t a, uint32_t b, int32_t n, int32_t d)
{
    // From 200 to 100 at 1 of 3 gives 200 - 33 = 167. The loop stops at shift 16, so the result's
    // alpha byte is 0. d must not be 0; FEDRAW_gradientRect returns early on an empty size.
    uint32_t out = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const int32_t s = channel(a, shift), e = channel(b, shift);
        out |= (uint32_t)(s + (e - s) * n / d) << shift;
    }
    return out;
}

// A damaged layout can give a box no number at all: it is not drawn.
bool finite(float a, float b, float c, float d)
{
    // The sums are tested too, since two finite floats can add up to infinity.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(a + c) &&
           std::isfinite(b + d);
}

// Truncates the far corners rather than the size, so boxes that share an edge meet without a gap
// or overlap. An 8-bit display ignores the colour and blends through the palette index.
void translucentBox(float x, float y, float w, float h, uint32_t c0)
{
    const int32_t left = FEDRAW_truncate(x), top = FEDRAW_truncate(y);
    const int32_t right = FEDRAW_truncate(x + w), bottom = FEDRAW_truncate(y + h);
    const int32_t points[8] = {left, top, right, top, right, bottom, left, bottom};
    if (FEDRAW_is8bit())
        WINDOW_drawpoly(TRANSLUCENT_INDEX, 4, points, 0, POLY_TRANSLUCENT);
    else
        flatpoly(FEDRAW_premultiply(c0), 4, points, 0, FLATPOLY_BLEND);
}

} // namespace

void FEDRAW_fillBox(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3)
{
    if (!finite(x, y, w, h))
        return;
    const FedrawLayer &layer = FEDRAW_layer();
    x += layer.offsetx;
    y += layer.offsety;
    const bool equal = c0 == c1 && c1 == c2 && c2 == c3;
    if (layer.mode3d) {
        // A software display, or four equal corners, takes the plain rectangle in c0.
        if (!equal && !DISPLAY_issoftware()) {
            // The library's corner order: top-left, bottom-left, bottom-right, top-right.
            const uint32_t colours[4] = {c0, c3, c2, c1};
            Y3D_drawGradientRect(x, y, 0.0f, w, h, colours);
        } else {
            Y3D_drawRect(x, y, 0.0f, w, h, c0);
        }
        return;
    }
    // The first corner's alpha decides for the whole box; once it is below 255 the other three
    // colours are not used.
    if (c0 >> 24 < 255) {
        translucentBox(x, y, w, h, c0);
        return;
    }
    if (FEDRAW_is8bit()) {
        // With a palette, the whole box takes the entry nearest to the first corner.
        WINDOW_fillrect(FEDRAW_round(x), FEDRAW_round(y), FEDRAW_round(w), FEDRAW_round(h), PAL_nearest(c0));
    } else if (equal) {
        WINDOW_fillrect(FEDRAW_round(x), FEDRAW_round(y), FEDRAW_round(w), FEDRAW_round(h), WINDOW_rgbtopixel(c0));
    } else {
        const uint32_t colours[4] = {c0, c1, c2, c3};
        FEDRAW_gradientRect(FEDRAW_round(x), FEDRAW_round(y), FEDRAW_round(w), FEDRAW_round(h), colours);
    }
}

void FEDRAW_frameBox(float x0, float y0, float x1, float y1, uint32_t colour)
{
    if (!finite(x0, y0, x1, y1))
        return;
    if (FEDRAW_layer().mode3d) {
        // The corners are inclusive, hence the + 1: x0 10 and x1 19 make a frame 10 pixels wide.
        const float w = x1 - x0 + 1, h = y1 - y0 + 1;
        Y3D_drawRect(x0, y0, 0.0f, w, 1, colour);
        Y3D_drawRect(x0, y1, 0.0f, w, 1, colour);
        Y3D_drawRect(x0, y0, 0.0f, 1, h, colour);
        Y3D_drawRect(x1, y0, 0.0f, 1, h, colour);
        return;
    }
    const uint32_t pixel = FEDRAW_is8bit() ? PAL_nearest(colour) : WINDOW_rgbtopixel(colour);
    WINDOW_drawrect(FEDRAW_truncate(x0), FEDRAW_truncate(y0), FEDRAW_truncate(x1), FEDRAW_truncate(y1), pixel);
}

void FEDRAW_gradientRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t colours[4])
{
    const Window *win = WINDOW_current();
    if (h < 1 || w < 1 || !win->pixels)
        return;
    const int32_t bytes = win->storagebits / 8;
    // Columns are clipped once, before the loop, so no pixel outside the window is written. The
    // right and bottom clip edges are exclusive.
    const int32_t c0 = std::max(x, win->clipleft), c1 = std::min(x + w, win->clipright);
    for (int32_t r = 0; r < h; r++) {
        const int32_t row = y + r;
        if (row < win->cliptop || row >= win->clipbottom)
            continue;
        // Blends down both sides first, then across the row. The fractions count from the
        // unclipped corner, so clipping does not shift the gradient. With h 4 the rows stand at 0,
        // 1/4, 2/4 and 3/4: the bottom colour itself is never reached.
        const uint32_t left = lerp(colours[0], colours[3], r, h), right = lerp(colours[1], colours[2], r, h);
        uint8_t *p = win->pixels + (intptr_t)row * win->pitch;
        for (int32_t column = c0; column < c1; column++) {
            const uint32_t pixel = WINDOW_rgbtopixel(lerp(left, right, column - x, w));
            uint8_t *at = p + (intptr_t)column * bytes;
            if (bytes == 1)
                *at = (uint8_t)pixel;
            else if (bytes == 2)
                *(uint16_t *)at = (uint16_t)pixel;
            else
                *(uint32_t *)at = pixel;
        }
    }
}

void FEDRAW_quad(int32_t slot, float x, float y, float w, float h, const uint32_t *colours, int32_t mode,
                 int32_t flip)
{
    static const uint32_t whites[4] = {WHITE, WHITE, WHITE, WHITE};
    if (!colours)
        colours = whites;
    // With zero alpha at all four corners there is nothing to draw.
    if (!((colours[0] | colours[1] | colours[2] | colours[3]) & 0xFF000000u))
        return;
    // A copy, as the software case below overwrites the colours and the caller's array is const.
    uint32_t c[4] = {colours[0], colours[1], colours[2], colours[3]};
    // The software driver gets a palette index in place of a colour, the first corner's for all
    // four.
    if (DISPLAY_issoftware())
        c[0] = c[1] = c[2] = c[3] = PAL_nearest(colours[0]);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Mode 0 or a negative slot means no texture.
    const TextureSlot *record = mode && slot >= 0 ? TPAGE_getSlot(slot) : nullptr;
    if (record && record->page) {
        TPAGE_bindSlot(slot);
        const float pw = (float)record->page->width, ph = (float)record->page->height;
        // Coordinates run from the centre of the first texel to the centre of the last, which
        // keeps neighbours on the page from bleeding in. A slot at u 32, 16 wide, on a 256-wide
        // page runs from 32.5/256 to 47.5/256.
        u0 = ((float)record->u + 0.5f) / pw;
        v0 = ((float)record->v + 0.5f) / ph;
        u1 = ((float)record->u + 0.5f + (float)record->width - 1) / pw;
        v1 = ((float)record->v + 0.5f + (float)record->height - 1) / ph;
        // Bit 1 mirrors left to right, bit 2 top to bottom, by swapping texture coordinates; the
        // corners stay put.
        if (flip & 1)
            std::swap(u0, u1);
        if (flip & 2)
            std::swap(v0, v1);
    } else {
        // Replaces the texture an earlier quad may have left bound.
        DTEX_settexture(0);
    }
    const float l = x, t = y, r = x + w, b = y + h;
    BlinthVertex v[4] = {
        {l, t, 0.0f, 1.0f, c[0], 0, u0, v0},
        {r, t, 0.0f, 1.0f, c[1], 0, u1, v0},
        {r, b, 0.0f, 1.0f, c[2], 0, u1, v1},
        {l, b, 0.0f, 1.0f, c[3], 0, u0, v1},
    };
    // Screen quads are clipped by their 2D outcodes alone: their depth is
    // no plane's business.
    uint8_t codes[4];
    for (int32_t i = 0; i < 4; i++)
        CLIP_outcode2d(&v[i], &codes[i]);
    // Mode 1 fills the quad; other modes draw its outline.
    if (mode == 1) {
        const BlinthVertex *corners[4] = {&v[0], &v[1], &v[2], &v[3]};
        CLIP_drawquadv(corners, codes);
        return;
    }
    // The % 4 closes the outline, joining the last corner to the first.
    for (int32_t i = 0; i < 4; i++)
        CLIP_drawline(&v[i], &v[(i + 1) % 4], codes[i], codes[(i + 1) % 4]);
}
