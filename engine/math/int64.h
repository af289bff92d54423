// 64-bit integer operations on values carried as a low and a high 32-bit word,
// the intermediates that the 16.16 fixed-point maths rests on.
#pragma once

#include <cstdint>

// A 64-bit value as two words; the signed operations read it as two's complement.
struct Int64Words {
    uint32_t lo;
    uint32_t hi;
};

// Full 64-bit products of two 32-bit values.
Int64Words U64_mul32(uint32_t a, uint32_t b);
Int64Words I64_mul32(int32_t a, int32_t b);

// 32-bit quotients of the 64-bit dividend (lo, hi), truncated toward zero.
// A quotient that does not fit, or a zero divisor, saturates instead of
// trapping: U64 to 0xFFFFFFFF (0 / 0 gives 0), I64 to INT32_MAX or INT32_MIN
// by the sign of the true quotient (0 / 0 gives 0).
uint32_t U64_div32(uint32_t lo, uint32_t hi, uint32_t d);
// Inline, with a 32-bit divide where the dividend fits one: the fixed-point
// helpers divide on every call and the wide divide costs several times more.
inline int32_t I64_div32(uint32_t lo, uint32_t hi, int32_t d)
{
    int64_t n = (int64_t)(((uint64_t)hi << 32) | lo);
    if (d == 0)
        return n > 0 ? INT32_MAX : n < 0 ? INT32_MIN : 0;
    // INT64_MIN / -1 is the one 64-bit quotient that overflows int64 itself.
    if (d == -1 && n == INT64_MIN)
        return INT32_MAX;
    // Where d is -1 the quotient can leave 32 bits, so that takes the wide path.
    if (n == (int32_t)n && d != -1)
        return (int32_t)n / d;
    int64_t q = d == -1 ? -n : n / d;
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : (int32_t)q;
}

// Remainders of the same divisions (the signed one takes the dividend's sign).
// They always fit; a zero divisor gives 0.
uint32_t U64_mod32(uint32_t lo, uint32_t hi, uint32_t d);
int32_t I64_mod32(uint32_t lo, uint32_t hi, int32_t d);

// Wrapping sum and negation.
Int64Words I64_add(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi);
Int64Words I64_neg(uint32_t lo, uint32_t hi);

// Shifts by n bits: I64_shl and U64_shr fill with zeros, I64_sar with the sign.
// A count of 64 or more shifts every bit out; a count of 0 or less leaves the value.
Int64Words I64_shl(uint32_t lo, uint32_t hi, int32_t n);
Int64Words U64_shr(uint32_t lo, uint32_t hi, int32_t n);
Int64Words I64_sar(uint32_t lo, uint32_t hi, int32_t n);

// v sign-extended to 64 bits, then shifted left by n (as I64_shl).
Int64Words I64_fromint(int32_t v, int32_t n);
