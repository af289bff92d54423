// The software pitch fill: the weather's grass shape copied into a 64 x 64
// texel map (rows of 256 bytes), one ground pick per line end each frame,
// and each line filled four pixels per store at full or half horizontal
// resolution; or the pitch area cleared to the nearest palette colour of
// the grass. The texture's address is an ordinary pointer the fill reads,
// so no code is ever made writable.
#include "game/present/pitch/pitchsoft.h"

#include "game/app/resmanifest.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneview.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/pal/pal.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapefile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Draws the pitch without a model, from state kept in g_soft. Loading allocates the texture and
// line table and offers the grass colours to the palette; preparing converts the grass to palette
// indices, copies it and installs the draw callback on layer 1. Each frame the callback finds the
// pitch's top line, picks the ground under both ends of every line below it, then locks the window
// and fills. Preparing must follow loading, and while the flat flag is set both it and the drawing
// do without the texture.
constexpr int32_t kShapes = 62;
// Rounding the block up to a 65536 boundary skips at most 65535 bytes, which leaves 16385 of the
// 81920, just enough for the 16384-byte texture.
constexpr int32_t TEXTUREBLOCK = 81920, ALIGN = 65536;
constexpr uint32_t FLATGREEN = 0xFF40C040;
constexpr float TEXELSPERUNIT = 0.2f;
const char *const GRASS[4] = {"cler", "hott", "rain", "snow"};

struct SoftPitch {
    ShapeHeader *grassShape = nullptr;
    uint8_t *block = nullptr;
    uint8_t *texture = nullptr;
    SoftPitchLine *scanlines = nullptr;
    // Entries in scanlines, fixed at load from the display height of that moment; drawing never
    // goes past it.
    int32_t lines = 0;
    float corners[12] = {};
    uint32_t flat = 1;
    uint8_t fillColour = 0;
};
SoftPitch g_soft;

uint32_t packed(float a, float scale)
{
    // The cast goes through a signed integer because converting a negative float straight to
    // unsigned is undefined. The low 16 bits then wrap: -1.5 at scale 256 is -384, stored as
    // 0xFE80.
    return (uint32_t)(int32_t)std::trunc(a * scale) & 0xFFFF;
}

void store4(uint8_t *p, const uint8_t t[4])
{
    // A memcpy of four bytes is valid at any row address, aligned or not.
    std::memcpy(p, t, 4);
}

// The texel of pixel k of the line.
template <int Mode>
inline uint8_t pixel(const uint8_t *texture, uint32_t p, uint32_t d, int32_t k)
{
    // For pixels 0 to 7 the steps are 1, 2, 2, 3, 4, 5, 6, 7 in mode 2 and 1, 1, 1, 1, 3, 3, 5, 5
    // in mode 1.
    uint32_t steps = Mode == 2 ? (uint32_t)(k < 2 ? k + 1 : k) : (k < 2 ? 1u : (uint32_t)(k & ~1) - 1);
    return PITCH_softTexel(texture, p + steps * d);
}

template <int Mode>
void fill(uint8_t *row, int32_t width, uint32_t p, uint32_t d, const uint8_t *texture)
{
    int32_t k = 0;
    for (; k + 4 <= width; k += 4) {
        const uint8_t t[4] = {pixel<Mode>(texture, p, d, k), pixel<Mode>(texture, p, d, k + 1),
                              pixel<Mode>(texture, p, d, k + 2), pixel<Mode>(texture, p, d, k + 3)};
        store4(row + k, t);
    }
    // A width that is no multiple of 4 ends with single pixels.
    for (; k < width; k++)
        row[k] = pixel<Mode>(texture, p, d, k);
}

} // namespace

int32_t PITCH_softTop(const float corners[12], int32_t height)
{
    // Starting from height means that corners behind the camera or below the screen leave the
    // result at height, which the draw callback takes as nothing to fill.
    int32_t top = height;
    for (int32_t i = 0; i < 4; i++) {
        float screen[3];
        R3D_transformProject(0, 1, corners + 3 * i, screen);
        if (screen[2] > 0 && screen[1] < (float)top)
            top = (int32_t)std::trunc(screen[1]);
    }
    return std::max(top, 0);
}

uint8_t PITCH_softTexel(const uint8_t *texture, uint32_t position)
{
    // The masks keep the whole texels modulo 64, so the grass repeats in both directions, also for
    // wrapped negative positions. Position 0x02000300 is v 2, u 3, hence byte 515.
    return texture[(position >> 24 & 63) * 256 + (position >> 8 & 63)];
}

SoftPitchLine PITCH_packLine(float xl, float zl, float xr, float zr, int32_t width)
{
    float ul = TEXELSPERUNIT * xl, vl = TEXELSPERUNIT * zl, ur = TEXELSPERUNIT * xr, vr = TEXELSPERUNIT * zr;
    float w = (float)width;
    SoftPitchLine line;
    line.start = packed(vl, 256) << 16 | packed(ul, 256);
    // With x from 0 to 3200, z 10 at both ends and 640 pixels, start is 0x02000000 and step
    // 0x00000100, one texel in u per pixel.
    line.step = packed((vr - vl) / w, 256) << 16 | packed((ur - ul) / w, 256);
    line.picked = 1;
    return line;
}

void PITCH_fillLine(uint8_t *row, int32_t width, const SoftPitchLine &line, const uint8_t *texture, int32_t mode,
                    uint8_t fillcolour)
{
    if (!line.picked)
        std::memset(row, fillcolour, (size_t)std::max(width, 0));
    else if (mode == 1)
        fill<1>(row, width, line.start, line.step, texture);
    else
        fill<2>(row, width, line.start, line.step, texture);
}

void WORLD_namePitchSoftware()
{
    RES_setname(kShapes, "pit01sw.fsh");
    for (int32_t entry : {61, 63, 64, 65, 66, 67, 70})
        RES_setname(entry, "");
}

void WORLD_loadPitchSoftware()
{
    // Releases what an earlier load left and resets every field, so loading again does not leak
    // the two buffers.
    WORLD_freePitchSoftware();
    g_soft.block = static_cast<uint8_t *>(MEM_alloc("pitchtex", TEXTUREBLOCK, MEM_defaultflags));
    g_soft.lines = std::max(DISPLAY_height(), 1);
    g_soft.scanlines = static_cast<SoftPitchLine *>(
        MEM_alloc("pitchscanl", g_soft.lines * (int32_t)sizeof(SoftPitchLine), MEM_defaultflags));
    if (g_soft.block) {
        // Only the rounded address goes into texture; block keeps the allocated one, which is what
        // must be freed. A block at 0x12345 gives a texture at 0x20000.
        uintptr_t at = ((uintptr_t)g_soft.block + ALIGN - 1) & ~(uintptr_t)(ALIGN - 1);
        g_soft.texture = reinterpret_cast<uint8_t *>(at);
    }
    const MatchSceneDescription *d = WORLD_sceneDescription();
    for (int32_t i = 0; i < 12; i++)
        g_soft.corners[i] = 2 * d->pitchCorners[i];
    // Stays set through the early return below, so a missing shape or buffer ends in the plain
    // colour fill instead of a null access.
    g_soft.flat = 1;
    void *file = RES_data(kShapes);
    int32_t weather = d->weather >= 0 && d->weather < 4 ? d->weather : 0;
    g_soft.grassShape = file ? SHAPE_find(file, GRASS[weather]) : nullptr;
    if (!g_soft.grassShape || !g_soft.texture || !g_soft.scanlines)
        return;
    uint32_t table[256] = {};
    const uint32_t *clut = getclutptr(g_soft.grassShape, table);
    uint32_t half[4];
    for (int32_t i = 0; i < 4; i++)
        half[i] = (clut[i] >> 1 & 0x7F7F7F) | 0xFF000000u;
    PAL_addcolours(4, half);
    PAL_addshapecolours(g_soft.grassShape, 128);
    g_soft.flat = 0;
}

void WORLD_preparePitchSoftware()
{
    if (g_soft.flat) {
        g_soft.fillColour = (uint8_t)PAL_nearest(FLATGREEN);
    } else {
        // The remap must come before the copy, or the texture would hold indices of the shape's
        // own colour table.
        PAL_remapshape(g_soft.grassShape);
        int32_t bytes = SHAPE_width(g_soft.grassShape) * SHAPE_height(g_soft.grassShape);
        // Clearing first gives a shape smaller than the texture index 0 in the rest. The pixels
        // are copied as one run, so the shape must be 256 bytes wide for its rows to match the
        // fill's.
        std::memset(g_soft.texture, 0, PITCH_SOFTTEXTURE);
        std::memcpy(g_soft.texture, SHAPE_pixels(g_soft.grassShape),
                    (size_t)std::clamp(bytes, 0, PITCH_SOFTTEXTURE));
        uint32_t table[256] = {};
        g_soft.fillColour = (uint8_t)PAL_nearest(getclutptr(g_soft.grassShape, table)[0]);
    }
    RenderLayer *layer = R3D_getLayer(1);
    R3D_setState(&layer->states, 3, g_soft.fillColour);
    layer->preDraw = WORLD_drawPitchSoftware;
}

void WORLD_freePitchSoftware()
{
    MEM_free(g_soft.block);
    MEM_free(g_soft.scanlines);
    g_soft = SoftPitch{};
}

void WORLD_drawPitchSoftware(uint32_t)
{
    const Window *current = WINDOW_current();
    if (current->width == 0 || current->height == 0)
        WINDOW_hidden();
    int32_t mode = g_soft.flat ? 0 : WORLD_detail(DETAIL_SOFTWAREPITCH);
    // The display may be taller now than at load, and scanlines has only g_soft.lines entries.
    int32_t width = DISPLAY_width(), height = std::min(DISPLAY_height(), g_soft.lines);
    int32_t top = PITCH_softTop(g_soft.corners, height);
    if (top >= height)
        return;
    if (mode == 0 || !g_soft.scanlines) {
        BLINTH_window(2);
        // The clip confines the clear to the lines from top down; it is widened again afterwards
        // so that later drawing is not cut off there.
        BLINTH_clip(0, top, width, height);
        BLINTH_clearwindow();
        BLINTH_clip(0, 0, width, height);
        return;
    }
    for (int32_t y = top; y < height; y++) {
        float xl, zl, xr, zr;
        SoftPitchLine &line = g_soft.scanlines[y];
        // The right end is picked at x = width, one past the last pixel, to match the division by
        // width in the step. A failed pick overwrites the entry, so no line keeps its values from
        // the frame before.
        if (R3D_pickGround(0, 0, (float)y, &xl, &zl) && R3D_pickGround(0, (float)width, (float)y, &xr, &zr))
            line = PITCH_packLine(xl, zl, xr, zr, width);
        else
            line = SoftPitchLine{0, 0, 0};
    }
    BlinthLockInfo *lock = BLINTH_lockwindow();
    if (!lock)
        return;
    // The lock succeeded even though it gave no pixels, so it still has to be released.
    if (!lock->pixels) {
        BLINTH_unlockwindow(lock);
        return;
    }
    // Only the fill is cut to the locked area. The steps were made for the full display width, so
    // a narrower area crops the grass and does not squeeze it.
    int32_t w = std::min(width, lock->width), h = std::min(height, lock->height);
    uint8_t *row = static_cast<uint8_t *>(lock->pixels) + (intptr_t)lock->pitch * top;
    for (int32_t y = top; y < h; y++, row += lock->pitch)
        PITCH_fillLine(row, w, g_soft.scanlines[y], g_soft.texture, mode, g_soft.fillColour);
    BLINTH_unlockwindow(lock);
}
