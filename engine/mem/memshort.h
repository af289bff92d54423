// Copies of up to 256 bytes, the records and rows most copies move: unaligned
// 16-byte moves where the last group overlaps the one before, so no run pays
// for aligning the destination or for a byte-wise tail. Every load comes
// before the first store, so an overlap behaves as a move would. SSE2 is part
// of every x86-64 processor, so the copy entry point runs these before it asks
// which routine the processor prefers: for a run this short each routine
// stores the same bytes, and the question would cost more than the copy. Not
// for callers outside engine/mem.
#pragma once

#include "engine/mem/mempiece.h"

#include <emmintrin.h>

namespace mempiece {

constexpr int32_t kShortCopyMax = 256;

// Head and tail groups of kCount 16-byte moves each, for runs of 16 * kCount
// to 32 * kCount bytes. Plain local vectors, which the compiler keeps in
// registers (a struct of them it copied through the stack).
template <int kCount>
inline uint8_t *copyEnds(uint8_t *d, const uint8_t *s, int32_t n)
{
    const uint8_t *tailFrom = s + n - 16 * kCount;
    uint8_t *tailTo = d + n - 16 * kCount;
    __m128i head[kCount], tail[kCount];
#pragma GCC unroll 8
    for (int i = 0; i < kCount; i++) {
        head[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16 * i));
        tail[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tailFrom + 16 * i));
    }
#pragma GCC unroll 8
    for (int i = 0; i < kCount; i++) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 16 * i), head[i]);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(tailTo + 16 * i), tail[i]);
    }
    return d + n;
}

// A run of 1 to kShortCopyMax bytes; returns the address past its end.
inline uint8_t *copyShort(uint8_t *d, const uint8_t *s, int32_t n)
{
    if (n < 16) {
        if (n >= 8) {
            const uint64_t first = load<uint64_t>(s), last = load<uint64_t>(s + n - 8);
            store<uint64_t>(d, first);
            store<uint64_t>(d + n - 8, last);
        } else if (n >= 4) {
            const uint32_t first = load<uint32_t>(s), last = load<uint32_t>(s + n - 4);
            store<uint32_t>(d, first);
            store<uint32_t>(d + n - 4, last);
        } else {
            for (int32_t i = 0; i < n; i++)
                d[i] = s[i];
        }
        return d + n;
    }
    if (n <= 32)
        return copyEnds<1>(d, s, n);
    if (n <= 64)
        return copyEnds<2>(d, s, n);
    if (n <= 128)
        return copyEnds<4>(d, s, n);
    return copyEnds<8>(d, s, n);
}

// True for a count copyShort takes: 1 to kShortCopyMax.
inline bool isShortCopy(int32_t count)
{
    return (uint32_t)count - 1 < (uint32_t)kShortCopyMax;
}

} // namespace mempiece
