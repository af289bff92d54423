// Float scalar maths of the presentation side, with angles in revolutions
// (1.0 = one full turn), and the exact integer square root of the match geometry.
#pragma once

#include <cstdint>

// Revolutions to radians and back: the engine's own constants (the first sits a
// little below 2 pi), kept as they are so every caller converts to the same bits.
constexpr double MATH_REVTORAD = 6.28318452835083;
constexpr double MATH_RADTOREV = 0.1591549515724182;

float MATH_sqrt(float f);

// Sine, cosine and tangent of r revolutions.
float MATH_sinrev(float r);
float MATH_cosrev(float r);
void MATH_sincosrev(float r, float *sine, float *cosine);
float MATH_tanrev(float r);

// The angle of (x, y) in revolutions, in -0.5..0.5: atan2(1, 0) is 0.25.
float MATH_atan2rev(float y, float x);

// floor(sqrt(n)), exact for every unsigned 32-bit n.
uint32_t MATH_isqrt(uint32_t n);
