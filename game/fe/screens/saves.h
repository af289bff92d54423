// The save, load and highlights screens: numbered slots of saved games or
// highlight files, and the one the user picks stored, loaded or played.
#pragma once

#include <cstdint>

struct Screen;

void SAVESCR_registerLoad();
void SAVESCR_registerHighlights();
void SAVESCR_registerSave();
int32_t save(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t load(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t highlite(Screen *screen, int32_t message, intptr_t object, intptr_t value);
// Set when the coming match plays a highlight back (the debug screen then
// shows the highlight's teams).
int32_t SAVESCR_isHighlightPlayback();
void SAVESCR_setHighlightPlayback(int32_t on);
