// The ball's shadow: a 16 x 16 quad on the ground under the ball, moved away
// from the light as the ball rises, textured with the slot "BSHD".
#pragma once

#include <cstdint>

// Corners (x, y, z) for a ball at position with the shadow matrix's second
// row (rowX, rowZ: ground movement per unit of height).
void BALL_shadowCorners(const float position[3], float rowX, float rowZ, float corners[4][3]);
// u, v of the four vertices (left bottom, left top, right top, right bottom)
// of a slot (x, y, w, h) on a page of W x H.
void BALL_shadowUVs(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pageW, int32_t pageH, float uv[4][2]);
