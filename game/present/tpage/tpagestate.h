// Inside the texture pages: the module's one state record and what its
// source files share.
#pragma once

#include "game/present/tpage/tpage.h"

#include <cstdint>

constexpr int32_t TPAGE_MEMORYROWS = 7;

// Textures of one driver kind to keep resident, summed over the rows of the
// memory table that choose the same format.
struct TpageMemoryRecord {
    int32_t type, size, cluttype, mips;
    int32_t counts[3];
};

struct TpageState {
    TexturePage *pages;
    int32_t pageCount, pageCapacity;
    TextureSlot *slots;
    int32_t slotCount, slotCapacity;
    int32_t created; // a page texture was created since the last TPAGE_loadTextures
    TpageMemoryRecord memory[TPAGE_MEMORYROWS];
    int32_t memoryCount;
    TpageTextureServices services;
};

TpageState &TPAGE_state();
// The dynamic texture manager's entries.
const TpageTextureServices &TPAGE_dtexServices();
// Slot n, or null outside the table (negative numbers included).
TextureSlot *TPAGE_slotAt(int32_t slot);

// The texture memory parameters: set at init, cleared at shutdown, both
// skipped with the software driver.
void TPAGE_setMemoryParams();
void TPAGE_clearMemoryParams();
// A shape file entry's four-character name without its trailing blanks.
void TPAGE_entryName(const void *file, int32_t n, char out[5]);
