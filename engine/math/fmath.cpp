// Float scalar maths in revolutions, and the table-seeded integer square root.
#include "engine/math/fmath.h"

#include <array>
#include <cmath>

namespace {

// Narrows lo <= sqrt(n) < hi down to floor(sqrt(n)).
constexpr uint32_t bisectRoot(uint32_t n, uint32_t lo, uint32_t hi)
{
    while (hi - lo > 1) {
        uint32_t mid = (lo + hi) / 2;
        if ((uint64_t)mid * mid > n)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// Entry i = min(255, floor(16 sqrt(i + 1))): sqrt(i + 1) with four fraction bits.
constexpr std::array<uint8_t, 256> makeRootTable()
{
    std::array<uint8_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t r = bisectRoot(256 * (i + 1), 0, 65536);
        table[i] = (uint8_t)(r > 255 ? 255 : r);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kRoot = makeRootTable();

uint32_t rootBelow65536(uint32_t n)
{
    // An even shift brings n into 64..255; the two table entries around it,
    // shifted back by half as much, bound the root within two, and one
    // midpoint test settles it.
    uint32_t m, shift;
    if (n >= 0x4000) {
        m = n >> 8;
        shift = 0;
    } else if (n >= 0x1000) {
        m = n >> 6;
        shift = 1;
    } else if (n >= 0x400) {
        m = n >> 4;
        shift = 2;
    } else {
        m = n >> 2;
        shift = 3;
    }
    uint32_t lo = kRoot[m - 1] >> shift;
    uint32_t hi = (kRoot[m] >> shift) + 1;
    if (hi - lo > 1) {
        uint32_t mid = (lo + hi) / 2;
        if (mid * mid <= n)
            lo = mid;
    }
    return lo;
}

} // namespace

float MATH_sqrt(float f)
{
    return std::sqrt(f);
}

float MATH_sinrev(float r)
{
    return (float)std::sin(r * MATH_REVTORAD);
}

float MATH_cosrev(float r)
{
    return (float)std::cos(r * MATH_REVTORAD);
}

void MATH_sincosrev(float r, float *sine, float *cosine)
{
    *sine = MATH_sinrev(r);
    *cosine = MATH_cosrev(r);
}

float MATH_tanrev(float r)
{
    return MATH_sinrev(r) / MATH_cosrev(r);
}

float MATH_atan2rev(float y, float x)
{
    return (float)(std::atan2((double)y, (double)x) * MATH_RADTOREV);
}

uint32_t MATH_isqrt(uint32_t n)
{
    if (n == 0)
        return 0;
    if (n < 256)
        return kRoot[n - 1] >> 4;
    if (n < 65536)
        return rootBelow65536(n);
    uint32_t lo, hi;
    if (n >= (1u << 24)) {
        uint32_t m = n >> 24;
        lo = kRoot[m - 1] * 256u;
        hi = (kRoot[m] + 1u) * 256u;
    } else {
        uint32_t m = n >> 16;
        lo = kRoot[m - 1] * 16u;
        hi = (kRoot[m] + 1u) * 16u;
    }
    return bisectRoot(n, lo, hi);
}
