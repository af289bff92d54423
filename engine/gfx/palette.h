// The global palette of 256 ARGB colours, applied to an 8-bit display; the
// inverse table from 5:5:5 colours to the nearest entry; colour formats and
// palette-triple expanders; a shape's attached colour table and data blocks.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

struct WindowState;

constexpr int32_t PAL_ENTRIES = 256;
constexpr int32_t PAL_INVERSESIZE = 32768;

// The 256 ARGB entries, read directly by the converters, blits and fonts.
uint32_t *PAL_global();

// Set entries first.. from red-green-blue byte triples (alpha 255), from
// ARGB words, or from 6-bit triples; each then applied. Entries outside
// 0..255 are left out.
void PAL_setentries(int32_t first, int32_t count, const uint8_t *rgb);
void PAL_setentries32(int32_t first, int32_t count, const uint32_t *argb);
void PAL_setentries666(int32_t first, int32_t count, const uint8_t *rgb666);
void PAL_getentries(int32_t first, int32_t count, uint8_t *rgb);
void PAL_getentries32(int32_t first, int32_t count, uint32_t *argb);
// Always reported through the abort handler: no VGA palettes here.
void getvgapalette();
// Hands global entries first.. to the window state (null: the window
// module's) when a video mode of 8 bits or fewer is set; else nothing.
void PAL_apply(WindowState *state, int32_t first, int32_t count);

// A new 32768-byte table "inversetbl": for every 5:5:5 cell the entry whose
// colour is nearest the cell's centre (ties: the lower index); null when out
// of memory. The caller frees it with MEM_free.
uint8_t *PAL_buildinverse(const uint32_t *argb);
uint8_t *PAL_inversefrom666(const uint8_t *rgb666);
uint8_t *PAL_inversefrom888(const uint8_t *rgb);
// The current table, built from the global palette; 1 when built.
int32_t PAL_rebuildinverse();
void PAL_freeinversetable();
const uint8_t *PAL_inversetable();
// The cell of a colour: top five bits of red, green and blue.
inline uint32_t PAL_inverseindex(uint32_t argb)
{
    return (argb >> 9 & 0x7C00) | (argb >> 6 & 0x3E0) | (argb >> 3 & 0x1F);
}

uint32_t PAL_rgbto565(uint32_t argb);
uint32_t PAL_rgbto555(uint32_t argb); // bit 15 set for every colour but 0
// The nearest global entry: through the inverse table when there is one.
uint32_t PAL_rgbto8(uint32_t argb);
uint32_t PAL_swaprb(uint32_t argb);
uint32_t PAL_nullcolour();

// Expanders: count entries from source to destination.
void PAL_expand666(int32_t count, const uint8_t *rgb666, uint8_t *rgb);
void PAL_expand666argb(int32_t count, const uint8_t *rgb666, uint32_t *argb); // entry 255 gets alpha 0
void PAL_expand888argb(int32_t count, const uint8_t *rgb, uint32_t *argb);    // entry 255 gets alpha 0
void PAL_reduce888(int32_t count, const uint8_t *rgb, uint8_t *rgb666);
void PAL_reduceargb(int32_t count, const uint32_t *argb, uint8_t *rgb666);
void PAL_argbto888(int32_t count, const uint32_t *argb, uint8_t *rgb);

// The first colour-table block of the shape's chain (its own header
// included); null for none or a null shape. An invalid shape type is
// reported through the abort handler.
const ShapeHeader *SHAPE_clut(const ShapeHeader *shape);
// The data (8 bytes into the block) of the first block of type 111 or 124.
const uint8_t *SHAPE_findblock111(const ShapeHeader *shape);
const uint8_t *SHAPE_findblock124(const ShapeHeader *shape);
// Each byte p becomes table[p].
void SHAPE_remappixels(uint8_t *pixels, const uint8_t *table, int32_t count);
