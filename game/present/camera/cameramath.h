// The camera's angle arithmetic: view angles from a point to a point, the
// follow toward a wanted angle, arc clamps and angular distances (16-bit
// angles, 65536 to the turn), and the rounded 16.16 product.
#pragma once

#include <cstdint>

// (a x b) >> 16 plus bit 15 of the 64-bit product.
int32_t CAM_mulRound(int32_t a, int32_t b);
// Heading and pitch from position p looking at q (16.16 points).
void CAM_viewAngles(const int32_t p[3], const int32_t q[3], uint16_t *heading, uint16_t *pitch);
// c turned toward w at rate r for the whole ticks of the step; never passes
// w, wraps through 0.
uint16_t CAM_follow(uint16_t c, uint16_t w, int32_t r, int32_t step);
// v held into [low, high]; an arc with high below low passes through 0. For
// pitch, any v below 32768 of an arc that does not pass 0 becomes high.
uint16_t CAM_arcClamp(uint16_t v, uint16_t low, uint16_t high, int32_t pitch);
int32_t CAM_angularDistance(int32_t a, int32_t b);
