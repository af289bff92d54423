// The front end's 2D layer: its surface, text state, fonts and frames.
#pragma once

#include <cstdint>

void FEDRAW_setMatchMode(int match);
void FEDRAW_initTextState();
void FEDRAW_createSurface();
void FEDRAW_destroySurface();
void FEDRAW_freeFonts();
// 1 when the front-end fonts are loaded; unloading and loading a language's fonts.
int32_t FEDRAW_fontsLoaded();
void FEDRAW_unloadFonts();
void FEDRAW_loadLanguageFonts(int language);
void FEDRAW_setDrawOffset(int32_t x, int32_t y);
// The box tables of the loading bar and the in-match menus.
void FEDRAW_initBoxTables();
// The loading progress bar: a row of boxes up to the width, four corner
// colours as 32-bit ARGB.
void FEDRAW_progressBar(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t corners[4]);
// The widest bar drawn since start-up (what a headless run can look at).
int32_t FEDRAW_lastBarWidth();
// The width of a text in the current font.
int32_t FEDRAW_measureText(const char16_t *text);
// The vertical offset of the 640x480 layout on the display.
int32_t FEDRAW_screenYOffset();

// Front-end font 0..2 (clamped to 2).
void FEDRAW_setFont(int32_t index);
// 1: the 2D layer draws on the 3D display; 0: on its off-screen surface.
void FEDRAW_set3DMode(int32_t on);
int32_t FEDRAW_get3DMode();
// One screen quad with four vertex colours (top left, top right, bottom
// right, bottom left), textured with a texture-page slot when slot >= 0 and
// textured is set, mirrored in x (flip 1) or y (flip 2); nothing when every
// alpha is 0.
void FEDRAW_quad(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t colours[4],
                 int32_t textured, int32_t flip);

// Begins a frame; the end copies it to the display and flips.
void FEDRAW_beginFrame();
void FEDRAW_endFrame();
// Frames ended since start-up.
uint32_t FEDRAW_frameCount();

// Text colour slots 0..15 (32-bit ARGB, the first number of a preference line
// in the top byte); other slots are ignored.
void FEDRAW_setColourSlot(int32_t slot, uint32_t argb);
uint32_t FEDRAW_colourSlot(int32_t slot);
// The zone manager's dirty regions for the partial redraw.
void FEDRAW_initZones();
void FEDRAW_freeZones();
void FEDRAW_markDirty(float x0, float y0, float x1, float y1);
// Rectangles marked dirty since the last begin of a frame.
int32_t FEDRAW_dirtyCount();
// The drawing clip: the whole window, or a rectangle.
void FEDRAW_resetClip();
void FEDRAW_setClip(float x0, float y0, float x1, float y1);
void FEDRAW_setOpacity(float opacity);
void FEDRAW_setShapeFlags(uint32_t flags);
// The sprite slots.
void FESPRITE_init();
void FESPRITE_shutdown();
