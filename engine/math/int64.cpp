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

int64_t joinI(uint32_t lo, uint32_t hi)
{
    return (int64_t)joinU(lo, hi);
}

Int64Words split(uint64_t v)
{
    return Int64Words{(uint32_t)v, (uint32_t)(v >> 32)};
}

int32_t saturateI32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return (int32_t)v;
}

} // namespace

Int64Words U64_mul32(uint32_t a, uint32_t b)
{
    return split((uint64_t)a * b);
}

Int64Words I64_mul32(int32_t a, int32_t b)
{
    return split((uint64_t)((int64_t)a * b));
}

uint32_t U64_div32(uint32_t lo, uint32_t hi, uint32_t d)
{
    uint64_t n = joinU(lo, hi);
    if (d == 0)
        return n == 0 ? 0 : std::numeric_limits<uint32_t>::max();
    uint64_t q = n / d;
    return q > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : (uint32_t)q;
}

int32_t I64_div32(uint32_t lo, uint32_t hi, int32_t d)
{
    int64_t n = joinI(lo, hi);
    if (d == 0)
        return n > 0 ? std::numeric_limits<int32_t>::max() : n < 0 ? std::numeric_limits<int32_t>::min() : 0;
    // INT64_MIN / -1 is the one 64-bit quotient that overflows int64 itself.
    if (d == -1)
        return n == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int32_t>::max() : saturateI32(-n);
    return saturateI32(n / d);
}

uint32_t U64_mod32(uint32_t lo, uint32_t hi, uint32_t d)
{
    if (d == 0)
        return 0;
    return (uint32_t)(joinU(lo, hi) % d);
}

int32_t I64_mod32(uint32_t lo, uint32_t hi, int32_t d)
{
    if (d == 0 || d == -1)
        return 0;
    return (int32_t)(joinI(lo, hi) % d);
}

Int64Words I64_add(uint32_t alo, uint32_t ahi, uint32_t blo, uint32_t bhi)
{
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
    if (n > 63)
        n = 63;
    return split((uint64_t)(joinI(lo, hi) >> n));
}

Int64Words I64_fromint(int32_t v, int32_t n)
{
    Int64Words w = split((uint64_t)(int64_t)v);
    return I64_shl(w.lo, w.hi, n);
}
