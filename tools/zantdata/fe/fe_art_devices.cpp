/*
 * Draws a pad, a keyboard or a single key straight into a shape's argb rows, which must already
 * hold width times height pixels because nothing here sizes them. Each function paints back to
 * front in plain passes, so a later pass covers an earlier one and the order of the passes is part
 * of the picture. Edge tones are derived from the given colours by shade, and round parts are
 * tested in doubled whole-number coordinates. Pixels outside the drawn figure keep the value they
 * came with.
 */
#include "tools/zantdata/fe/fe_art_devices.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Doubled coordinates keep pixel centres whole.
bool inDisc(int32_t x, int32_t y, int32_t cx2, int32_t cy2, int32_t r2)
{
    // The centre of pixel x is x + 1/2, so doubled it is 2x + 1. The centre and r2 arrive doubled
    // too: r2 = 20 is a radius of 10 pixels.
    int64_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
    return dx * dx + dy * dy <= (int64_t)r2 * r2;
}

// Right and bottom are exclusive, so boxes that share an edge do not overlap.
bool inBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// Scales red, green and blue by percent and keeps alpha. At 55 a channel of 128 becomes 70; at 160
// a channel of 200 gives 320 and is clamped to 255.
uint32_t shade(uint32_t c, int32_t percent)
{
    uint32_t out = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t v = (int32_t)((c >> shift) & 0xFF) * percent / 100;
        out |= (uint32_t)std::clamp(v, 0, 255) << shift;
    }
    return out;
}

// Drops pixels outside the shape, so the callers may let a part run over the border of a small
// picture.
void put(FeArtShape *s, int32_t x, int32_t y, uint32_t c)
{
    if (x >= 0 && y >= 0 && x < s->width && y < s->height)
        s->argb[(size_t)(y * s->width + x)] = c;
}

} // namespace

void FEART_drawPad(FeArtShape *s, const FeArtPadLook &look)
{
    const int32_t w = s->width, h = s->height;
    // With grips the bottom third is left for the handles. At h = 30, grip is 10 and the shell
    // takes rows 0 to 19, its end discs having a radius of 10 pixels.
    const int32_t grip = look.grips ? h / 3 : 0;
    const int32_t shellBottom = h - grip;
    const int32_t radius2 = shellBottom; // the shell's ends are half discs
    const uint32_t edge = shade(look.body, 55), trim = look.trim, dark = shade(look.trim, 45);
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            bool shell = inBox(x, y, shellBottom / 2, 0, w - shellBottom / 2, shellBottom) ||
                         inDisc(x, y, shellBottom, shellBottom, radius2) ||
                         inDisc(x, y, 2 * w - shellBottom, shellBottom, radius2);
            // The handle discs have the shell's radius but touch the bottom of the picture. At h =
            // 30 they centre on y = 20 and cover rows 10 to 29, overlapping the shell so that no
            // gap opens.
            bool handle = look.grips && (inDisc(x, y, shellBottom, 2 * h - shellBottom, shellBottom) ||
                                         inDisc(x, y, 2 * w - shellBottom, 2 * h - shellBottom, shellBottom));
            if (shell || handle)
                put(s, x, y, look.body);
        }
    }
    // A darker rim: a body pixel with an empty neighbour.
    std::vector<uint32_t> before = s->argb;
    // Neighbours are read from the copy taken before the pass. Zero counts as empty, so the shape
    // must start out zeroed for the outline to be found. The border tests come first and keep the
    // neighbour reads inside the rows.
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            if (!before[(size_t)(y * w + x)])
                continue;
            bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1 || !before[(size_t)(y * w + x - 1)] ||
                       !before[(size_t)(y * w + x + 1)] || !before[(size_t)((y - 1) * w + x)] ||
                       !before[(size_t)((y + 1) * w + x)];
            if (rim)
                put(s, x, y, edge);
        }
    }
    // The d-pad on the left, the face buttons on the right, each centred on
    // the shell's end disc.
    const int32_t cy = shellBottom / 2, left = shellBottom / 2 + 1, right = w - shellBottom / 2 - 1;
    // With shellBottom = 20, arm is 4 and thick is 2: a 9 by 9 square of which only the pixels
    // within 2 of either axis are painted, which leaves a cross.
    const int32_t arm = std::max(shellBottom / 5, 2), thick = std::max(arm / 2, 1);
    for (int32_t y = cy - arm; y <= cy + arm; y++)
        for (int32_t x = left - arm; x <= left + arm; x++)
            if (std::abs(x - left) <= thick || std::abs(y - cy) <= thick)
                put(s, x, y, dark);
    const int32_t count = std::clamp(look.buttons, 2, 8);
    // This is a doubled radius, as inDisc takes it, while step below is in whole pixels.
    const int32_t r2 = std::max(shellBottom / 7, 2);
    // Buttons sit in two rows, the upper one shifted right as on most pads.
    const int32_t perRow = (count + 1) / 2, step = r2 + 2;
    // The upper row is filled first and takes the odd button: 5 buttons make perRow 3, so rows of
    // 3 and 2. Columns count back from right, where the last button of a full upper row sits; the
    // lower row moves left by half a step.
    for (int32_t b = 0; b < count; b++) {
        int32_t row = b / perRow, col = b % perRow;
        int32_t bx2 = 2 * (right - (perRow - 1 - col) * step - (row ? step / 2 : 0)) + 1;
        int32_t by2 = 2 * (cy + (row ? step / 2 + 1 : -step / 2)) + 1;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                if (inDisc(x, y, bx2, by2, r2))
                    put(s, x, y, b % 2 ? trim : shade(trim, 75));
    }
    // Analogue sticks between the two ends, lower than the buttons.
    const int32_t sticks = std::clamp(look.sticks, 0, 2);
    // One stick sits in the middle, two sit an eighth of the width to either side. The wide dark
    // well must be painted before the lighter cap, which then leaves a ring of it visible.
    for (int32_t k = 0; k < sticks; k++) {
        int32_t sx = sticks == 1 ? w / 2 : (k ? w / 2 + w / 8 : w / 2 - w / 8);
        int32_t sy = shellBottom - shellBottom / 4;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                if (inDisc(x, y, 2 * sx + 1, 2 * sy + 1, r2 + 5))
                    put(s, x, y, shade(look.body, 35));
                if (inDisc(x, y, 2 * sx + 1, 2 * sy + 1, r2 + 1))
                    put(s, x, y, shade(look.body, 160));
            }
    }
    // Two small start and select keys in the middle, above the buttons' rows.
    const int32_t keys = std::max(3, cy - step - 2);
    // Each key is four pixels wide and one high, and the two mirror each other about column w / 2.
    for (int32_t x = w / 2 - 5; x < w / 2 - 1; x++)
        put(s, x, keys, dark);
    for (int32_t x = w / 2 + 2; x < w / 2 + 6; x++)
        put(s, x, keys, dark);
}

void FEART_drawKeyboard(FeArtShape *s, uint32_t body, uint32_t trim)
{
    // A sixth of the height stays free above and below the case. At h = 32 the case covers rows 5
    // to 26, inner is 18 and pitch 3, so each key is 2 pixels with a gap of 1.
    const int32_t w = s->width, h = s->height;
    const int32_t top = h / 6, bottom = h - h / 6;
    const uint32_t edge = shade(body, 55), keyEdge = shade(trim, 60);
    for (int32_t y = top; y < bottom; y++)
        for (int32_t x = 0; x < w; x++)
            put(s, x, y, y == top || y == bottom - 1 || x == 0 || x == w - 1 ? edge : body);
    // Five rows of keys; the last holds the space bar.
    const int32_t rows = 5, inner = bottom - top - 4, pitch = std::max(inner / rows, 3);
    const int32_t key = std::max(pitch - 1, 2);
    for (int32_t r = 0; r < rows; r++) {
        int32_t y0 = top + 2 + r * pitch;
        // Each row starts half a pitch further right than the one above, but the last goes back to
        // the left edge.
        int32_t indent = r == rows - 1 ? 0 : (r * pitch) / 2;
        for (int32_t x0 = 3 + indent; x0 + key < w - 3; x0 += pitch) {
            // Keys in the middle half of the last row are drawn a full pitch wide, which closes
            // the gaps between them and makes one bar.
            bool space = r == rows - 1 && x0 >= w / 4 && x0 < 3 * w / 4 - key;
            for (int32_t y = y0; y < y0 + key; y++)
                for (int32_t x = x0; x < x0 + (space ? pitch : key); x++)
                    put(s, x, y, y == y0 + key - 1 ? keyEdge : trim);
        }
    }
}

void FEART_drawKey(FeArtShape *s, uint32_t face, uint32_t edge, int32_t cap, int32_t radius)
{
    const int32_t w = s->width, h = s->height;
    // The clamp keeps the cap inside the shape, so the columns from left to right are valid
    // indexes. A cap of 20 in a width of 32 covers columns 6 to 25.
    cap = std::clamp(cap, 1, w);
    const int32_t left = (w - cap) / 2, right = left + cap;
    const int32_t lip = std::max(h / 8, 1);
    // Doubled coordinates: a pixel is in when its centre lies in the rounded
    // rectangle (left, top, right, bottom).
    auto in = [&](int32_t x, int32_t y, int32_t top, int32_t bottom) {
        // The radius is limited to half the shorter side, so the two corner centres on an axis
        // cannot cross and the clamps below get ordered bounds.
        int32_t px = 2 * x + 1, py = 2 * y + 1, r = 2 * std::min(radius, std::min(cap, bottom - top) / 2);
        int32_t l = 2 * left, t = 2 * top, rr = 2 * right, b = 2 * bottom;
        if (px < l || px > rr || py < t || py > b)
            return false;
        // The distance is taken to the nearest point of the rectangle shrunk by r. Along the
        // straight sides it passes at once, and only the corners are really rounded; radius 0
        // gives square ones.
        int64_t dx = px - std::clamp(px, l + r, rr - r), dy = py - std::clamp(py, t + r, b - r);
        return dx * dx + dy * dy <= (int64_t)r * r;
    };
    const uint32_t rim = shade(edge, 60);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = left; x < right; x++) {
            if (!in(x, y, 0, h))
                continue;
            // At h = 24 the lip is 3: the face fills rows 1 to 19, the rim shows in rows 0 and 20
            // and at the sides, and rows 21 to 23 are the edge colour.
            bool top = in(x, y, 1, h - lip - 1) && x > left && x < right - 1;
            put(s, x, y, top ? face : (in(x, y, 0, h - lip) ? rim : edge));
        }
}
