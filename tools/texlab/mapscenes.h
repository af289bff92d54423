// texlab's scenes of the software mappers: drawn into a memory window of 8
// or 16 bits (an 8-bit one through a palette of its own), then shown on the
// hidden page.
#pragma once

#include <cstdint>

// The memory window's depth for the mapper scenes: 8 or 16 (the default).
void TEX_setmapbits(int32_t bits);

void TEX_textured();
void TEX_maptri();
void TEX_mapquad();
void TEX_filtered();
