// The 8-bit palette builder as the match scene calls it in every display
// mode (the builder does its work only in the 8-bit software mode), and the
// HSV conversions the texture tint goes through.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// Red, green and blue to hue, saturation and value and back, all 0..255.
void PAL_rgbtohsv(int32_t red, int32_t green, int32_t blue, int32_t *hue, int32_t *saturation, int32_t *value);
void PAL_hsvtorgb(int32_t hue, int32_t saturation, int32_t value, int32_t *red, int32_t *green, int32_t *blue);

// Clears the builder for a new scene: 1.
int32_t PAL_reset();
// The shape's colours count for the palette, weighted.
void PAL_addshapecolours(const ShapeHeader *shape, int32_t weight);
// Builds the palette once the scene's colours are in, and sends it to the driver.
void PAL_build();
void PAL_upload();
// The 256-byte table from the shape's colours to the palette's; null when
// there is none.
const uint8_t *PAL_shaperemaptable(const ShapeHeader *shape);
// The palette index nearest the colour; 0 before the palette is built.
uint32_t PAL_nearest(uint32_t argb);
void PAL_freeinverse();
// Copies the 256 ARGB entries into out once the palette is built.
void PAL_getpalette(uint32_t out[256]);
// The 256-byte table from each entry to the one nearest it with its value
// scaled (limited by cap x 256 when cap is not 0), once built.
void PAL_buildfadetable(float scale, float cap, uint8_t out[256]);
// The driver's palette remap while drawing: a table of 256 indexes, or null
// for the driver's default remap; cleared again after the drawing.
void PAL_setremap(const uint8_t *table);
void PAL_clearremap();
