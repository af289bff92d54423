// The 2D layer's one static record, shared by its files.
#pragma once

#include "game/fe/draw/fedraw.h"

struct Window;
struct TextureEntry;

struct FedrawLayer {
    FeDrawState *state = nullptr;
    int32_t offscreen = 1, mode3d = 0;
    int32_t matchmode = 0;
    Window *surface = nullptr;
    void *fontfiles[FEDRAW_FONTS] = {};
    int32_t *fonthandles = nullptr; // "ferfont"
    float offsetx = 0.0f, offsety = 0.0f;
    int32_t modelcount = 0;
    void (*modelcallback)() = nullptr;
    int32_t modeldrawing = 0;
    int32_t cursorx[3] = {}, cursory[3] = {};
    int32_t cursorring = 0;
    TextureEntry *cursor = nullptr;
    FeTextColour colours[FEDRAW_COLOURSLOTS] = {};
    uint32_t frames = 0;
};

FedrawLayer &FEDRAW_layer();
// Nearest integer, halves away from zero.
int32_t FEDRAW_round(float v);
// Truncated toward zero, as a plain conversion, and held within the same
// bounds as FEDRAW_round.
int32_t FEDRAW_truncate(float v);
// R, G and B scaled by alpha / 255 (truncated), alpha kept.
uint32_t FEDRAW_premultiply(uint32_t argb);
// An 8-bit display: colours become palette indexes.
bool FEDRAW_is8bit();
