// The 16.16 product of the ball's hot loops, inline: the same bits as
// FX_mul (the 64-bit product shifted right by 16, plus its bit 15).
#pragma once

#include <cstdint>

inline int32_t BALL_mul(int64_t a, int64_t b)
{
    int64_t p = a * b;
    return (int32_t)((p >> 16) + ((p >> 15) & 1));
}
