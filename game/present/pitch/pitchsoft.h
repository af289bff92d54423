// The pitch with the software driver: no model, but the screen below the
// pitch's top edge filled line by line with a 64 x 64 grass texture
// projected onto the ground, or with one flat colour.
#pragma once

#include <cstdint>

// Packed positions: v in the high 16 bits and u in the low 16, each 8.8
// fixed point, so one 32-bit addition steps both (a carry out of u runs
// into v).
struct SoftPitchLine {
    uint32_t start, step;
    uint32_t picked; // 0: the line's ground pick failed
};

constexpr int32_t PITCH_SOFTTEXTURE = 16384;

// The first line the pitch reaches: the highest screen line of the corners
// (x, y, z each) seen through view slot 0 in front of the camera, at least
// 0; the height when none is.
int32_t PITCH_softTop(const float corners[12], int32_t height);
// Texel of a packed position: byte ((P >> 24) & 63) x 256 + ((P >> 8) & 63).
uint8_t PITCH_softTexel(const uint8_t *texture, uint32_t position);
// The line's start and step from the ground under its left and right ends
// (0.2 texels per world unit) over width pixels.
SoftPitchLine PITCH_packLine(float xl, float zl, float xr, float zr, int32_t width);
// width pixels of one line: in mode 2 pixels 0 and 1 take the texels of
// P + D and P + 2D and pixel k >= 2 that of P + kD; in mode 1 pairs of pixels share one, that of P + D for the first pair and
// P + (2j - 1) D for pair j; a line whose pick failed is the fill colour.
void PITCH_fillLine(uint8_t *row, int32_t width, const SoftPitchLine &line, const uint8_t *texture, int32_t mode,
                    uint8_t fill);

void WORLD_namePitchSoftware();
void WORLD_loadPitchSoftware();
void WORLD_preparePitchSoftware();
void WORLD_freePitchSoftware();
// Layer 1's pre-draw callback.
void WORLD_drawPitchSoftware(uint32_t layer);
