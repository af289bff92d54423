// The front end's 2D layer: one set of drawing calls over two modes, an
// off-screen memory surface of which only the changed zones reach the
// display, or the 3D driver every frame over the match's picture. It owns
// the draw state, the per-language fonts, sixteen text colour slots, the
// draw offset, the model-preview hook and the cursor drawn over it.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct TextureEntry;

// What the object layer makes current before an object draws.
struct FeDrawState {
    uint32_t flags;  // shape flags: 0x08 and 0x80 choose the blitter, 0x100 mirrors x, 0x200 mirrors y
    uint16_t font;   // 0..2
    uint16_t colour; // text colour slot, 0xFFFF while none is chosen
    float opacity;   // 0..1, scales the alpha of rounded shapes
};

struct FeTextColour {
    uint32_t argb;
    uint32_t reserved;
};

constexpr uint32_t FEDRAW_ALTBLIT = 0x08;
constexpr uint32_t FEDRAW_CENTREDBLEND = 0x80;
constexpr uint32_t FEDRAW_MIRRORX = 0x100;
constexpr uint32_t FEDRAW_MIRRORY = 0x200;
constexpr int32_t FEDRAW_COLOURSLOTS = 16;
constexpr int32_t FEDRAW_FONTS = 3;
constexpr int32_t FEDRAW_LANGUAGES = 14;

// Life cycle and modes.
void FEDRAW_initTextState();
void FEDRAW_freeFonts();
void FEDRAW_createSurface();
void FEDRAW_destroySurface();
void FEDRAW_initZones();
void FEDRAW_freeZones();
void FEDRAW_set3DMode(int32_t on);
int32_t FEDRAW_get3DMode();
void FEDRAW_setMatchMode(int32_t match);
void FEDRAW_beginFrame();
void FEDRAW_endFrame();
// Frames ended since start-up.
uint32_t FEDRAW_frameCount();
// The draw state (null before FEDRAW_initTextState) and the off-screen surface.
FeDrawState *FEDRAW_state();
struct Window *FEDRAW_surface();

// The object's values made current before it draws.
void FEDRAW_setShapeFlags(uint32_t flags);
uint32_t FEDRAW_getShapeFlags();
void FEDRAW_setOpacity(float opacity);
float FEDRAW_getOpacity();

// Fonts and text.
void FEDRAW_loadLanguageFonts(int32_t language);
void FEDRAW_unloadFonts();
int32_t FEDRAW_fontsLoaded();
// The file name of a language's font (null where it has none).
const char *FEDRAW_fontFile(int32_t language, int32_t font);
// The font manager index of a loaded font, -1 where none is loaded.
int32_t FEDRAW_fontHandle(int32_t font);
void FEDRAW_setFont(int32_t font);
void FEDRAW_setTextColour(int32_t slot);
void FEDRAW_setColourSlot(int32_t slot, uint32_t a, uint32_t r, uint32_t g, uint32_t b);
// Null for a slot outside 0..15.
const FeTextColour *FEDRAW_textColourEntry(int32_t slot);
void FEDRAW_measureText(const char16_t *text, int32_t *left, int32_t *top, int32_t *width, int32_t *height);
void FEDRAW_drawText(const char16_t *text, float x, float y);

// Boxes and quads; four colours run top-left, top-right, bottom-right, bottom-left.
void FEDRAW_fillBox(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
void FEDRAW_frameBox(float x0, float y0, float x1, float y1, uint32_t colour);
void FEDRAW_gradientRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t colours[4]);
void FEDRAW_quad(int32_t slot, float x, float y, float w, float h, const uint32_t *colours, int32_t mode,
                 int32_t flip);

// Shapes and the object kinds' draw decision.
void FEDRAW_drawShape(TextureEntry *entry, float x, float y);
void FEDRAW_drawShapeQuad(TextureEntry *entry, float x, float y, float w, float h);
// The texture key a shape is drawn with while a replay plays behind a menu.
uint32_t FEDRAW_replayKey(const char *file, uint32_t key);
// 3 hidden or suspended, 2 a partial redraw, 1 marked for redraw, else 0.
int32_t FEDRAW_buttonState(const FrontEndObject *object, const float *rect);

// Offset, clip, dirty marks, layout.
void FEDRAW_setDrawOffset(float x, float y);
void FEDRAW_getDrawOffset(float *x, float *y);
int32_t FEDRAW_applyDrawOffset(int32_t *x, int32_t *y);
void FEDRAW_setClip(float x0, float y0, float x1, float y1);
void FEDRAW_resetClip();
void FEDRAW_markDirty(float x, float y, float w, float h);
int32_t FEDRAW_screenYOffset();

// The 3D model preview and the cursor drawn over it.
void FEDRAW_attachModel(void (*callback)());
void FEDRAW_detachModel(void (*callback)());
// 1 while a model preview is attached: the zones then go to the hidden page.
int32_t FEDRAW_modelDrawing();
// The cursor ring: the index and the position stored at it (for tests).
int32_t FEDRAW_cursorRing(int32_t *x, int32_t *y);

const char *FE_versionText();
int32_t SCREEN_nullHandler(struct Screen *screen, int32_t message, intptr_t a, intptr_t b);
int32_t FE_false();
void FE_noop();
