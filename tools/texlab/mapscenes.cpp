// The software mappers' scenes: every textured-polygon mode over coloured
// bands, affine triangles and the surfaces' quads, bilinear quads and the
// filtered scaler. An 8-bit window uses a 6 x 6 x 6 colour cube with greys,
// a shade table halving each colour, a remap table turning the cube's
// colours and per-colour tables that mix two colours.
#include "tools/texlab/mapscenes.h"

#include "engine/gfx/palette.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/spanout.h"
#include "engine/gfx/texmap.h"
#include "engine/gfx/texpoly.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/gfx/windowmap.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t WIDTH = 640, HEIGHT = 480, SIDE = 64;
constexpr double PI = 3.14159265358979323846;
constexpr uint8_t HOLE = 255, SHADOW = 254;

int32_t g_bits = 16;

struct Shape {
    std::vector<uint8_t> bytes;
    ShapeHeader *get() { return reinterpret_cast<ShapeHeader *>(bytes.data()); }
};

Shape makeshape(int32_t type, int32_t w, int32_t h)
{
    Shape s;
    s.bytes.assign((size_t)(SHAPE_HEADERSIZE + w * h * SHAPE_storagebits(type) / 8 + 4), 0);
    SHAPE_setfields(s.get(), {type, 0, w, h, 0, 0, 0});
    return s;
}

uint8_t cube(int32_t r, int32_t g, int32_t b)
{
    return (uint8_t)(16 + r * 36 + g * 6 + b);
}

uint32_t cubecolour(int32_t i)
{
    int32_t c = i - 16, r = c / 36, g = c / 6 % 6, b = c % 6;
    return 0xFF000000u | (uint32_t)(r * 51) << 16 | (uint32_t)(g * 51) << 8 | (uint32_t)(b * 51);
}

// Entries 0..15 and 232..253 greys, 16..231 the cube, 254 black, 255 black
// with no alpha (left out by the 16-bit keyed modes).
void palette()
{
    uint32_t entries[256];
    for (int32_t i = 0; i < 256; i++) {
        uint32_t grey = (uint32_t)(i < 16 ? i * 17 : i >= 232 && i < 254 ? (i - 232) * 12 : 0);
        entries[i] = i >= 16 && i < 232 ? cubecolour(i) : 0xFF000000u | grey * 0x010101u;
    }
    entries[HOLE] = 0;
    PAL_setentries32(0, 256, entries);
    PAL_rebuildinverse();
    static uint8_t shade[256], remap[256], mix[4][256];
    static const uint8_t *tables[256];
    for (int32_t i = 0; i < 256; i++) {
        uint32_t c = entries[i];
        shade[i] = (uint8_t)PAL_rgbto8(0xFF000000u | (c >> 1 & 0x7F7F7F));
        // The cube turned: red to green to blue to red.
        int32_t k = i - 16;
        remap[i] = i >= 16 && i < 232 ? cube(k % 6, k / 36, k / 6 % 6) : (uint8_t)i;
        for (int32_t t = 0; t < 4; t++) {
            uint32_t other = t == 0 ? 0xFFFFFF : t == 1 ? 0xFF0000 : t == 2 ? 0x00FF00 : 0x0000FF;
            mix[t][i] = (uint8_t)PAL_rgbto8(0xFF000000u | ((c >> 1 & 0x7F7F7F) + (other >> 1 & 0x7F7F7F)));
        }
    }
    remap[HOLE] = HOLE;
    remap[SHADOW] = SHADOW;
    for (int32_t i = 0; i < 256; i++)
        tables[i] = i >= 232 && i < 236 ? mix[i - 232] : nullptr;
    POLY_setshadetable(shade);
    CONV_setremap(remap);
    SPAN_setblendtables(tables);
}

// 64 x 64 indexes: a cube gradient, a checker of greys, a ring of holes, a
// band of shadow codes and a corner of the mixing colours.
Shape indexed()
{
    Shape s = makeshape(SHAPE_TYPE_8, SIDE, SIDE);
    uint8_t *p = SHAPE_pixels(s.get());
    for (int32_t y = 0; y < SIDE; y++) {
        for (int32_t x = 0; x < SIDE; x++) {
            double d = std::hypot(x - 31.5, y - 31.5);
            uint8_t v = cube(x * 6 / SIDE, y * 6 / SIDE, ((x / 8 + y / 8) & 1) * 5);
            if (d > 20 && d < 25)
                v = HOLE;
            else if (y >= 28 && y < 36 && x < 20)
                v = SHADOW;
            else if (x >= 52 && y >= 52)
                v = (uint8_t)(232 + (x / 3 + y / 3) % 4);
            p[y * SIDE + x] = v;
        }
    }
    return s;
}

// The same picture in 5:6:5 (holes 0) or ARGB.
Shape truecolour(const Shape &from, int32_t type)
{
    Shape s = makeshape(type, SIDE, SIDE);
    const uint8_t *in = SHAPE_pixels(const_cast<Shape &>(from).get());
    uint8_t *out = SHAPE_pixels(s.get());
    for (int32_t i = 0; i < SIDE * SIDE; i++) {
        uint32_t c = in[i] == HOLE ? 0 : PAL_global()[in[i]];
        if (type == SHAPE_TYPE_565) {
            uint16_t v = (uint16_t)PAL_rgbto565(c);
            out[2 * i] = (uint8_t)v;
            out[2 * i + 1] = (uint8_t)(v >> 8);
        } else {
            for (int32_t b = 0; b < 4; b++)
                out[4 * i + b] = (uint8_t)(c >> (8 * b));
        }
    }
    return s;
}

// The scene's memory window, cleared to bands of six colours.
Window *canvas()
{
    palette();
    Window *w = WINDOW_createin(WIDTH, HEIGHT, g_bits, 0);
    if (!w)
        return nullptr;
    WINDOW_set(w);
    const uint32_t bands[6] = {0xFF993333u, 0xFF996633u, 0xFF999933u, 0xFF339933u, 0xFF333399u, 0xFF663399u};
    for (int32_t i = 0; i < 6; i++)
        WINDOW_fillrect(0, i * 80, WIDTH, 80, WINDOW_rgbtopixel(bands[i]));
    return w;
}

// The window onto the hidden page, pixel by pixel through its colours.
void show(Window *w)
{
    if (!w)
        return;
    std::vector<uint32_t> argb((size_t)WIDTH * HEIGHT);
    for (int32_t y = 0; y < HEIGHT; y++)
        for (int32_t x = 0; x < WIDTH; x++)
            argb[(size_t)y * WIDTH + x] = WINDOW_pixeltorgb(WINDOW_readpixel(x, y));
    WINDOW_setnone();
    WINDOW_free(w);
    WINDOW_hidden();
    WINDOW_setclip(0, 0, WIDTH, HEIGHT);
    for (int32_t y = 0; y < HEIGHT; y++)
        for (int32_t x = 0; x < WIDTH; x++)
            WINDOW_writepixel(x, y, WINDOW_rgbtopixel(argb[(size_t)y * WIDTH + x]));
    WINDOW_setnone();
    uint8_t identity[256];
    for (int32_t i = 0; i < 256; i++)
        identity[i] = (uint8_t)i;
    CONV_setremap(identity);
    SPAN_setblendtables(nullptr);
}

// A quad of side s at (cx, cy) turned by a fraction of a turn.
void turned(int32_t cx, int32_t cy, int32_t s, double turn, PolyPoint out[4])
{
    for (int32_t i = 0; i < 4; i++) {
        double a = 2 * PI * (turn + i / 4.0) - PI * 3 / 4;
        out[i] = {cx + (int32_t)std::lround(s * 0.7071 * std::cos(a)), cy + (int32_t)std::lround(s * 0.7071 * std::sin(a))};
    }
}

} // namespace

void TEX_setmapbits(int32_t bits)
{
    g_bits = bits == 8 ? 8 : 16;
}

// Every mode, the indexed texture on the top rows and the true-colour one
// (converted to indexes on an 8-bit window) below, each quad turned a little
// more.
void TEX_textured()
{
    Window *w = canvas();
    if (!w)
        return;
    Shape eight = indexed();
    Shape wide = truecolour(eight, SHAPE_TYPE_565);
    const PolyUV uvs[4] = {{0, 0}, {SIDE << 16, 0}, {SIDE << 16, SIDE << 16}, {0, SIDE << 16}};
    for (int32_t mode = 0; mode < 8; mode++) {
        for (int32_t row = 0; row < 2; row++) {
            PolyPoint p[4];
            int32_t cx = 70 + (mode % 4) * 150 + (mode % 4 == 3 ? 40 : 0), cy = 60 + (mode / 4) * 120 + row * 240;
            turned(cx, cy, 100, mode / 24.0, p);
            PolyTextured polygon = {uvs, p, 0, mode};
            POLY_drawtextured(row ? wide.get() : eight.get(), 4, &polygon);
        }
    }
    show(w);
}

// Opaque and transparent triangles, and the surfaces' quads from the shape
// inset by a pixel, upright, turned and stretched.
void TEX_maptri()
{
    Window *w = canvas();
    if (!w)
        return;
    Shape eight = indexed();
    Shape shape = g_bits == 8 ? std::move(eight) : truecolour(eight, SHAPE_TYPE_565);
    const PolyUV t[3] = {{0, 0}, {(SIDE - 1) << 16, 0}, {0, (SIDE - 1) << 16}};
    const PolyPoint a[3] = {{20 << 16, 20 << 16}, {200 << 16, 40 << 16}, {40 << 16, 200 << 16}};
    const PolyPoint b[3] = {{240 << 16, 20 << 16}, {420 << 16, 60 << 16}, {260 << 16, 220 << 16}};
    SHAPE_maptri(shape.get(), t, a);
    SHAPE_maptritrans(shape.get(), t, b);
    const PolyPoint upright[4] = {{460, 20}, {620, 20}, {620, 180}, {460, 180}};
    WINDOW_mapquad(shape.get(), upright);
    PolyPoint p[4];
    turned(120, 350, 180, 0.08, p);
    WINDOW_mapquad(shape.get(), p);
    turned(330, 350, 160, 0.9, p);
    WINDOW_mapquad2(shape.get(), p);
    const PolyPoint points[5] = {{450, 260}, {630, 280}, {600, 470}, {430, 440}, {0, 0}};
    const int32_t order[4] = {0, 1, 2, 3};
    WINDOW_mapquadidx2(shape.get(), points, order);
    show(w);
}

// Bilinear quads of the indexed and the ARGB shape, a skewed one cut by the
// window's edge, and the whole shape scaled onto a rectangle.
void TEX_mapquad()
{
    Window *w = canvas();
    if (!w)
        return;
    Shape eight = indexed();
    Shape argb = truecolour(eight, SHAPE_TYPE_8888);
    const PolyUV t[4] = {{0, 0}, {SIDE << 16, 0}, {SIDE << 16, SIDE << 16}, {0, SIDE << 16}};
    const PolyPoint square[4] = {{20, 20}, {275, 20}, {275, 275}, {20, 275}};
    const PolyPoint skew[4] = {{330, 30}, {620, 80}, {560, 300}, {300, 250}};
    const PolyPoint cut[4] = {{-60, 300}, {200, 320}, {240, 470}, {-20, 520}};
    SHAPE_mapquad(eight.get(), t, square);
    SHAPE_mapquad(argb.get(), t, skew);
    SHAPE_mapquad(eight.get(), t, cut);
    const PolyPoint scaled[4] = {{300, 330}, {620, 330}, {620, 470}, {300, 470}};
    WINDOW_scaleshape(argb.get(), scaled);
    show(w);
}

// The filtered scaler up and down, and mirrored.
void TEX_filtered()
{
    Window *w = canvas();
    if (!w)
        return;
    Shape argb = truecolour(indexed(), SHAPE_TYPE_8888);
    SHAPE_drawfiltered(argb.get(), 10, 10, 300, 300);
    SHAPE_drawfiltered(argb.get(), 320, 10, -300, 200);
    SHAPE_drawfiltered(argb.get(), 330, 230, 40, 40);
    SHAPE_drawfiltered(argb.get(), 390, 230, 20, 100);
    SHAPE_drawfiltered(argb.get(), 10, 330, 620, 140);
    show(w);
}
