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

// Begins a frame; the end copies it to the display and flips.
void FEDRAW_beginFrame();
void FEDRAW_endFrame();
// Frames ended since start-up.
uint32_t FEDRAW_frameCount();
