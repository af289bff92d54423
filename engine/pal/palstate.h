// The palette builder's state, shared by its files.
#pragma once

#include "engine/pal/pal.h"

struct PalState {
    int32_t built = 0;
    uint32_t palette[256] = {};
    uint8_t defaultremap[256] = {};
    const uint8_t *selected = nullptr; // the remap table in the driver, null for none
    int32_t explicitcount = 0;         // entries 0 .. explicitcount - 1 were added as they are
};

PalState &PAL_state();
// 1 with the software renderer on an 8-bit display.
int32_t PAL_eightbitmode();
