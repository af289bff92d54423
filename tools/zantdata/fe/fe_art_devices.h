// Controller pictures for the controller and loading screens: a game pad
// drawn from a few traits of the model (how many face buttons, analogue
// sticks, grips), a keyboard and single keys. Whole numbers on pixel centres, so every machine draws the
// same bytes.
#pragma once

#include "tools/zantdata/fe/fe_art.h"

#include <cstdint>

struct FeArtPadLook {
    uint32_t body = 0, trim = 0; // ARGB: the shell, the buttons and d-pad
    int32_t buttons = 4;         // face buttons, 2 to 8
    int32_t sticks = 0;          // analogue sticks, 0 to 2
    int32_t grips = 1;           // 1: handles hang below the shell
};

void FEART_drawPad(FeArtShape *shape, const FeArtPadLook &look);
// Rows of keys in trim over a body-coloured case.
void FEART_drawKeyboard(FeArtShape *shape, uint32_t body, uint32_t trim);
// One key cap or pad button, cap pixels wide and centred in the shape (so
// caps of two widths share one place), its corners of the radius, the face
// over a lower edge.
void FEART_drawKey(FeArtShape *shape, uint32_t face, uint32_t edge, int32_t cap, int32_t radius);
