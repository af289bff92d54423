// The SSE fill and copy routines (SSE2 integer forms): 16-byte stores to a
// 32-byte aligned destination, streaming past the caches for very long runs.
#include "engine/mem/memcopy.h"

#include "engine/mem/mempiece.h"
#include "engine/mem/memshort.h"

#include <emmintrin.h>

using namespace mempiece;

namespace {

inline __m128i *wide(uint8_t *p)
{
    return reinterpret_cast<__m128i *>(p);
}

inline const __m128i *wide(const uint8_t *p)
{
    return reinterpret_cast<const __m128i *>(p);
}

// 32-byte blocks from a 32-byte aligned p while at least one remains.
template <bool kStream>
void fillBlocks(uint8_t *&p, int32_t &n, __m128i value)
{
    for (; n >= 32; p += 32, n -= 32) {
        if constexpr (kStream) {
            _mm_stream_si128(wide(p), value);
            _mm_stream_si128(wide(p + 16), value);
        } else {
            _mm_store_si128(wide(p), value);
            _mm_store_si128(wide(p + 16), value);
        }
    }
}

template <bool kStream>
void copyBlocks(uint8_t *&d, const uint8_t *&s, int32_t &n)
{
    for (; n >= 32; d += 32, s += 32, n -= 32) {
        const __m128i low = _mm_loadu_si128(wide(s));
        const __m128i high = _mm_loadu_si128(wide(s + 16));
        if constexpr (kStream) {
            _mm_stream_si128(wide(d), low);
            _mm_stream_si128(wide(d + 16), high);
        } else {
            _mm_store_si128(wide(d), low);
            _mm_store_si128(wide(d + 16), high);
        }
    }
}


} // namespace

void *MEM_fillsse(void *destination, uint32_t pattern, int32_t count)
{
    uint8_t *p = static_cast<uint8_t *>(destination);
    int32_t n = count;
    const __m128i value = _mm_set1_epi32((int)pattern);
    if (address(p) & 31) {
        fillHead(p, n, pattern);
        if ((address(p) & 8) && n >= 8) {
            _mm_storel_epi64(wide(p), value);
            p += 8;
            n -= 8;
        }
        if ((address(p) & 16) && n >= 16) {
            _mm_store_si128(wide(p), value);
            p += 16;
            n -= 16;
        }
    }
    if (n >= kStreamFillMin) {
        fillBlocks<true>(p, n, value);
        // Streaming stores are weakly ordered: make them visible before
        // anything the caller stores next.
        _mm_sfence();
    } else {
        fillLongRun(p, n, pattern);
        fillBlocks<false>(p, n, value);
    }
    for (; n >= 8; p += 8, n -= 8)
        _mm_storel_epi64(wide(p), value);
    return fillTail(p, n, pattern);
}

namespace {

// Longer runs align the destination first; kept out of line so a short
// copy pays for none of its registers.
[[gnu::noinline]] void *copyLong(uint8_t *d, const uint8_t *s, int32_t n)
{
    if (address(d) & 31) {
        copyHead(d, s, n);
        if ((address(d) & 8) && n >= 8) {
            _mm_storel_epi64(wide(d), _mm_loadl_epi64(wide(s)));
            d += 8;
            s += 8;
            n -= 8;
        }
        if ((address(d) & 16) && n >= 16) {
            _mm_store_si128(wide(d), _mm_loadu_si128(wide(s)));
            d += 16;
            s += 16;
            n -= 16;
        }
    }
    if (n >= kStreamCopyMin) {
        copyBlocks<true>(d, s, n);
        _mm_sfence();
    } else {
        copyLongRun(d, s, n);
        copyBlocks<false>(d, s, n);
    }
    for (; n >= 8; d += 8, s += 8, n -= 8)
        _mm_storel_epi64(wide(d), _mm_loadl_epi64(wide(s)));
    return copyTail(d, s, n);
}

} // namespace

void *MEM_copysse(void *destination, const void *source, int32_t count)
{
    uint8_t *d = static_cast<uint8_t *>(destination);
    const uint8_t *s = static_cast<const uint8_t *>(source);
    if (isShortCopy(count))
        return copyShort(d, s, count);
    return count > 0 ? copyLong(d, s, count) : d;
}
