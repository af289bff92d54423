// Overlay pictures drawn from small shape functions: each pixel's alpha
// from its distance to the shape's edge, so the markers stay smooth when
// the driver scales them.
#include "tools/zantdata/scenery/overlay_shapes.h"

#include "tools/zantdata/scenefiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using Coverage = std::function<float(float x, float y)>; // x, y in -1..1; alpha 0..1

std::vector<uint32_t> paint(int32_t w, int32_t h, const Coverage &cover, uint32_t rgb = 0xFFFFFF)
{
    std::vector<uint32_t> px((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // Samples at pixel centres, so a picture is symmetric about 0: with 32 columns u runs
            // from -0.96875 to 0.96875.
            float u = ((float)x + 0.5f) / (float)w * 2 - 1, v = ((float)y + 0.5f) / (float)h * 2 - 1;
            // Shape functions return unbounded values, negative outside, and rely on this clamp. A
            // factor on a shape therefore acts before it: 6.4 * 0.5 is still full alpha, and only
            // the fade at the edge gets wider.
            float a = std::clamp(cover(u, v), 0.0f, 1.0f);
            // The colour goes into transparent pixels too; rgb must leave its top byte clear, as
            // it is ORed with the alpha.
            px[(size_t)y * w + x] = (uint32_t)(a * 255) << 24 | rgb;
        }
    return px;
}

// width is half the band's thickness: r 0.75 and width 0.15 cover radii 0.6 to 0.9. The slope of
// 16 takes alpha from 0 to 1 over 1/16 unit, one pixel of a 32-pixel picture.
float ring(float u, float v, float r, float width)
{
    float d = std::fabs(std::sqrt(u * u + v * v) - r);
    return (width - d) * 16;
}

float disc(float u, float v, float r)
{
    return (r - std::sqrt(u * u + v * v)) * 16;
}

// A triangle pointing down (head icons) or right (edge arrows).
float arrowDown(float u, float v)
{
    // The smaller value wins, so a pixel must lie inside the level edge and both slanted sides.
    return std::min((0.8f - v) * 8, (v + 0.8f - std::fabs(u) * 2) * 8) * (v > -0.9f);
}

float arrowRight(float u, float v)
{
    // Swapping the axes mirrors the same triangle, so a change to arrowDown changes this one too.
    return arrowDown(v, u);
}

float cross(float u, float v, float arm)
{
    // The larger value joins the two bars; the last factor ends them at 0.9 with no fade.
    return std::max((arm - std::fabs(u)) * 16, (arm - std::fabs(v)) * 16) * (std::max(std::fabs(u), std::fabs(v)) < 0.9f);
}

float frame(int32_t w, int32_t h, float u, float v)
{
    // Distance to the nearest border in pixels: centres lie at 0.5, 1.5 and 2.5, so the border is
    // two pixels thick. w and h must match the size given to shape().
    float px = std::min((1 - std::fabs(u)) * (float)w / 2, (1 - std::fabs(v)) * (float)h / 2);
    return px < 2 ? 1.0f : 0.0f;
}

FshShape shape(const char *name, int32_t w, int32_t h, const Coverage &cover, uint32_t rgb = 0xFFFFFF)
{
    return SCENEF_shape(name, SCENEF_4444, w, h, paint(w, h, cover, rgb));
}

} // namespace

std::vector<FshShape> OVERLAYS_indicatorShapes()
{
    std::vector<FshShape> out;
    out.push_back(shape("poss", 32, 32, [](float u, float v) { return ring(u, v, 0.75f, 0.15f); }));
    out.push_back(shape("plyr", 32, 32, [](float u, float v) {
        return std::max(ring(u, v, 0.75f, 0.12f), v < -0.6f ? disc(u, v + 0.75f, 0.2f) : 0.0f);
    }));
    // The comparison counts as 0 or 1 and cuts the ring where |u| is at most 0.3, leaving a left
    // and a right arc.
    out.push_back(shape("dftc", 32, 32, [](float u, float v) { return ring(u, v, 0.8f, 0.08f) * (std::fabs(u) > 0.3f); }));
    out.push_back(shape("psav", 32, 32, [](float u, float v) { return std::max(ring(u, v, 0.8f, 0.1f), disc(u, v, 0.2f)); }));
    out.push_back(shape("pcxx", 32, 32, [](float u, float v) { return arrowRight(u, v) * 0.8f; }));
    out.push_back(shape("kyaa", 32, 32, arrowDown));
    out.push_back(shape("kydd", 32, 32, [](float u, float v) { return std::max(arrowDown(u, v) * 0.5f, ring(u, v, 0.85f, 0.1f)); }));
    out.push_back(shape("kyww", 32, 32, [](float u, float v) { return ring(u, v, 0.6f, 0.2f); }));
    out.push_back(shape("ofsc", 32, 32, arrowRight));
    out.push_back(shape("psre", 32, 32, [](float u, float v) { return std::max(arrowRight(u, v), disc(u + 0.6f, v, 0.2f)); }));
    out.push_back(shape("ftem", 32, 32, [](float u, float v) { return disc(u, v, 0.5f); }));
    out.push_back(shape("injr", 32, 32, [](float u, float v) { return cross(u, v, 0.25f); }));
    out.push_back(shape("trgt", 32, 32, [](float u, float v) {
        return std::max(ring(u, v, 0.7f, 0.1f), cross(u, v, 0.06f));
    }));
    out.push_back(shape("fatg", 96, 18, [](float u, float v) { return frame(96, 18, u, v); }));
    out.push_back(shape("shta", 128, 18, [](float u, float v) { return frame(128, 18, u, v); }));
    out.push_back(shape("offs", 64, 24, [](float u, float v) {
        // The bar fills 4 of the 24 rows and 44 of the 64 columns.
        return std::max(frame(64, 24, u, v), (std::fabs(v) < 0.15f && std::fabs(u) < 0.7f) ? 1.0f : 0.0f);
    }, 0xF0E040));
    out.push_back(shape("atak", 64, 24, [](float u, float v) {
        // Scaling the coordinates up by 1.3 draws the arrow smaller by that factor, which keeps it
        // off the frame.
        return std::max(frame(64, 24, u, v), arrowRight(u * 1.3f, v * 1.3f));
    }, 0xF06040));
    return out;
}

std::vector<FshShape> OVERLAYS_miscShapes()
{
    std::vector<FshShape> out;
    // The radar's pitch from above: grass with the lines, the halfway line
    // across the long axis (the radar lays the pitch's length along x).
    const int32_t w = 100, h = 64;
    std::vector<uint32_t> pitch((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // The boxes are 16 pixels deep and span rows 16 to 47, leaving 16 rows on either side;
            // the circle has radius 9 about (50, 32).
            bool line = x == 0 || y == 0 || x == w - 1 || y == h - 1 || x == w / 2 ||
                        ((x < 16 || x >= w - 16) && (y == 16 || y == h - 17) ) ||
                        ((x == 15 || x == w - 16) && y >= 16 && y < h - 16) ||
                        std::abs(std::hypot((float)x - w / 2.0f, (float)y - h / 2.0f) - 9) < 0.6f;
            // Alpha is part of these colours, so the picture is built here rather than by paint(),
            // which takes one colour. The grass changes shade every 10 columns.
            pitch[(size_t)y * w + x] = line ? 0xC0FFFFFFu : ((x / 10) % 2 ? 0xA0208030u : 0xA0187028u);
        }
    out.push_back(SCENEF_shape("rpit", SCENEF_4444, w, h, pitch));
    out.push_back(shape("spsr", 64, 16, [](float u, float v) { return (1 - std::fabs(v)) * (1 - u * u) * 1.5f; }));
    out.push_back(shape("EDGE", 64, 32, [](float u, float v) {
        // 32 and 16 are half the picture's size, so box counts pixels from the border: 3 pixels
        // solid, then at least half alpha under the arrow.
        float box = std::min((1 - std::fabs(u)) * 32, (1 - std::fabs(v)) * 16);
        return box > 0 ? (box < 3 ? 1.0f : std::max(0.5f, arrowRight(u * 1.6f + 0.2f, v * 1.2f))) : 0.0f;
    }));
    // The shoot-out panel's marks: a kick still to come (an open ring), a
    // miss laid over it (a red cross turned to an X) and a goal (a green ball).
    out.push_back(shape("pkho", 16, 16, [](float u, float v) { return ring(u, v, 0.7f, 0.12f); }, 0xC8C8C8));
    out.push_back(shape("pkmi", 16, 16, [](float u, float v) {
        // r is the sine and cosine of 45 degrees, so the turn keeps lengths; pixels with u equal
        // to v fall on the middle of one bar.
        const float r = 0.70710678f;
        return cross((u + v) * r, (u - v) * r, 0.14f);
    }, 0xE02020));
    out.push_back(shape("pkgo", 16, 16, [](float u, float v) { return disc(u, v, 0.8f); }, 0x30D040));
    // The substitution's arrow.
    out.push_back(shape("sarr", 24, 20, arrowRight, 0xF0D040));
    return out;
}
