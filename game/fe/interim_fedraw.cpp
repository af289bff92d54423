// Interim 2D layer: a front-end frame is the hidden page cleared to one
// colour and flipped at its end. There are no fonts or off-screen surface
// yet, so none are loaded; quads are drawn untextured.
#include "game/fe/fedraw.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"

namespace {

// A dark pitch green: plainly the game's window, plainly nothing drawn on it yet.
constexpr uint32_t FRAME_COLOUR = 0xFF0B3D1Eu;
constexpr int32_t HIDDEN_PAGE = 2;

// One static instance carries what the setters receive over to later calls. Everything starts at
// zero except opacity, which starts at 1.0. The frame count runs on for the whole program, while
// the dirty count starts again with each frame.
struct FedrawState {
    int matchmode = 0;
    int surface = 0;
    int32_t offsetx = 0;
    int32_t offsety = 0;
    uint32_t frames = 0;
    int32_t barwidth = 0;
    int32_t font = 0;
    int32_t mode3d = 0;
    uint32_t colours[16] = {};
    int32_t dirty = 0;
    float clip[4] = {};
    float opacity = 1.0f;
    uint32_t shapeflags = 0;
};
FedrawState g_fedraw;

} // namespace

void FEDRAW_setMatchMode(int match)
{
    g_fedraw.matchmode = match;
}

void FEDRAW_initTextState() {}

void FEDRAW_createSurface()
{
    g_fedraw.surface = 1;
}

void FEDRAW_destroySurface()
{
    g_fedraw.surface = 0;
}

void FEDRAW_freeFonts() {}

int32_t FEDRAW_fontsLoaded()
{
    // Stays 0 even after a language's fonts were asked for, because the load function above keeps
    // nothing.
    return 0;
}

void FEDRAW_unloadFonts() {}

void FEDRAW_loadLanguageFonts(int language)
{
    (void)language;
}

void FEDRAW_setDrawOffset(int32_t x, int32_t y)
{
    g_fedraw.offsetx = x;
    g_fedraw.offsety = y;
}

void FEDRAW_initBoxTables() {}

void FEDRAW_progressBar(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t corners[4])
{
    (void)x;
    (void)y;
    (void)height;
    (void)corners;
    g_fedraw.barwidth = width;
}

int32_t FEDRAW_lastBarWidth()
{
    return g_fedraw.barwidth;
}

int32_t FEDRAW_screenYOffset()
{
    return 0;
}

void FEDRAW_beginFrame()
{
    // The marks of the previous frame are dropped here, so a caller that wants their count must
    // ask before the next frame begins.
    g_fedraw.dirty = 0;
    // The order matters: the page is selected first and the clear colour set second, because the
    // clear works on the current window with the current colour.
    BLINTH_window(HIDDEN_PAGE);
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)FRAME_COLOUR);
    BLINTH_clearwindow();
}

void FEDRAW_endFrame()
{
    // What was drawn is flushed before the flip, so the page is complete when it is shown. The
    // count rises last and so covers finished frames only.
    BLINTH_flushwindow();
    BLINTH_pageflip();
    g_fedraw.frames++;
}

uint32_t FEDRAW_frameCount()
{
    return g_fedraw.frames;
}

int32_t FEDRAW_measureText(const char16_t *text)
{
    // No fonts yet: every code unit is 8 units wide.
    int32_t units = 0;
    // A null text measures 0, like an empty one. The text must end in a zero unit; "Goal" gives 4
    // units and a width of 32, and a surrogate pair counts as two units.
    while (text && text[units])
        units++;
    return 8 * units;
}

void FEDRAW_setFont(int32_t index)
{
    // Clamps instead of rejecting: -1 selects font 0 and 7 selects font 2.
    g_fedraw.font = index < 0 ? 0 : index > 2 ? 2 : index;
}

void FEDRAW_set3DMode(int32_t on)
{
    g_fedraw.mode3d = on;
}

int32_t FEDRAW_get3DMode()
{
    return g_fedraw.mode3d;
}

void FEDRAW_quad(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t colours[4],
                 int32_t textured, int32_t flip)
{
    (void)slot;
    (void)textured;
    (void)flip;
    // OR-ing the four colours leaves the top byte zero only if every corner's alpha is zero. Four
    // corners of 0x00FFFFFF draw nothing, while a single corner of 0x01000000 is enough to draw
    // the quad.
    if (!((colours[0] | colours[1] | colours[2] | colours[3]) & 0xFF000000u))
        return;
    // The far edges are the origin plus the size, added as integers before the conversion: x 10
    // with width 20 spans 10 to 30.
    float left = (float)x, top = (float)y, right = (float)(x + width), bottom = (float)(y + height);
    // The corners run clockwise from the top left, the same order as the colours array, so each
    // colour lands on its own corner. Changing one order without the other would swap the
    // gradient.
    BlinthVertex v[4] = {
        {left, top, 0.0f, 1.0f, colours[0], 0, 0.0f, 0.0f},
        {right, top, 0.0f, 1.0f, colours[1], 0, 1.0f, 0.0f},
        {right, bottom, 0.0f, 1.0f, colours[2], 0, 1.0f, 1.0f},
        {left, bottom, 0.0f, 1.0f, colours[3], 0, 0.0f, 1.0f},
    };
    // Set before every quad, so a texture left selected by earlier drawing cannot show on it.
    DTEX_settexture(0);
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
}

void FEDRAW_setColourSlot(int32_t slot, uint32_t argb)
{
    if (slot >= 0 && slot < 16)
        g_fedraw.colours[slot] = argb;
}

uint32_t FEDRAW_colourSlot(int32_t slot)
{
    // A slot outside 0..15 reads as 0, which is also what a slot that was never set returns.
    return slot >= 0 && slot < 16 ? g_fedraw.colours[slot] : 0;
}

// No zone manager yet: the whole frame is drawn anew; the marks are counted.
void FEDRAW_initZones()
{
    g_fedraw.dirty = 0;
}

void FEDRAW_freeZones() {}

void FEDRAW_markDirty(float x0, float y0, float x1, float y1)
{
    (void)x0;
    (void)y0;
    (void)x1;
    (void)y1;
    // Counts calls, not area: the same rectangle marked twice adds 2.
    g_fedraw.dirty++;
}

int32_t FEDRAW_dirtyCount()
{
    return g_fedraw.dirty;
}

void FEDRAW_resetClip()
{
    // The full window is the 640x480 layout, stored through the same path as any other clip.
    FEDRAW_setClip(0.0f, 0.0f, 640.0f, 480.0f);
}

void FEDRAW_setClip(float x0, float y0, float x1, float y1)
{
    g_fedraw.clip[0] = x0;
    g_fedraw.clip[1] = y0;
    g_fedraw.clip[2] = x1;
    g_fedraw.clip[3] = y1;
}

void FEDRAW_setOpacity(float opacity)
{
    g_fedraw.opacity = opacity;
}

void FEDRAW_setShapeFlags(uint32_t flags)
{
    g_fedraw.shapeflags = flags;
}

void FESPRITE_init() {}

void FESPRITE_shutdown() {}
