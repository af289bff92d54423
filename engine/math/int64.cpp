// 64-bit integer operations on word pairs. Every overflowing or undefined case
// of the processor's divide (zero divisor, quotient too wide) saturates, and all
// shifts and negations run on unsigned values so that nothing is undefined.
#include "engine/math/int64.h"

#include <limits>

namespace {

uint64_t joinU(uint32_t lo, uint32_t hi)
{
    return ((uint64_t)hi << 32) | lo;
}

// The unsigned pattern is reinterpreted as two's complement, so lo 0xFFFFFFFF with hi 0xFFFFFFFF
// reads as -1.
int64_t joinI(uint32_t lo, uint32_t hi)
{
    return (int64_t)joinU(lo, hi);
}

Int64Words split(uint64_t v)
{
    return Int64Words{(uint32_t)v, (uint32_t)(v >> 32)};
}

} // namespace

Int64Words U64_mul32(uint32_t a, uint32_t b)
{
    return split((uint64_t)a * b);
}

Int64Words I64_mul32(int32_t a, int32_t b)
{
    // One operand is widened before multiplying, so the product is formed in 64 bits; its
    // magnitude is at most 2^62 and cannot overflow.
    return split((uint64_t)((int64_t)a * b));
}

uint32_t U64_div32(uint32_t lo, uint32_t hi, uint32_t d)
{
    uint64_t n = joinU(lo, hi);
    if (d == 0)
        return n == 0 ? 0 : std::numeric_limits<uint32_t>::max();
    // The quotient can need more than 32 bits: (lo 0, hi 1) / 1 is 2^32 and saturates, while the
    // same dividend over 2 gives 0x80000000.
    uint64_t q = n / d;
    return q > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : (uint32_t)q;
}

uint32_t U64_mod32(uint32_t lo, uint32_t hi, uint32_t d)
{
    if (d == 0)
        return 0;
    return (uint32_t)(joinU(lo, hi) % d);
}

int32_t I64_mod32(uint32_t lo, uint32_t hi, int32_t d)
{
    // Every remainder by -1 is 0, and answering early avoids INT64_MIN % -1, which is undefined
    // because its quotient overflows.
    if (d == 0 || d == -1)
        return 0;
    return (int32_t)(joinI(lo, hi) % d);
}

Int64Words I64_add(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi)
{
    // The 64-bit sum carries between the words: (0xFFFFFFFF, 0) + (1, 0) gives lo 0, hi 1.
    return split(joinU(alo, ahi) + joinU(blo, bhi));
}

Int64Words I64_neg(uint32_t lo, uint32_t hi)
{
    return split(0 - joinU(lo, hi));
}

Int64Words I64_shl(uint32_t lo, uint32_t hi, int32_t n)
{
    if (n <= 0)
        return Int64Words{lo, hi};
    // C++ leaves a 64-bit shift by 64 or more undefined, so those counts are answered here.
    if (n >= 64)
        return Int64Words{0, 0};
    return split(joinU(lo, hi) << n);
}

Int64Words U64_shr(uint32_t lo, uint32_t hi, int32_t n)
{
    if (n <= 0)
        return Int64Words{lo, hi};
    if (n >= 64)
        return Int64Words{0, 0};
    return split(joinU(lo, hi) >> n);
}

Int64Words I64_sar(uint32_t lo, uint32_t hi, int32_t n)
{
    if (n <= 0)
        return Int64Words{lo, hi};
    // A shift by 63 already leaves nothing but sign bits, 0 or -1, so larger counts give the same
    // result.
    if (n > 63)
        n = 63;
    return split((uint64_t)(joinI(lo, hi) >> n));
}

Int64Words I64_fromint(int32_t v, int32_t n)
{
    // Going through int64_t extends the sign: v = -1 with n = 16 ends as lo 0xFFFF0000, hi
    // 0xFFFFFFFF.
    Int64Words w = split((uint64_t)(int64_t)v);
    return I64_shl(w.lo, w.hi, n);
}
