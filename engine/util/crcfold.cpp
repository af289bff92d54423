// CRC-16 by carry-less multiplication: 64 bytes folded per step, four lanes
// of 128 bits at a time, then reduced to the register.
//
// The 16-bit CRC runs as a 32-bit reflected CRC of the polynomial times x^16,
// whose reflected form is 0xA001 too: the remainder of the longer polynomial
// is x^16 times that of the shorter, so the 32-bit register holds the 16-bit
// one in its low half and zeros above. The folding and the final Barrett
// reduction are those of any reflected 32-bit CRC; the constants below are
// x^n mod P and x^64 div P of that polynomial, bit-reflected, worked out
// when the program is built.
#include "engine/util/crcvariants.h"

#include <cstdint>
#include <emmintrin.h>
#include <wmmintrin.h>

namespace {

// The polynomial times x^16, in normal form with its x^32 term.
constexpr uint64_t kPoly = 0x180050000ull;

constexpr uint64_t reflect(uint64_t value, int bits)
{
    uint64_t out = 0;
    for (int i = 0; i < bits; i++)
        if (value >> i & 1)
            out |= 1ull << (bits - 1 - i);
    return out;
}

// x^n mod P, normal form.
constexpr uint64_t xmod(int n)
{
    uint64_t r = 1;
    for (int i = 0; i < n; i++) {
        r <<= 1;
        if (r >> 32 & 1)
            r ^= kPoly;
    }
    return r;
}

// The quotient of x^n / P, normal form.
constexpr uint64_t xdiv(int n)
{
    unsigned __int128 rest = (unsigned __int128)1 << n;
    uint64_t quotient = 0;
    for (int i = n; i >= 32; i--) {
        if ((uint64_t)(rest >> i) & 1) {
            quotient |= 1ull << (i - 32);
            rest ^= (unsigned __int128)kPoly << (i - 32);
        }
    }
    return quotient;
}

// Folding distances: four lanes ahead (512 bits) and one lane (128 bits).
constexpr uint64_t fold(int n)
{
    return reflect(xmod(n), 32) << 1;
}
constexpr uint64_t kR1 = fold(4 * 128 + 32), kR2 = fold(4 * 128 - 32);
constexpr uint64_t kR3 = fold(128 + 32), kR4 = fold(128 - 32);
constexpr uint64_t kR5 = fold(64);
constexpr uint64_t kMu = reflect(xdiv(64), 33);
constexpr uint64_t kReflectedPoly = reflect(kPoly, 33);
static_assert(kReflectedPoly == (0xA001u << 1 | 1), "the reflected form of the longer polynomial");

__attribute__((target("pclmul"))) inline __m128i foldlane(__m128i lane, __m128i constants, __m128i next)
{
    __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

inline __m128i load(const uint8_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// The register after length bytes (a multiple of 16, at least 64).
__attribute__((target("pclmul"))) uint32_t foldblocks(uint32_t crc, const uint8_t *p, uint32_t length)
{
    const __m128i far = _mm_set_epi64x((long long)kR2, (long long)kR1);
    const __m128i near = _mm_set_epi64x((long long)kR4, (long long)kR3);
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128((int)crc));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    length -= 64;
    for (; length >= 64; p += 64, length -= 64) {
        x0 = foldlane(x0, far, load(p));
        x1 = foldlane(x1, far, load(p + 16));
        x2 = foldlane(x2, far, load(p + 32));
        x3 = foldlane(x3, far, load(p + 48));
    }
    __m128i x = foldlane(foldlane(foldlane(x0, near, x1), near, x2), near, x3);
    for (; length >= 16; p += 16, length -= 16)
        x = foldlane(x, near, load(p));

    // 128 bits to 64, then to 32 with 32 zero bits appended.
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(near, x, 0x01));
    __m128i r5 = _mm_set_epi64x(0, (long long)kR5);
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), r5, 0x00));
    // Barrett reduction to the 32-bit register, in dword 1.
    const __m128i barrett = _mm_set_epi64x((long long)kMu, (long long)kReflectedPoly);
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10), low32);
    t = _mm_clmulepi64_si128(t, barrett, 0x00);
    x = _mm_xor_si128(x, t);
    return (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(x, 4));
}

} // namespace

uint32_t CRC_fold16(uint32_t crc, const uint8_t *p, uint32_t length)
{
    if (length >= 64) {
        uint32_t blocks = length & ~15u;
        crc = foldblocks(crc, p, blocks);
        p += blocks;
        length -= blocks;
    }
    return CRC_slices16(crc, p, length);
}
