// The 8-bit palette builder as the match scene calls it in every display
// mode (the builder does its work only in the 8-bit software mode: software
// renderer and an 8-bit display), its nearest-colour queries, remap and fade
// tables, the kit shapes' palette-modification blocks and the HSV conversions
// the texture tint goes through.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// Index conventions of the built palette.
constexpr uint32_t PAL_TRANSPARENT = 255; // alpha below 64
constexpr uint32_t PAL_SHADOW = 254;      // alpha below 192 while a remap table is selected
constexpr int32_t PAL_QUANTIZED = 254;    // entries 0..253 are colours, 254 and 255 black

// The quantizer's 33 x 33 x 33 grid of histogram cells.
constexpr int32_t PAL_GRIDSIZE = 33 * 33 * 33;

// Red, green and blue to hue, saturation and value and back, all 0..255.
void PAL_rgbtohsv(int32_t red, int32_t green, int32_t blue, int32_t *hue, int32_t *saturation, int32_t *value);
void PAL_hsvtorgb(int32_t hue, int32_t saturation, int32_t value, int32_t *red, int32_t *green, int32_t *blue);

// Clears the builder for a new scene and, in the 8-bit software mode, makes
// a cleared quantizer: 1, or 0 when its memory cannot be had.
int32_t PAL_reset();
// Appends colours (ARGB) the palette must hold exactly; at most 256 in all,
// the surplus dropped. The index of the first one added.
int32_t PAL_addcolours(int32_t count, const uint32_t *argb);
// The 8-bit shape's colours count for the palette, weighted by how many
// pixels use each one, times weight.
void PAL_addshapecolours(const ShapeHeader *shape, int32_t weight);
// One colour into the quantizer's histogram with weight w; nothing without a
// quantizer.
void PAL_addhistogram(uint8_t red, uint8_t green, uint8_t blue, int32_t w);
// Reduces the histogram to at most boxes colours (opaque ARGB into out when
// out is given; boxes without weight give 0) and frees the quantizer. The
// number of colours made; 0 when boxes is below 1 or there is no quantizer.
int32_t PAL_quantize(int32_t boxes, uint32_t *out);
// The quantizer's work record and cleared histogram (heap blocks from the
// top of the heap): 1, or 0 when the memory cannot be had. Freeing it is
// safe when there is none.
int32_t PAL_allocquantizer();
void PAL_freequantizer();
// 1 while the quantizer's memory is held.
int32_t PAL_hasquantizer();

// The scene's texture tint as the palette build applies it to its colours;
// null leaves them as quantized.
using PalTint = uint32_t (*)(uint32_t argb);
// Builds the palette once the scene's colours are in, and sends it to the
// driver; a second call before the next reset does nothing.
void PAL_build(PalTint tint = nullptr);
// The built palette to the driver, the global palette and its inverse table;
// again after the game window regains focus.
void PAL_upload();
void PAL_getpalette(uint32_t *out);
// Entry i of the built palette; 0 before the build or outside 0..255.
uint32_t PAL_getentry(int32_t i);
void PAL_freeinverse();
// The half-brightness table made by the build.
const uint8_t *PAL_defaultremap();

// The palette index nearest the colour; 0 before the palette is built.
uint32_t PAL_nearest(uint32_t argb);

// The 256-byte table from the shape's colours to the palette's; null when
// there is none.
const uint8_t *PAL_shaperemaptable(const ShapeHeader *shape);
// The shape's 8-bit pixels through its remap table, once per shape.
void PAL_remapshape(ShapeHeader *shape);
// Each palette entry with its brightness scaled (values above cap x 256
// only, kept at or below that and 255) to its nearest entry.
void PAL_buildfadetable(float scale, float cap, uint8_t *out);

// The driver's palette remap while drawing: a table of 256 indexes, or null
// for the default remap; cleared again after the drawing.
void PAL_setremap(const uint8_t *table);
void PAL_clearremap();

// Mixes the rows of the shape's palette-modification block into destination
// (a 32-bit colour-table block): 1 when the shape has a valid block, 0 when
// it has none or the block is shorter than its rows and columns.
int32_t PAL_applychunk(const ShapeHeader *shape, ShapeHeader *destination);
