// The 2D layer's state and modes, its fonts and colour slots, the draw
// offset, clip and dirty marks, and the model-preview hook.
#include "game/fe/draw/fedraw.h"

#include "engine/font/font.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "game/app/installfile.h"
#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/res/feres.h"
#include "game/fe/zone/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Keeps one shared layer record, g_layer, that the box and frame code also reach through
// FEDRAW_layer, and sets the modes, fonts, colours, offset and clip that later draw calls read
// from it. FEDRAW_initTextState allocates the draw state and the handle table and starts in
// off-screen mode; FEDRAW_loadLanguageFonts then fills the handles, and FEDRAW_freeFonts releases
// both. Text calls select the state's font again before they measure or draw. Text, clip and dirty
// positions take the draw offset before they are rounded to pixels.
constexpr FeTextColour DEFAULT_COLOURS[FEDRAW_COLOURSLOTS] = {
    {0xFF000000u, 0}, {0xFFFFFFFFu, 0}, {0xFF590000u, 0}, {0xFF404040u, 0}, {0xFF182A46u, 0}, {0xFF3B3D41u, 0},
    {0xFF545741u, 0}, {0xFFAA3405u, 0}, {0xFFFAB700u, 0}, {0xFF182A46u, 0}, {0xFF646B80u, 0}, {0xFF00497Cu, 0},
    {0, 0},           {0, 0},           {0, 0},           {0, 0},
};

// The colour slots start from the defaults once, before the preferences file
// is read at start-up; setting up the text state later (front-end entry, the
// match's menus) must keep what the preferences chose.
FedrawLayer layerWithDefaultColours()
{
    FedrawLayer layer{};
    std::memcpy(layer.colours, DEFAULT_COLOURS, sizeof layer.colours);
    return layer;
}

FedrawLayer g_layer = layerWithDefaultColours();

// No language has a font 1: it falls back to font 0.
struct FontRow {
    const char *files[FEDRAW_FONTS];
};
constexpr FontRow ENGLISH = {{"engfont0.ffn", nullptr, "engfont2.ffn"}};
constexpr FontRow FONT_TABLE[FEDRAW_LANGUAGES] = {
    ENGLISH, ENGLISH, ENGLISH, ENGLISH, ENGLISH, ENGLISH, ENGLISH, ENGLISH, ENGLISH,
    {{"grkfont0.ffn", nullptr, "grkfont2.ffn"}},
    {{"hebfont0.ffn", nullptr, "hebfont2.ffn"}},
    {{"jpnfont0.ffn", nullptr, "jpnfont2.ffn"}},
    {{"korfont0.ffn", nullptr, "korfont2.ffn"}},
    ENGLISH,
};

constexpr int32_t ZONE_CAPACITY = 1000;
constexpr int32_t LAYOUT_HEIGHT = 480;
constexpr int32_t EDGE_MARGIN = 16;

// Nulls each pointer after freeing it, so a second call does nothing and FEDRAW_setFont sees the
// font as missing. Callers flush the font manager first.
void freeFontFiles()
{
    for (void *&file : g_layer.fontfiles) {
        if (file)
            MEM_free(file);
        file = nullptr;
    }
}

// A font file whose header claims more bytes than were loaded is refused,
// as the font module asks of a caller that loads its data.
void *loadFont(const char *name)
{
    char path[160];
    std::snprintf(path, sizeof path, "data\\feart\\%s", name);
    int32_t size = 0;
    uint8_t *data = (uint8_t *)INSTALL_loadfile(path, nullptr, 0, 0, 0, 0, &size);
    if (!data)
        return nullptr;
    // Bytes 4 to 7 hold the total size, low byte first: 00 10 00 00 reads as 4096. A file shorter
    // than the header gets the largest value instead, so the test below refuses it without reading
    // those bytes.
    const uint32_t total = size >= FONT_HEADERSIZE
                               ? (uint32_t)(data[4] | data[5] << 8 | data[6] << 16 | (uint32_t)data[7] << 24)
                               : 0xFFFFFFFFu;
    if (total > (uint32_t)size) {
        MEM_free(data);
        return nullptr;
    }
    // The buffer now belongs to the caller, which keeps it in fontfiles until freeFontFiles.
    return data;
}

} // namespace

FedrawLayer &FEDRAW_layer()
{
    return g_layer;
}

// Far beyond any display, and small enough for the rasterisers' fixed
// point. A damaged layout's NaN or infinite position lands out here too, to
// be clipped away, rather than in an undefined conversion.
constexpr float PIXEL_LIMIT = 16384.0f;

// NaN fails the outer comparison and becomes -16384; plus infinity fails the inner one and becomes
// 16384. Rewriting this as a min/max pair could let NaN through.
float bounded(float v)
{
    return v > -PIXEL_LIMIT ? (v < PIXEL_LIMIT ? v : PIXEL_LIMIT) : -PIXEL_LIMIT;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t FEDRAW_round(float v)
{
    return (int32_t)std::lround(bounded(v));
}

// Drops the fraction toward zero, so 7.9 gives 7 and -0.5 gives 0.
int32_t FEDRAW_truncate(float v)
{
    return (int32_t)bounded(v);
}

// Scales each colour channel by alpha / 255, rounding down: 0x80FF8000 becomes 0x80804000, as 128
// x 128 / 255 is 64.
uint32_t FEDRAW_premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    const uint32_t r = (argb >> 16 & 0xFF) * a / 255, g = (argb >> 8 & 0xFF) * a / 255, b = (argb & 0xFF) * a / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

bool FEDRAW_is8bit()
{
    return DISPLAY_bits() == 8;
}

// Either allocation may fail; the pointer then stays null and the functions that use it test for
// that.
void FEDRAW_initTextState()
{
    g_layer.state = (FeDrawState *)FERES_alloc("fer", (int32_t)sizeof(FeDrawState), FERES_permanentFlags());
    if (g_layer.state)
        *g_layer.state = {0, 0, 0xFFFF, 1.0f};
    g_layer.fonthandles =
            (int32_t *)FERES_alloc("ferfont", FEDRAW_FONTS * (int32_t)sizeof(int32_t), FERES_permanentFlags());
    if (g_layer.fonthandles)
        std::memset(g_layer.fonthandles, 0, FEDRAW_FONTS * sizeof(int32_t));
    // The file pointers are dropped here, not freed, so fonts loaded earlier must be released
    // before this call.
    std::memset(g_layer.fontfiles, 0, sizeof g_layer.fontfiles);
    g_layer.modelcount = 0;
    g_layer.modelcallback = nullptr;
    g_layer.modeldrawing = 0;
    g_layer.cursorring = 0;
    g_layer.cursor = nullptr;
    FEDRAW_set3DMode(0);
}

// The flush comes first, while the font files still exist. The nulled pointers make the getters
// fall back to their defaults afterwards.
void FEDRAW_freeFonts()
{
    FM_flush();
    freeFontFiles();
    FM_shutdown();
    if (g_layer.fonthandles)
        FERES_free(g_layer.fonthandles);
    if (g_layer.state)
        FERES_free(g_layer.state);
    g_layer.fonthandles = nullptr;
    g_layer.state = nullptr;
}

// Replaces any earlier surface, so it can be called again after the display's size or depth
// changes. On failure the surface stays null and FEDRAW_beginFrame leaves the window alone.
void FEDRAW_createSurface()
{
    FEDRAW_destroySurface();
    g_layer.surface = WINDOW_create(DISPLAY_width(), DISPLAY_height(), DISPLAY_bits(), 0);
    if (!g_layer.surface)
        return;
    // Clearing needs the surface to be the current window, so the caller's window is saved and put
    // back.
    Window saved[2];
    WINDOW_save(saved);
    WINDOW_set(g_layer.surface);
    WINDOW_resetclip();
    WINDOW_clear(0);
    WINDOW_restore(saved);
}

void FEDRAW_destroySurface()
{
    if (g_layer.surface)
        WINDOW_free(g_layer.surface);
    g_layer.surface = nullptr;
}

Window *FEDRAW_surface()
{
    return g_layer.surface;
}

FeDrawState *FEDRAW_state()
{
    return g_layer.state;
}

void FEDRAW_initZones()
{
    if (g_layer.offscreen)
        ZONE_init(FE_noop, ZONE_CAPACITY);
}

// Looks at the mode in force now, so zones set up off-screen must be freed before switching to 3D
// mode.
void FEDRAW_freeZones()
{
    if (g_layer.offscreen)
        ZONE_free();
}

// The two flags are kept opposite. Only the flags change here: surface and zones have their own
// calls.
void FEDRAW_set3DMode(int32_t on)
{
    g_layer.mode3d = on ? 1 : 0;
    g_layer.offscreen = on ? 0 : 1;
}

int32_t FEDRAW_get3DMode()
{
    return g_layer.mode3d;
}

void FEDRAW_setMatchMode(int32_t match)
{
    g_layer.matchmode = match;
}

uint32_t FEDRAW_frameCount()
{
    return g_layer.frames;
}

void FEDRAW_setShapeFlags(uint32_t flags)
{
    if (g_layer.state && g_layer.state->flags != flags)
        g_layer.state->flags = flags;
}

uint32_t FEDRAW_getShapeFlags()
{
    return g_layer.state ? g_layer.state->flags : 0;
}

void FEDRAW_setOpacity(float opacity)
{
    if (g_layer.state)
        g_layer.state->opacity = opacity;
}

float FEDRAW_getOpacity()
{
    // Without a draw state, shapes count as fully opaque.
    return g_layer.state ? g_layer.state->opacity : 1.0f;
}

const char *FEDRAW_fontFile(int32_t language, int32_t font)
{
    if (language < 0 || language >= FEDRAW_LANGUAGES || font < 0 || font >= FEDRAW_FONTS)
        return nullptr;
    return FONT_TABLE[language].files[font];
}

int32_t FEDRAW_fontHandle(int32_t font)
{
    return g_layer.fonthandles && font >= 0 && font < FEDRAW_FONTS ? g_layer.fonthandles[font] : -1;
}

// Reloads the whole set: a missing name or a refused file leaves that font's handle at -1 and its
// file null, and the loop goes on. For language 9, fonts 0 and 2 can load while font 1 keeps -1.
void FEDRAW_loadLanguageFonts(int32_t language)
{
    FM_flush();
    freeFontFiles();
    for (int32_t i = 0; i < FEDRAW_FONTS; i++) {
        if (g_layer.fonthandles)
            g_layer.fonthandles[i] = -1;
        const char *name = FEDRAW_fontFile(language, i);
        if (!name || !(g_layer.fontfiles[i] = loadFont(name)))
            continue;
        const int32_t handle = FM_addFont(g_layer.fontfiles[i]);
        if (g_layer.fonthandles)
            g_layer.fonthandles[i] = handle;
        FM_setFont(handle);
        FM_setColour(0xFFFFFFFFu);
    }
}

void FEDRAW_unloadFonts()
{
    FM_flush();
    freeFontFiles();
}

// Tells whether the handle table exists, not whether a font file is loaded: it stays 1 after
// FEDRAW_unloadFonts.
int32_t FEDRAW_fontsLoaded()
{
    return g_layer.fonthandles ? 1 : 0;
}

// Numbers above 2 become 2, and a font without a file becomes 0: 5 selects font 2 if that is
// loaded, 1 selects font 0. The state records the font chosen, not the one asked for.
void FEDRAW_setFont(int32_t font)
{
    if (font > 2)
        font = 2;
    // The sign test must come first, as it keeps a negative number from indexing fontfiles.
    if (font < 0 || !g_layer.fontfiles[font])
        font = 0;
    if (g_layer.state)
        g_layer.state->font = (uint16_t)font;
    FM_setFont(FEDRAW_fontHandle(font));
}

// A slot out of range changes nothing. The font is selected before the colour, the same order as
// when fonts are loaded.
void FEDRAW_setTextColour(int32_t slot)
{
    if (slot < 0 || slot >= FEDRAW_COLOURSLOTS)
        return;
    if (g_layer.state)
        g_layer.state->colour = (uint16_t)slot;
    FEDRAW_setFont(g_layer.state ? g_layer.state->font : 0);
    FM_setColour(g_layer.colours[slot].argb);
}

void FEDRAW_setColourSlot(int32_t slot, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // The shift itself drops the high bits of a; the other channels need the mask to stay out of
    // their neighbours. Text already set to this slot takes the new colour at the next
    // FEDRAW_setTextColour.
    if (slot >= 0 && slot < FEDRAW_COLOURSLOTS)
        g_layer.colours[slot].argb = a << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

const FeTextColour *FEDRAW_textColourEntry(int32_t slot)
{
    // Points into the live table, so later changes to the slot show through it.
    return slot >= 0 && slot < FEDRAW_COLOURSLOTS ? &g_layer.colours[slot] : nullptr;
}

// The box is extended 4 pixels upward with its bottom kept: a top of 10 and a height of 20 come
// back as 6 and 24, both ending at 30. Empty or null text gives width 0, top -4 and height 4. Each
// output pointer may be null.
void FEDRAW_measureText(const char16_t *text, int32_t *left, int32_t *top, int32_t *width, int32_t *height)
{
    float l = 0.0f, t = 0.0f, w = 0.0f, h = 0.0f;
    if (text && text[0]) {
        FEDRAW_setFont(g_layer.state ? g_layer.state->font : 0);
        FM_measureText(text, &l, &t, &w, &h);
    }
    if (left)
        *left = (int32_t)l;
    if (top)
        *top = (int32_t)t - 4;
    if (width)
        *width = (int32_t)w;
    if (height)
        *height = (int32_t)h + 4;
}

void FEDRAW_drawText(const char16_t *text, float x, float y)
{
    if (!text || !text[0])
        return;
    FEDRAW_setFont(g_layer.state ? g_layer.state->font : 0);
    // The sum is rounded, not its parts: 10.3 with an offset of 0.4 lands on 11, where separate
    // rounding would give 10.
    FM_drawText((float)FEDRAW_round(x + g_layer.offsetx), (float)FEDRAW_round(y + g_layer.offsety), text);
}

void FEDRAW_setDrawOffset(float x, float y)
{
    g_layer.offsetx = x;
    g_layer.offsety = y;
}

void FEDRAW_getDrawOffset(float *x, float *y)
{
    if (x)
        *x = g_layer.offsetx;
    if (y)
        *y = g_layer.offsety;
}

// Turns a screen point into layer coordinates and returns 1 if it had to be pulled back from the
// right or bottom edge. On a 640-wide display with offset 20, x 650 becomes 630, which is past the
// limit of 624 on screen, so x ends as 604. Both pointers must be valid.
int32_t FEDRAW_applyDrawOffset(int32_t *x, int32_t *y)
{
    *x -= (int32_t)g_layer.offsetx;
    *y -= (int32_t)g_layer.offsety;
    int32_t clamped = 0;
    const float maxx = (float)(DISPLAY_width() - EDGE_MARGIN), maxy = (float)(DISPLAY_height() - EDGE_MARGIN);
    if ((float)*x + g_layer.offsetx > maxx) {
        *x = (int32_t)(maxx - g_layer.offsetx);
        clamped = 1;
    }
    if ((float)*y + g_layer.offsety > maxy) {
        *y = (int32_t)(maxy - g_layer.offsety);
        clamped = 1;
    }
    return clamped;
}

// Takes corners, not a size. The window and the font manager keep separate clips, so both must be
// set together or text and shapes would be cut differently.
void FEDRAW_setClip(float x0, float y0, float x1, float y1)
{
    const int32_t l = FEDRAW_round(x0 + g_layer.offsetx), t = FEDRAW_round(y0 + g_layer.offsety);
    const int32_t r = FEDRAW_round(x1 + g_layer.offsetx), b = FEDRAW_round(y1 + g_layer.offsety);
    WINDOW_setclip(l, t, r, b);
    FM_setClip((float)l, (float)t, (float)r, (float)b);
}

void FEDRAW_resetClip()
{
    WINDOW_resetclip();
    FM_resetClip();
}

void FEDRAW_markDirty(float x, float y, float w, float h)
{
    if (!g_layer.offscreen)
        return;
    // The extra pixel covers position and size being rounded separately: x 10.4 and w 5.4 reach
    // 15.8, but round to 10 and 5, which end at 15.
    ZONE_addRect(FEDRAW_round(x + g_layer.offsetx), FEDRAW_round(y + g_layer.offsety), FEDRAW_round(w) + 1,
                 FEDRAW_round(h) + 1);
}

// A 600-line display gives 120, a 480-line one 0.
int32_t FEDRAW_screenYOffset()
{
    const int32_t height = DISPLAY_height();
    if (height > LAYOUT_HEIGHT)
        return height - LAYOUT_HEIGHT;
    return height == 400 ? -32 : 0;
}

void FEDRAW_attachModel(void (*callback)())
{
    // The first callback holds the preview; a different one is turned away without being counted.
    if (!g_layer.modelcallback)
        g_layer.modelcallback = callback;
    else if (g_layer.modelcallback != callback)
        return;
    g_layer.modelcount++;
    g_layer.modeldrawing = 1;
}

void FEDRAW_detachModel(void (*callback)())
{
    // Null, or a callback other than the one held, is ignored.
    if (!callback || callback != g_layer.modelcallback)
        return;
    g_layer.modelcallback = nullptr;
    if (--g_layer.modelcount <= 0) {
        g_layer.modelcount = 0;
        g_layer.modeldrawing = 0;
    }
}

int32_t FEDRAW_modelDrawing()
{
    return g_layer.modeldrawing;
}

int32_t FEDRAW_cursorRing(int32_t *x, int32_t *y)
{
    if (x)
        *x = g_layer.cursorx[g_layer.cursorring];
    if (y)
        *y = g_layer.cursory[g_layer.cursorring];
    return g_layer.cursorring;
}

const char *FE_versionText()
{
    return "<TBD>";
}

// Answers 1 to every message.
int32_t SCREEN_nullHandler(Screen *screen, int32_t message, intptr_t a, intptr_t b)
{
    (void)screen;
    (void)message;
    (void)a;
    (void)b;
    return 1;
}

int32_t FE_false()
{
    return 0;
}

// Passed to ZONE_init where a callback is wanted but there is nothing to do.
void FE_noop() {}
