// The two font drivers' blocks and inner routines: the textured driver's
// pages of dynamic textures and the software driver's blends, for the
// drivers themselves and the tests that check them one by one.
#pragma once

#include "engine/dtex/dtex.h"
#include "engine/font/font.h"

#include <cstdint>

constexpr int32_t FONT_MAXPAGES = 10;
constexpr int32_t FONT_BLENDTABLESIZE = 16 * 256;

struct FontPage {
    int32_t firstrow, rows;
};

struct DtexFontBlock {
    int32_t width, height;
    int32_t texturetype;
    int32_t bits;
    int32_t pagesize; // S: the pages are S x S
    int32_t pagecount;
    FontPage pages[FONT_MAXPAGES];
    DtexTexture *textures[FONT_MAXPAGES];
    int32_t generation; // DTEX_resetcount() when the textures were made
    uint8_t *blendtable; // 16 rows of 256, then the 16 row pointers
    const uint8_t **rows;
};

struct SoftFontBlock {
    int32_t width, height;
    int32_t bits;          // the window's at the last update
    const uint8_t *pixels; // the font data's sheet, not copied
    uint8_t *blendtable;   // 8-bit surfaces
    uint32_t straight[16];
    uint32_t premultiplied[16];
    uint32_t packed565[16]; // alpha in bits 24-31
};

// --- textured driver (fontdtex.cpp) -----------------------------------------

// The page size and the bands of rows of a sheet (at most ten).
void FONT_dtexpages(DtexFontBlock *block, int32_t width, int32_t height);
int32_t FONT_dtexfindpage(const DtexFontBlock *block, float v);
void FONT_dtexrestore(DtexFontBlock *block);
void FONT_dtexswapnibbles(uint8_t *destination, const uint8_t *source, int32_t pixels);
// The palette premultiplied, and the 8-bit blend table built from it.
void FONT_dtexpremultiply(const uint32_t in[16], uint32_t out[16]);
void FONT_dtexblendtable(uint8_t *table, const uint32_t premultiplied[16]);

// --- software driver (fontsoft.cpp) -----------------------------------------

void FONT_softpremultiply(const uint32_t in[16], uint32_t out[16]);
void FONT_softblendtable(uint8_t *table, const uint32_t premultiplied[16]);
void FONT_soft565(const uint32_t in[16], uint32_t out[16]);
void FONT_softblit(int32_t x, int32_t y, int32_t u, int32_t v, int32_t width, int32_t height);
uint32_t FONT_softblend(uint32_t pixel, uint32_t colour);
uint32_t FONT_softblendstraight(uint32_t pixel, uint32_t colour);

// --- shared by both (fontblend.cpp) -----------------------------------------

// Each of red, green and blue times alpha, rounded; alpha kept.
uint32_t FONT_premultiply(uint32_t argb);
void FONT_premultiplypalette(const uint32_t in[16], uint32_t out[16]);
// Row c, column b: palette entry c blended over entry b of the global
// palette, as the current window's nearest index (b itself where c has alpha 0).
void FONT_buildblendtable(uint8_t *table, const uint32_t premultiplied[16]);
