// 16.16 fixed-point maths of the match and the engine: division with 64-bit
// intermediates, 3x3 products, square root, table trigonometry and interpolation.
// Integer arithmetic only, no state: the same bits on every machine and thread.
#pragma once

#include <cstdint>

// 16.16 values: 65536 = 1.0. Plain angles run 1024 to the turn, fine angles
// 65536 to the turn.

// a / b in 16.16, as ((a / b) << 16) + ((a mod b) x 65536) / b; an integer part
// beyond 16 bits wraps. A zero divisor and INT32_MIN / -1 saturate to INT32_MAX
// or INT32_MIN by the sign of the quotient (0 / 0 gives 0).
int32_t FIX_div(int32_t a, int32_t b);

// (a x 65536) / b through a 64-bit dividend; a zero divisor or a quotient that
// does not fit saturates to INT32_MAX or INT32_MIN by sign (0 / 0 gives 0).
int32_t FIX_divwide(int32_t a, int32_t b);

// FIX_divwide's quotient, and through remainder the 64-bit division's remainder
// (0 for a zero divisor).
int32_t FIX_divmod(int32_t a, int32_t b, int32_t *remainder);

// The 16.16 reciprocal 2^32 / x; 0, 1 and the other values whose reciprocal does
// not fit saturate (0 gives INT32_MAX).
int32_t FIX_recip(int32_t x);

// a x b / c for plain integers with a 64-bit product; c = 0 or a quotient that
// does not fit saturates by sign (a zero product over 0 gives 0).
int32_t FIX_muldiv(int32_t a, int32_t b, int32_t c);

// a + (b - a) x t / 65536 with the 64-bit product, half rounded up.
int32_t FIX_lerp(int32_t a, int32_t b, int32_t t);

int32_t FIX_clamp(int32_t v, int32_t low, int32_t high);

// a + b wrapping at 32 bits, as a fixed-point walk steps: coordinates from
// outside may run past the word, which must wrap rather than be undefined.
inline int32_t FIX_wrapadd(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

// 3x3 matrices of nine 16.16 values, row by row. out = a x b, each of the three
// products of an element rounded to 16.16 on its own; out may be a or b.
void FIX_matmul3(const int32_t *a, const int32_t *b, int32_t *out);

// The row vector v times m, the three 64-bit products summed and shifted once
// (no rounding). out may be v.
void FIX_vecmat3(const int32_t *v, const int32_t *m, int32_t *out);

// Square root of a 16.16 value from a piecewise-linear fit (a negative value is
// read as its unsigned bits); FIX_sqrt(65536) is 66080.
int32_t FIX_sqrt(int32_t v);

// Length of (x, y) through its angle; a length that does not fit saturates.
int32_t FIX_hypot(int32_t x, int32_t y);
// FIX_hypot(x, y), and through heading FIX_atan2(x, y), from one table look-up:
// the length and heading of a step (dx, dz) that movement asks for together.
int32_t FIX_hypotHeading(int32_t x, int32_t y, int32_t *heading);

// Sine and cosine of a plain angle (only its low 10 bits count), 16.16.
int32_t FIX_sin(int32_t a);
int32_t FIX_cos(int32_t a);
void FIX_sincos(int32_t a, int32_t *sine, int32_t *cosine);

// Sine and cosine of a fine angle: the table at a >> 6, corrected to first order
// by the remaining six bits.
int32_t FIX_sinfine(int32_t a);
int32_t FIX_cosfine(int32_t a);
void FIX_sincosfine(int32_t a, int32_t *sine, int32_t *cosine);

// Angle of the vector (x, y): 0 along +x, 256 along +y, in -512..512 (x < 0,
// y = 0 gives 512; x = y = 0 gives 128).
int32_t FIX_atan2(int32_t y, int32_t x);

// The same in fine units with interpolation, in -32768..32768 (x = y gives 8192
// in the first octant, x = y = 0 included).
int32_t FIX_atan2fine(int32_t y, int32_t x);

// Arc sine and arc cosine of a 16.16 value as plain angles; |v| >= 1.0 gives
// +-256 for the arc sine.
int32_t FIX_asin(int32_t v);
int32_t FIX_acos(int32_t v);

// Arc sine of a / b: -256 when a <= -b, 256 when a >= b.
int32_t FIX_asinratio(int32_t a, int32_t b);
