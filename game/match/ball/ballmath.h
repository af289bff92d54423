// The 16.16 product of the ball's hot loops, inline: the same bits as
// FX_mul (the 64-bit product shifted right by 16, plus its bit 15).
#pragma once

#include <cstdint>

// Adding half of the last place before the shift rounds as adding bit 15
// after it does; every caller multiplies words, or a word by a kick table's
// entry whose product stays below 2^47, so the sum never nears the end of
// the 64-bit range.
inline int32_t BALL_mul(int64_t a, int64_t b)
{
    return (int32_t)((a * b + 0x8000) >> 16);
}
