/*
 * Exercises 64-bit arithmetic done on pairs of 32-bit words, low word first. Most tests walk a
 * table of operands and expected words, so a new edge case is one more row. The rows concentrate
 * on carries between the words, on quotients that do not fit in 32 bits, on zero divisors and on
 * shift counts outside 0 to 63.
 */
#include "engine/math/int64.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;

void expectWords(Int64Words w, uint32_t lo, uint32_t hi)
{
    EXPECT_EQ(w.lo, lo);
    EXPECT_EQ(w.hi, hi);
}

} // namespace

TEST(Int64, Products)
{
    // (2^32 - 1)^2 is 2^64 - 2^33 + 1, which leaves 1 in the low word and 0xFFFFFFFE in the high
    // one.
    expectWords(U64_mul32(kAll, kAll), 1, 0xFFFFFFFEu);
    expectWords(U64_mul32(0x10000, 0x10000), 0, 1);
    expectWords(I64_mul32(-1, 1), kAll, kAll);
    expectWords(I64_mul32(INT32_MIN, INT32_MIN), 0, 0x40000000u);
    expectWords(I64_mul32(INT32_MIN, INT32_MAX), 0x80000000u, 0xC0000000u);
}

// The dividend is hi * 2^32 + lo. The quotient fits in 32 bits exactly when hi is below d, as in
// the row with hi 0xFFFFFFFE and d 0xFFFFFFFF.
struct UDivCase {
    uint32_t lo, hi, d, quotient, remainder;
};

TEST(Int64, UnsignedDivision)
{
    const UDivCase cases[] = {
        {100, 0, 7, 14, 2},
        {0, 1, 2, 0x80000000u, 0},
        {0, 1, 3, 0x55555555u, 1},
        {kAll, 0xFFFFFFFEu, kAll, kAll, 0xFFFFFFFEu},
        // Quotients too wide and zero divisors saturate instead of trapping.
        {0, 1, 1, kAll, 0},
        {5, 0, 0, kAll, 0},
        {0, 0, 0, 0, 0},
    };
    for (const UDivCase &c : cases) {
        EXPECT_EQ(U64_div32(c.lo, c.hi, c.d), c.quotient) << c.lo << " " << c.hi << " / " << c.d;
        EXPECT_EQ(U64_mod32(c.lo, c.hi, c.d), c.remainder) << c.lo << " " << c.hi << " % " << c.d;
    }
}

// Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2 gives -3 and
// -1. A saturated quotient does not disturb the remainder: INT64_MAX by INT32_MIN still leaves
// INT32_MAX. A zero divisor gives remainder 0.
struct IDivCase {
    int64_t n;
    int32_t d, quotient, remainder;
};

TEST(Int64, SignedDivision)
{
    const IDivCase cases[] = {
        {7, 2, 3, 1},
        {-7, 2, -3, -1},
        {7, -2, -3, 1},
        {-7, -2, 3, -1},
        {-(int64_t(1) << 32), 2, INT32_MIN, 0},
        {int64_t(INT32_MAX) * 3 + 2, 3, INT32_MAX, 2},
        // Quotients that do not fit saturate by sign.
        {int64_t(1) << 32, 1, INT32_MAX, 0},
        {-(int64_t(1) << 32), 1, INT32_MIN, 0},
        {int64_t(1) << 32, -1, INT32_MIN, 0},
        {INT64_MIN, -1, INT32_MAX, 0},
        // Around the 32-bit dividends, where the divide may be narrow.
        {INT32_MIN, -1, INT32_MAX, 0},
        {INT32_MIN, 1, INT32_MIN, 0},
        {INT32_MAX, -1, -INT32_MAX, 0},
        {int64_t(1) << 31, -1, INT32_MIN, 0},
        {(int64_t(1) << 31) + 1, -1, INT32_MIN, 0},
        {-(int64_t(1) << 31) - 1, 1, INT32_MIN, 0},
        {-(int64_t(1) << 31) - 1, -1, INT32_MAX, 0},
        {INT32_MIN, 7, -306783378, -2},
        {INT64_MIN, 1, INT32_MIN, 0},
        {INT64_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
        // A zero divisor saturates by the dividend's sign.
        {5, 0, INT32_MAX, 0},
        {-5, 0, INT32_MIN, 0},
        {0, 0, 0, 0},
    };
    for (const IDivCase &c : cases) {
        // Going through uint64_t makes the shift a logical one, so the high word is the plain
        // upper half of the two's complement value.
        uint32_t lo = (uint32_t)c.n, hi = (uint32_t)((uint64_t)c.n >> 32);
        EXPECT_EQ(I64_div32(lo, hi, c.d), c.quotient) << c.n << " / " << c.d;
        EXPECT_EQ(I64_mod32(lo, hi, c.d), c.remainder) << c.n << " % " << c.d;
    }
}

TEST(Int64, AddAndNegate)
{
    expectWords(I64_add(kAll, 0, 1, 0), 0, 1);
    expectWords(I64_add(kAll, 0x7FFFFFFFu, 1, 0), 0, 0x80000000u);
    expectWords(I64_add(kAll, kAll, 1, 0), 0, 0);
    expectWords(I64_neg(1, 0), kAll, kAll);
    expectWords(I64_neg(0, 0), 0, 0);
    // The most negative value has no positive counterpart and negates to itself.
    expectWords(I64_neg(0, 0x80000000u), 0, 0x80000000u);
}

// One operand with the results of the left, logical right and arithmetic right shifts. Counts of
// 64 and more shift everything out, leaving 0 or, for the arithmetic shift, copies of the sign
// bit; a negative count leaves the value unchanged.
struct ShiftCase {
    uint32_t lo, hi;
    int32_t n;
    uint32_t shlLo, shlHi, shrLo, shrHi, sarLo, sarHi;
};

TEST(Int64, Shifts)
{
    const ShiftCase cases[] = {
        {1, 0, 0, 1, 0, 1, 0, 1, 0},
        {1, 0, 32, 0, 1, 0, 0, 0, 0},
        {0x80000001u, 0, 1, 2, 1, 0x40000000u, 0, 0x40000000u, 0},
        {0, 0x80000000u, 63, 0, 0, 1, 0, kAll, kAll},
        {0, 0x80000000u, 4, 0, 0, 0, 0x08000000u, 0, 0xF8000000u},
        {0x12345678u, 0x9ABCDEF0u, 64, 0, 0, 0, 0, kAll, kAll},
        {0x12345678u, 0x1ABCDEF0u, 100, 0, 0, 0, 0, 0, 0},
        {0x12345678u, 0x9ABCDEF0u, -3, 0x12345678u, 0x9ABCDEF0u, 0x12345678u, 0x9ABCDEF0u, 0x12345678u,
         0x9ABCDEF0u},
    };
    for (const ShiftCase &c : cases) {
        SCOPED_TRACE(c.n);
        expectWords(I64_shl(c.lo, c.hi, c.n), c.shlLo, c.shlHi);
        expectWords(U64_shr(c.lo, c.hi, c.n), c.shrLo, c.shrHi);
        expectWords(I64_sar(c.lo, c.hi, c.n), c.sarLo, c.sarHi);
    }
}

TEST(Int64, FromInt)
{
    // The integer is sign-extended to 64 bits before the shift by the second argument, so -1 by 16
    // keeps a high word of all ones.
    expectWords(I64_fromint(-1, 16), 0xFFFF0000u, kAll);
    expectWords(I64_fromint(5, 32), 0, 5);
    expectWords(I64_fromint(INT32_MIN, 0), 0x80000000u, kAll);
    expectWords(I64_fromint(INT32_MIN, 16), 0, 0xFFFF8000u);
}
