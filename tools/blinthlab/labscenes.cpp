// The driver test scenes and the headless driver they are drawn through.
#include "tools/blinthlab/labscenes.h"

#include "engine/blinth/blinth.h"
#include "tools/blinthlab/labclip.h"

#include <cmath>
#include <cstring>

namespace {

// Draws named test pictures through the BLINTH host and copies a driver window into an ordinary
// picture. A caller opens a driver with LAB_open, draws with LAB_draw, reads the pixels with
// LAB_capture and ends with LAB_close. LAB_draw looks the name up in one table, which also holds
// the clip scenes, and sets the plain states around the scene. The selected window and the driver
// states are shared by all this code, so LAB_clear and LAB_capture both finish with window 2
// selected.
constexpr int32_t WIDTH = 640, HEIGHT = 480;
constexpr double PI = 3.14159265358979323846;

BlinthVertex vertex(float x, float y, float z, uint32_t colour)
{
    return {x, y, z, 1.0f, colour, 0, 0, 0};
}

} // namespace

void LAB_clear(uint32_t colour)
{
    BLINTH_window(2);
    BLINTH_clip(0, 0, WIDTH, HEIGHT);
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)colour);
    BLINTH_clearwindow();
    BLINTH_window(3);
    BLINTH_clearwindow();
    // Window 3 was selected only for its clear; the scene's drawing calls that follow must go to
    // the page and not to the depth buffer.
    BLINTH_window(2);
}

namespace {

// The states every scene starts from: opaque, no culling, no depth test.
void plainstates()
{
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTHWRITE, 3);
    // Index lists are taken as 4-byte entries unless a scene says otherwise; one that sends
    // uint16_t indexes must switch to 2 and back, as seam does.
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
}

void quad(float x, float y, float w, float h, uint32_t colour, float z = 0)
{
    // The corners go round the outline (top left, bottom left, bottom right, top right), not in
    // rows; in row order the quad would cross itself.
    BlinthVertex v[4] = {vertex(x, y, z, colour), vertex(x, y + h, z, colour), vertex(x + w, y + h, z, colour),
                         vertex(x + w, y, z, colour)};
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
}

// Three raised cosines a third of a turn apart, always opaque. Turn 0 gives red 255 and green and
// blue 0.25 * 255 = 64 each, so 0xFFFF4040; turn 0.5 gives 0xFF00BFBF.
uint32_t hue(double turn)
{
    auto channel = [&](double offset) {
        double c = std::cos(2 * PI * (turn - offset)) * 0.5 + 0.5;
        return (uint32_t)std::lround(c * 255);
    };
    return 0xFF000000u | channel(0) << 16 | channel(1.0 / 3) << 8 | channel(2.0 / 3);
}

// A Gouraud fan of twelve colours around a white centre.
void fan()
{
    LAB_clear(0xFF202020u);
    constexpr int POINTS = 12;
    std::vector<BlinthVertex> v;
    v.push_back(vertex(320, 240, 0, 0xFFFFFFFFu));
    for (int i = 0; i < POINTS; i++) {
        double a = 2 * PI * i / POINTS;
        v.push_back(vertex(320 + 200 * (float)std::cos(a), 240 + 200 * (float)std::sin(a), 0, hue((double)i / POINTS)));
    }
    // The centre, the ring, and its first point again to close it.
    std::vector<uint32_t> index;
    // The list becomes 0, 1 .. 12, 1: fourteen entries for twelve triangles, as a fan of n
    // triangles takes n + 2 points.
    for (int i = 0; i <= POINTS; i++)
        index.push_back(i);
    index.push_back(1);
    BLINTH_drawtrifan(POINTS, v.data(), index.data());
}

// Two triangles through each other: each shows in front where its depth is smaller.
void depth()
{
    LAB_clear(0xFF000000u);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 1);
    // Both depths depend on x alone: red rises from 0.1 at x = 80 to 0.9 at x = 560, and blue
    // falls over the same span. They meet at 0.5 on x = 320, so where both cover a pixel red shows
    // left of that column and blue right of it.
    BlinthVertex red[3] = {vertex(80, 80, 0.1f, 0xFFFF0000u), vertex(560, 160, 0.9f, 0xFFFF8080u),
                           vertex(80, 400, 0.1f, 0xFFC00000u)};
    BlinthVertex blue[3] = {vertex(560, 80, 0.1f, 0xFF0000FFu), vertex(560, 400, 0.1f, 0xFF0000C0u),
                            vertex(80, 320, 0.9f, 0xFF8080FFu)};
    BLINTH_drawtri(&red[0], &red[1], &red[2]);
    BLINTH_drawtri(&blue[0], &blue[1], &blue[2]);
}

// Half-alpha and opaque quads over stripes.
void blend()
{
    LAB_clear(0xFF000000u);
    const uint32_t stripes[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u};
    for (int i = 0; i < 8; i++)
        quad(i * 80.0f, 0, 80, 480, stripes[i % 4]);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    quad(40, 60, 560, 140, 0x80FFFF00u);
    // Alpha runs from 0 at the left edge to 255 at the right, so this one quad passes through the
    // whole range of blending.
    BlinthVertex v[4] = {vertex(40, 280, 0, 0x00FF00FFu), vertex(40, 420, 0, 0x00FF00FFu),
                         vertex(600, 420, 0, 0xFFFF00FFu), vertex(600, 280, 0, 0xFFFF00FFu)};
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    // The colour is the half-alpha yellow used above, but with blending off it covers the stripes
    // completely.
    quad(280, 220, 80, 40, 0x80FFFF00u);
}

// With y growing down the page, a, b, c runs clockwise on the screen. Swapping the last two points
// keeps the shape and reverses its winding, which is the one thing culling looks at.
void triangle(float x, float y, bool turnright, uint32_t colour)
{
    BlinthVertex a = vertex(x, y, 0, colour), b = vertex(x + 120, y, 0, colour), c = vertex(x, y + 120, 0, colour);
    if (turnright)
        BLINTH_drawtri(&a, &b, &c);
    else
        BLINTH_drawtri(&a, &c, &b);
}

// Top row with culling: only the kept winding (green) shows. Bottom row
// without: both windings (red ones too).
void cull()
{
    LAB_clear(0xFF101010u);
    BLINTH_setstate(BLINTH_STATE_CULL, 2);
    // Even i gives a red clockwise triangle and odd i a green anticlockwise one, so the colour
    // tells which winding was kept.
    for (int i = 0; i < 4; i++)
        triangle(40 + i * 150.0f, 40, i % 2 == 0, i % 2 ? 0xFF00C000u : 0xFFC00000u);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    for (int i = 0; i < 4; i++)
        triangle(40 + i * 150.0f, 280, i % 2 == 0, i % 2 ? 0xFF00C000u : 0xFFC00000u);
}

// Half-alpha white over black in triangles that share edges: a square cut
// on its diagonal and a fan of thin slivers. Every pixel is blended once.
void seam()
{
    LAB_clear(0xFF000000u);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    const uint32_t half = 0x80FFFFFFu;
    // The corners lie at fractions of a pixel and the sides are slightly tilted, so the driver's
    // fill rule has to decide which triangle owns each pixel along the shared diagonal a-c.
    BlinthVertex a = vertex(40.3f, 40.7f, 0, half), b = vertex(260.6f, 40.2f, 0, half),
                 c = vertex(260.1f, 260.9f, 0, half), d = vertex(40.8f, 260.4f, 0, half);
    BLINTH_drawtri(&a, &b, &c);
    BLINTH_drawtri(&a, &c, &d);
    constexpr int SLIVERS = 40;
    std::vector<BlinthVertex> v;
    v.push_back(vertex(460.5f, 240.25f, 0, half));
    // The loop includes i = SLIVERS, which repeats the first ring point. The fan therefore closes
    // without a repeated index: 42 vertices make 40 slivers of 9 degrees each.
    for (int i = 0; i <= SLIVERS; i++) {
        double t = 2 * PI * i / SLIVERS;
        v.push_back(vertex(460.5f + 150 * (float)std::cos(t), 240.25f + 150 * (float)std::sin(t), 0, half));
    }
    std::vector<uint16_t> index;
    for (int i = 0; i < (int)v.size(); i++)
        index.push_back((uint16_t)i);
    // These indexes are uint16_t; read at the usual width of 4, two of them would be taken as one.
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 2);
    BLINTH_drawtrifan(SLIVERS, v.data(), index.data());
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
}

struct Scene {
    const char *name;
    void (*draw)();
};
// LAB_scenes and LAB_draw both walk this table, so an entry here is enough to list a scene and to
// make it drawable.
const Scene g_scenes[] = {{"fan", fan},   {"depth", depth},         {"blend", blend},        {"cull", cull},
                          {"seam", seam}, {"clip", LAB_clipscene}, {"clipline", LAB_cliplinescene}};

} // namespace

bool LAB_open(int32_t bits, std::string *error, const std::string &driver)
{
    // The host is given the path with a leading '!'; substr(1) takes it off again for the message.
    std::string path = "!" + (driver.empty() ? std::string(ZANT_REFZ_PATH) : driver);
    if (!BLINTH_setdriver(path.c_str())) {
        *error = "cannot load " + path.substr(1);
        return false;
    }
    // Set before BLINTH_init, so that the driver finds them when it starts.
    BLINTH_setstate(BLINTH_STATE_WINDOWED, 1);
    BLINTH_setstate(BLINTH_STATE_GAMEWINDOW, 0);
    BLINTH_setstate(BLINTH_STATE_SERVICES, (intptr_t)BLINTH_services());
    if (!BLINTH_init()) {
        *error = "the driver did not start";
        return false;
    }
    // Modes are numbered from 1, which leaves 0 free to mean none found. The loop does not stop at
    // a match, so the last fitting mode wins; a null info ends in the same "no mode" error.
    const BlinthDriverInfo *info = BLINTH_about();
    int32_t mode = 0;
    for (int32_t i = 1; info && i <= info->modecount; i++) {
        const BlinthModeInfo &m = info->modes[i];
        if (m.width == WIDTH && m.height == HEIGHT && m.bits == bits)
            mode = i;
    }
    if (!mode || !BLINTH_setvideomode(mode, 2, 1)) {
        *error = "no " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x" + std::to_string(bits) + " mode";
        return false;
    }
    return true;
}

std::string LAB_softdrawpath()
{
    return ZANT_SOFTDRAW_PATH;
}

void LAB_close()
{
    // Restores while the driver is still set, then drops it; LAB_open has to run again before
    // anything more is drawn.
    BLINTH_restore();
    BLINTH_setdriver(nullptr);
}

std::vector<std::string> LAB_scenes()
{
    std::vector<std::string> names;
    for (const Scene &s : g_scenes)
        names.push_back(s.name);
    return names;
}

bool LAB_draw(const std::string &scene)
{
    for (const Scene &s : g_scenes) {
        if (scene == s.name) {
            plainstates();
            s.draw();
            // Undoes what the scene left on, such as the depth test after depth or blending after
            // seam, so that scenes can be drawn in any order.
            plainstates();
            return true;
        }
    }
    return false;
}

// A window that cannot be locked gives a default ImagePicture and no error, so a caller that needs
// to know must look at the picture.
ImagePicture LAB_capture(int32_t window)
{
    BLINTH_window(window);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    ImagePicture out;
    if (lock) {
        // An 8-bit page shows its indexes through the palette of state 44
        // (a grey ramp until one is sent).
        static uint32_t grey[256];
        for (uint32_t i = 0; i < 256; i++)
            grey[i] = 0xFF000000u | i * 0x010101u;
        const auto *palette = reinterpret_cast<const uint32_t *>(BLINTH_getstate(BLINTH_STATE_PALETTE));
        // Formats other than 6 and 2 are read as RGB565.
        ImageFormat format = lock->format == 6 ? IMAGEIO_ARGB8888 : lock->format == 2 ? IMAGEIO_INDEX8 : IMAGEIO_RGB565;
        ImagePixels px = {lock->pixels, lock->width, lock->height, lock->pitch, format, palette ? palette : grey};
        // px points straight into the locked page, so the picture has to be made before the
        // unlock.
        out = IMAGEIO_picture(px);
        BLINTH_unlockwindow(lock);
    }
    BLINTH_window(2);
    return out;
}
