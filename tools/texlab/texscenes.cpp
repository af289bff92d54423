// The texture test scenes, drawn through the engine into the driver's
// hidden page: textures through the dynamic texture manager, shapes and
// polygons through the drawing surfaces, in software on the locked page
// and through the driver on the page unlocked.
#include "tools/texlab/texscenes.h"

#include "tools/texlab/mapscenes.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapescale.h"
#include "engine/shape/shapetype.h"
#include "engine/shape/shpdir.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/zantdata/fsh_writer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t WIDTH = 640, HEIGHT = 480;
constexpr int32_t BUDGETSTATE = 1000; // refz: the texture budget in KB
constexpr intptr_t FULLBUDGET = 16384;
constexpr double PI = 3.14159265358979323846;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

using V32 = std::vector<uint32_t>;

// --- drawing helpers -------------------------------------------------------

BlinthVertex vx(float x, float y, float u, float v, uint32_t colour, float w = 1.0f)
{
    return {x, y, 0, w, colour, 0, u, v};
}

// A quad with a colour per corner (top left, top right, bottom right,
// bottom left) and the texture range (u0, v0) to (u1, v1).
void quad(float x, float y, float w, float h, const uint32_t colours[4], float u0 = 0, float v0 = 0, float u1 = 1,
          float v1 = 1)
{
    BlinthVertex a = vx(x, y, u0, v0, colours[0]), b = vx(x + w, y, u1, v0, colours[1]),
                 c = vx(x + w, y + h, u1, v1, colours[2]), d = vx(x, y + h, u0, v1, colours[3]);
    BLINTH_drawquad(&a, &b, &c, &d);
}

void flat(float x, float y, float w, float h, uint32_t colour, float u1 = 1, float v1 = 1)
{
    const uint32_t c[4] = {colour, colour, colour, colour};
    quad(x, y, w, h, c, 0, 0, u1, v1);
}

void plainstates()
{
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 0);
    BLINTH_setstate(BLINTH_STATE_ALPHAREF, 16);
    BLINTH_settexture(0);
}

uint32_t hue(double turn, uint32_t alpha = 255)
{
    auto channel = [&](double offset) {
        return (uint32_t)std::lround((std::cos(2 * PI * (turn - offset)) * 0.5 + 0.5) * 255);
    };
    return alpha << 24 | channel(0) << 16 | channel(1.0 / 3) << 8 | channel(2.0 / 3);
}

uint16_t to565(uint32_t argb)
{
    return (uint16_t)((argb >> 8 & 0xF800) | (argb >> 5 & 0x07E0) | (argb >> 3 & 0x001F));
}

uint16_t to4444(uint32_t argb)
{
    return (uint16_t)((argb >> 16 & 0xF000) | (argb >> 12 & 0x0F00) | (argb >> 8 & 0x00F0) | (argb >> 4 & 0x000F));
}

// A texture of the request type from ARGB colours, in system memory.
DtexTexture *texture(int32_t size, int32_t type, const V32 &argb, const char *name)
{
    DtexTexture *t = DTEX_create(size, size, type, 0, 0, name);
    if (!t)
        return nullptr;
    if (type == TEXTURE_ARGB_8888) {
        DTEX_update(t, argb.data(), nullptr);
        return t;
    }
    std::vector<uint16_t> words;
    for (uint32_t c : argb)
        words.push_back(type == TEXTURE_ARGB_4444 ? to4444(c) : to565(c));
    DTEX_update(t, words.data(), nullptr);
    return t;
}

// One shape in a file of its own.
struct Built {
    std::vector<uint8_t> file;
    ShapeHeader *get() { return static_cast<ShapeHeader *>(SHPDIR_data(file.data(), 0)); }
};

Built build(int32_t type, int32_t width, int32_t height, const V32 &argb, int32_t cx = 0, int32_t cy = 0,
            std::vector<FshBlock> blocks = {})
{
    FshShape s;
    s.name = "shp0";
    s.type = type;
    s.width = width;
    s.height = height;
    s.centrex = cx;
    s.centrey = cy;
    s.pixels = FSHW_pixels(type, width, height, argb);
    s.blocks = std::move(blocks);
    Built out;
    std::string error;
    FSHW_write("SHPI", "TEXL", {s}, &out.file, &error);
    return out;
}

// The hidden page as the current window: locked (software drawing) or
// with no pixels (drawing through the driver).
void lockedpage()
{
    WINDOW_hidden();
    WINDOW_setclip(0, 0, WIDTH, HEIGHT);
}

void unlockedpage()
{
    WINDOW_hidden();
    Window page = *WINDOW_current();
    WINDOW_setnone();
    page.pixels = nullptr;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, WIDTH, HEIGHT);
    BLINTH_window(2);
}

// --- the trace -------------------------------------------------------------

void traceswap(const DtexInfo *in, const DtexInfo *out)
{
    if (in && out)
        std::printf("swap %s in, %s out (%dx%d)\n", in->name, out->name, (int)in->width, (int)in->height);
    else if (in)
        std::printf("load %s %dx%d type %d\n", in->name, (int)in->width, (int)in->height, (int)in->requestedtype);
}

// --- floor -----------------------------------------------------------------

// A checkerboard floor from near the eye to far away, darkening with
// distance, under a sky: u x w, v x w and w on the screen.
void floor()
{
    LAB_clear(0xFF000000u);
    const float horizon = 160, focal = 320, nearz = 0.9f, farz = 30, half = 6;
    const uint32_t sky[4] = {0xFF203060u, 0xFF203060u, 0xFF90B0E0u, 0xFF90B0E0u};
    quad(0, 0, WIDTH, horizon + focal / farz + 1, sky);
    V32 checker(64 * 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            checker[(size_t)y * 64 + x] = ((x / 8) ^ (y / 8)) & 1 ? 0xFF2E7D32u : 0xFFC8E6C9u;
    DtexTexture *t = texture(64, TEXTURE_RGB_565, checker, "checker");
    DTEX_loadvram();
    DTEX_settexture((intptr_t)t);
    const float xs[4] = {-half, half, half, -half}, zs[4] = {nearz, nearz, farz, farz};
    BlinthVertex v[4];
    for (int i = 0; i < 4; i++) {
        uint32_t shade = zs[i] == nearz ? WHITE : 0xFF707070u;
        v[i] = vx(WIDTH / 2 + focal * xs[i] / zs[i], horizon + focal / zs[i], (xs[i] + half) / (2 * half) * 6,
                  (zs[i] - nearz) / (farz - nearz) * 14, shade, 1 / zs[i]);
    }
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
}

// --- quads -----------------------------------------------------------------

V32 rings()
{
    V32 out(64 * 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            out[(size_t)y * 64 + x] = hue(std::hypot(x - 31.5, y - 31.5) / 24.0);
    return out;
}

// An orange disc, a faint band around it and nothing outside.
V32 disc()
{
    V32 out(64 * 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            double r = std::hypot(x - 31.5, y - 31.5);
            out[(size_t)y * 64 + x] = r < 24 ? 0xFFFF9020u : r < 30 ? 0x70FFFFFFu : 0x00FF00FFu;
        }
    return out;
}

// Three 5:6:5 tiles told apart by colour and their count of dots.
V32 dots(int32_t n, uint32_t colour)
{
    V32 out(64 * 64, colour);
    for (int32_t k = 0; k < n; k++)
        for (int32_t y = 26; y < 38; y++)
            for (int32_t x = 0; x < 12; x++)
                out[(size_t)y * 64 + 8 + k * 18 + x] = WHITE;
    return out;
}

// Rows of quads: one texture white, Gouraud-modulated, half blended and
// wrapped twice; a disc alpha-tested at two references, blended and
// tinted; three tiles of one group through a budget that holds two.
void quads()
{
    LAB_clear(0xFF000000u);
    for (int32_t i = 0; i < 16; i++)
        flat(i * 40.0f, 0, 40, HEIGHT, i & 1 ? 0xFF505050u : 0xFF303030u);
    BLINTH_setstate(BUDGETSTATE, 40);
    DtexTexture *a = texture(64, TEXTURE_ARGB_8888, rings(), "rings");
    DtexTexture *b = texture(64, TEXTURE_ARGB_4444, disc(), "disc");
    DtexTexture *c[3] = {texture(64, TEXTURE_RGB_565, dots(1, 0xFF1565C0u), "one"),
                         texture(64, TEXTURE_RGB_565, dots(2, 0xFFC62828u), "two"),
                         texture(64, TEXTURE_RGB_565, dots(3, 0xFF2E7D32u), "three")};
    DTEX_loadvram();
    DTEX_settexture((intptr_t)a);
    flat(20, 20, 128, 128, WHITE);
    const uint32_t corners[4] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu, WHITE};
    quad(168, 20, 128, 128, corners);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    flat(316, 20, 128, 128, 0x80FFFFFFu);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    flat(464, 20, 128, 128, WHITE, 2, 2);
    DTEX_settexture((intptr_t)b);
    BLINTH_setstate(BLINTH_STATE_BLEND, 1);
    flat(20, 170, 128, 128, WHITE);
    BLINTH_setstate(BLINTH_STATE_ALPHAREF, 128);
    flat(168, 170, 128, 128, WHITE);
    BLINTH_setstate(BLINTH_STATE_ALPHAREF, 16);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    flat(316, 170, 128, 128, WHITE);
    BLINTH_setstate(BLINTH_STATE_BLEND, 1);
    flat(464, 170, 128, 128, 0xFF40C0FFu);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    const int32_t order[4] = {0, 1, 2, 0};
    for (int32_t i = 0; i < 4; i++) {
        DTEX_settexture((intptr_t)c[order[i]]);
        flat(20 + 148.0f * i, 320, 128, 128, WHITE);
    }
    BLINTH_setstate(BUDGETSTATE, FULLBUDGET);
}

// --- shapes ----------------------------------------------------------------

// A letter F on transparent 0, a red corner dot and a blue foot: every
// mirroring shows.
V32 letter()
{
    V32 out(24 * 32, 0);
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 24; x++) {
            bool stem = x >= 4 && x < 9 && y >= 3 && y < 29;
            bool top = y >= 3 && y < 8 && x >= 4 && x < 21;
            bool middle = y >= 14 && y < 18 && x >= 4 && x < 16;
            uint32_t &p = out[(size_t)y * 24 + x];
            if (stem || top || middle)
                p = 0xFFFFD020u;
            if (x < 3 && y < 3)
                p = 0xFFFF2020u;
            if (y >= 29 && x >= 12)
                p = 0xFF2040FFu;
        }
    return out;
}

void cross(int32_t x, int32_t y, uint32_t value)
{
    WINDOW_fillrect(x - 6, y, 13, 1, value);
    WINDOW_fillrect(x, y - 6, 1, 13, value);
}

// Opaque draws on the left at 1:1, 2x, 3x, mirrored each way and squashed;
// transparent ones on a checkerboard at the right, one centred on a cross;
// an 8-bit shape through its own colours; one cut by the page's edge.
void shapes()
{
    LAB_clear(0xFF202830u);
    lockedpage();
    uint32_t light = WINDOW_rgbtopixel(0xFF9090A0u), dark = WINDOW_rgbtopixel(0xFF606070u);
    for (int32_t y = 0; y < HEIGHT; y += 20)
        for (int32_t x = 320; x < WIDTH; x += 20)
            WINDOW_fillrect(x, y, 20, 20, ((x + y) / 20) & 1 ? light : dark);
    Built f = build(SHAPE_TYPE_565, 24, 32, letter(), 12, 16);
    ShapeHeader *s = f.get();
    SHAPE_drawscaled(s, 20, 20, 24, 32);
    SHAPE_drawscaled(s, 60, 20, 48, 64);
    SHAPE_drawscaled(s, 130, 20, 72, 96);
    SHAPE_drawscaled(s, 20, 140, -48, 64);
    SHAPE_drawscaled(s, 90, 140, 48, -64);
    SHAPE_drawscaled(s, 160, 140, -48, -64);
    SHAPE_drawscaled(s, 230, 140, 80, 40);
    SHAPE_drawscaled(s, -30, 240, 72, 96);
    SHAPE_drawscaledtrans(s, 340, 20, 48, 64);
    SHAPE_drawscaledtrans(s, 400, 20, -48, 64);
    SHAPE_drawscaledtrans(s, 470, 20, 120, 160);
    SHAPE_drawscaledtranscentre(s, 420, 330, 96, 128);
    cross(420, 330, WINDOW_rgbtopixel(0xFFFF00FFu));
    // 16 x 16 indexes round a colour wheel with a transparent (255) frame.
    V32 indexes(16 * 16);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++)
            indexes[(size_t)y * 16 + x] = x == 0 || y == 0 || x == 15 || y == 15 ? 255 : (uint32_t)(x + y * 16);
    V32 wheel(256);
    for (int32_t i = 0; i < 255; i++)
        wheel[(size_t)i] = hue(i / 256.0);
    wheel[255] = 0; // so that true-colour windows leave the frame out too
    Built eight = build(SHAPE_TYPE_8, 16, 16, indexes, 0, 0, {FSHW_clut(SHAPE_CLUT_8888, wheel)});
    SHAPE_drawscaled(eight.get(), 100, 360, 64, 64);
    SHAPE_drawscaledtrans(eight.get(), 540, 380, 64, 64);
    WINDOW_setnone();
}

// --- tiles -----------------------------------------------------------------

V32 picture(int32_t w, int32_t h, bool holes, bool translucent)
{
    V32 out((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t c = hue((double)x / w + (double)y / (3.0 * h));
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || ((x + y) % 23) < 2)
                c = WHITE;
            if (holes && ((x / 10) ^ (y / 10)) & 1)
                c = 0;
            if (translucent) {
                // Premultiplied, fading in from the left.
                uint32_t alpha = (uint32_t)(255 * x / (w - 1));
                uint32_t premultiplied = alpha << 24;
                for (int shift = 0; shift < 24; shift += 8)
                    premultiplied |= ((c >> shift & 255) * alpha / 255) << shift;
                c = premultiplied;
            }
            out[(size_t)y * w + x] = c;
        }
    return out;
}

// A 100 x 70 image through the 64 x 64 tiles onto the unlocked page, keyed
// and blended ones beside it, a 200 x 150 one through twelve tiles; the
// first blitted into the locked page below for comparison.
void tiles()
{
    LAB_clear(0xFF101820u);
    lockedpage();
    for (int32_t i = 0; i < 7; i++)
        WINDOW_fillrect(260 + 20 * i, 10, 10, 90, WINDOW_rgbtopixel(0xFFE0E0E0u));
    Built image = build(SHAPE_TYPE_565, 100, 70, picture(100, 70, false, false));
    Built holed = build(SHAPE_TYPE_8888, 100, 70, picture(100, 70, true, false));
    Built faded = build(SHAPE_TYPE_8888, 100, 70, picture(100, 70, false, true));
    Built large = build(SHAPE_TYPE_565, 200, 150, picture(200, 150, false, false));
    WINDOW_blitshape(image.get(), 20, 130);
    WINDOW_setnone();
    unlockedpage();
    WINDOW_blitshape(image.get(), 20, 20);
    WINDOW_blitkeyed(holed.get(), 140, 20);
    WINDOW_blendshape(faded.get(), 260, 20);
    WINDOW_blitshape(large.get(), 400, 20);
    WINDOW_blitkeyedcentred(holed.get(), 190, 300);
    WINDOW_setnone();
}

// --- polygons --------------------------------------------------------------

std::vector<int32_t> shifted(std::vector<int32_t> p, int32_t dx)
{
    for (size_t i = 0; i < p.size(); i += 2)
        p[i] += dx;
    return p;
}

// Coloured bands under three polygons each side: solid, darkening and
// blending; the left half in software, the right through the driver.
void polygons()
{
    LAB_clear(0xFF000000u);
    lockedpage();
    const uint32_t bands[6] = {0xFFE53935u, 0xFFFB8C00u, 0xFFFDD835u, 0xFF43A047u, 0xFF1E88E5u, 0xFF8E24AAu};
    for (int32_t i = 0; i < 6; i++)
        WINDOW_fillrect(0, i * 80, WIDTH, 80, WINDOW_rgbtopixel(bands[i]));
    // Every outline convex: the software filler takes one span per row.
    std::vector<int32_t> solid = {90, 30, 160, 100, 90, 170, 20, 100}, triangle = {20, 200, 300, 240, 60, 460};
    std::vector<int32_t> hexagon;
    for (int32_t i = 0; i < 6; i++) {
        hexagon.push_back(220 + (int32_t)std::lround(80 * std::cos(PI * i / 3)));
        hexagon.push_back(120 + (int32_t)std::lround(80 * std::sin(PI * i / 3)));
    }
    std::vector<int32_t> ring;
    for (int32_t i = 0; i < 60; i++) {
        ring.push_back(200 + (int32_t)std::lround(90 * std::cos(2 * PI * i / 60)));
        ring.push_back(360 + (int32_t)std::lround(90 * std::sin(2 * PI * i / 60)));
    }
    WINDOW_drawpoly(WINDOW_rgbtopixel(0xFFFFFFFFu), 6, hexagon.data(), 0, 0);
    WINDOW_drawpoly(0, 3, triangle.data(), 0, 1);
    WINDOW_drawpoly(0x80004080u, 60, ring.data(), 0, 2);
    WINDOW_drawpoly(WINDOW_rgbtopixel(0xFF202020u), 4, solid.data(), 0, 0);
    WINDOW_setnone();
    unlockedpage();
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    std::vector<int32_t> h = shifted(hexagon, 320), t = shifted(triangle, 320), o = shifted(ring, 320),
                         s = shifted(solid, 320);
    WINDOW_drawpoly(0xFFFFFFFFu, 6, h.data(), 0, 0);
    WINDOW_drawpoly(0, 3, t.data(), 0, 1);
    WINDOW_drawpoly(0x80004080u, 60, o.data(), 0, 2);
    WINDOW_drawpoly(0xFF202020u, 4, s.data(), 0, 0);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    WINDOW_setnone();
}

struct Scene {
    const char *name;
    void (*draw)();
};
const Scene g_scenes[] = {{"floor", floor},       {"quads", quads},       {"shapes", shapes},
                          {"tiles", tiles},       {"polygons", polygons}, {"textured", TEX_textured},
                          {"maptri", TEX_maptri}, {"mapquad", TEX_mapquad}, {"filtered", TEX_filtered}};

} // namespace

std::vector<std::string> TEX_scenes()
{
    std::vector<std::string> names;
    for (const Scene &s : g_scenes)
        names.push_back(s.name);
    return names;
}

bool TEX_draw(const std::string &scene, bool trace)
{
    for (const Scene &s : g_scenes) {
        if (scene != s.name)
            continue;
        DTEX_reset();
        DTEX_setswapcallback(trace ? traceswap : nullptr);
        plainstates();
        s.draw();
        plainstates();
        DTEX_setswapcallback(nullptr);
        DTEX_reset();
        return true;
    }
    return false;
}

ImagePicture TEX_capture()
{
    ImagePicture page = LAB_capture();
    for (uint32_t &p : page.argb)
        p |= 0xFF000000u;
    return page;
}
