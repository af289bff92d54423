// The delta records between two frames: the first 1792 bytes of a snapshot
// as 896 little-endian words, a 2-bit code per word (0 unchanged, 1 a signed
// byte, 2 two bytes high first) and the differences in word order, behind a
// big-endian length that counts the whole record.
#include "game/present/replay/replayint.h"

#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

namespace {

constexpr int32_t kCodesAt = 2;
constexpr int32_t kDeltasAt = kCodesAt + REPLAY_CODEBYTES;

int32_t codeOf(const uint8_t *record, int32_t word)
{
    return record[kCodesAt + word / 4] >> (6 - 2 * (word % 4)) & 3;
}

// Walks a record's words with their signed differences.
template <typename Visit>
void walk(const uint8_t *record, Visit visit)
{
    const uint8_t *d = record + kDeltasAt;
    for (int32_t w = 0; w < REPLAY_WORDS; w++) {
        int32_t code = codeOf(record, w);
        if (code == 1) {
            visit(w, (uint32_t)(int32_t)(int8_t)*d);
            d += 1;
        } else if (code == 2) {
            visit(w, (uint32_t)d[0] << 8 | d[1]);
            d += 2;
        }
    }
}

// The byte shuffle's tables, by a half group's keep mask (bit 2k the high
// byte of word k kept, bit 2k + 1 its low byte): the kept bytes' places in
// the difference (high byte first within a word, where the difference holds
// it low byte first), how many there are and the four words' codes (word 0
// in the top two bits; a word with both bytes kept has code 2).
struct ShuffleTables {
    uint8_t from[256][8];
    uint8_t count[256];
    uint8_t codes[256];
};

constexpr ShuffleTables makeShuffleTables()
{
    ShuffleTables t{};
    for (uint32_t keep = 0; keep < 256; keep++) {
        uint8_t n = 0, codes = 0;
        for (uint32_t place = 0; place < 8; place++) {
            if (keep & (1u << place))
                t.from[keep][n++] = (uint8_t)(place ^ 1);
        }
        for (uint32_t k = 0; k < 4; k++)
            codes |= (uint8_t)((((keep >> (2 * k)) & 1) + ((keep >> (2 * k + 1)) & 1)) << (6 - 2 * k));
        t.count[keep] = n;
        t.codes[keep] = codes;
    }
    return t;
}

constexpr ShuffleTables kShuffle = makeShuffleTables();

} // namespace

int32_t REPLAY_encodeSse2(const uint8_t *older, const uint8_t *newer, uint8_t *out)
{
    static_assert(REPLAY_WORDS % 8 == 0, "the words go in groups of eight");
    uint8_t *codes = out + kCodesAt;
    uint8_t *d = out + kDeltasAt;
    // Eight words at a time: their differences, which are not 0 and which
    // fit a signed byte, as two mask bits per word; most words of a frame
    // are as they were, and only the changed ones are visited.
    for (int32_t g = 0; g < REPLAY_WORDS / 8; g++) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(older + 16 * g));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(newer + 16 * g));
        __m128i diff = _mm_sub_epi16(b, a);
        uint32_t changed = ~(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi16(diff, _mm_setzero_si128())) & 0x5555u;
        uint32_t code = 0;
        if (changed) {
            __m128i narrow = _mm_srai_epi16(_mm_slli_epi16(diff, 8), 8);
            uint32_t small = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi16(diff, narrow));
            alignas(16) int16_t words[8];
            _mm_store_si128(reinterpret_cast<__m128i *>(words), diff);
            for (uint32_t m = changed; m; m &= m - 1) {
                uint32_t bit = (uint32_t)__builtin_ctz(m);
                int32_t value = words[bit / 2];
                // Word k of the group is bits 14 - 2k of its two code bytes.
                if (small & (1u << bit)) {
                    code |= 1u << (14 - bit);
                    *d++ = (uint8_t)(int8_t)value;
                } else {
                    code |= 2u << (14 - bit);
                    *d++ = (uint8_t)((uint32_t)value >> 8);
                    *d++ = (uint8_t)value;
                }
            }
        }
        codes[2 * g] = (uint8_t)(code >> 8);
        codes[2 * g + 1] = (uint8_t)code;
    }
    int32_t length = (int32_t)(d - out);
    out[0] = (uint8_t)(length >> 8);
    out[1] = (uint8_t)length;
    return length;
}

namespace {

// A shuffled lane holds two half groups' kept bytes, each at the front of
// its eight: the second is stored where the first one's bytes end.
__attribute__((target("ssse3"))) inline uint8_t *storeKept(__m128i kept, uint32_t low, uint32_t high, uint8_t *d)
{
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), kept);
    d += kShuffle.count[low];
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_unpackhi_epi64(kept, kept));
    return d + kShuffle.count[high];
}

__attribute__((target("ssse3"))) inline __m128i fromOf(uint32_t low, uint32_t high)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(kShuffle.from[low])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i *>(kShuffle.from[high])));
}

// The record's length, with its deltas gathered at deltas up to end.
int32_t finish(uint8_t *out, const uint8_t *deltas, const uint8_t *end)
{
    int32_t n = (int32_t)(end - deltas);
    std::memcpy(out + kDeltasAt, deltas, (size_t)n);
    int32_t length = kDeltasAt + n;
    out[0] = (uint8_t)(length >> 8);
    out[1] = (uint8_t)length;
    return length;
}

} // namespace

__attribute__((target("ssse3"))) int32_t REPLAY_encodeSsse3(const uint8_t *older, const uint8_t *newer, uint8_t *out)
{
    uint8_t *codes = out + kCodesAt;
    // Each half group stores eight bytes whatever it keeps, so the deltas are
    // gathered here and only the record's own bytes reach the caller's.
    alignas(16) uint8_t deltas[2 * REPLAY_WORDS + 16];
    uint8_t *d = deltas;
    const __m128i zero = _mm_setzero_si128();
    const __m128i highHalf = _mm_set_epi32(0x08080808, 0x08080808, 0, 0);
    for (int32_t g = 0; g < REPLAY_WORDS / 8; g++) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(older + 16 * g));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(newer + 16 * g));
        __m128i diff = _mm_sub_epi16(b, a);
        uint32_t same = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi16(diff, zero));
        if (same == 0xFFFF) {
            codes[2 * g] = 0;
            codes[2 * g + 1] = 0;
            continue;
        }
        __m128i narrow = _mm_srai_epi16(_mm_slli_epi16(diff, 8), 8);
        uint32_t small = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi16(diff, narrow));
        // A changed word keeps its low byte, one that does not fit a signed
        // byte its high byte too.
        uint32_t keep = (~same & 0xAAAAu) | (~small & 0x5555u);
        uint32_t low = keep & 0xFF, high = keep >> 8;
        __m128i kept = _mm_shuffle_epi8(diff, _mm_add_epi8(fromOf(low, high), highHalf));
        d = storeKept(kept, low, high, d);
        codes[2 * g] = kShuffle.codes[low];
        codes[2 * g + 1] = kShuffle.codes[high];
    }
    return finish(out, deltas, d);
}

// Sixteen words a step: most groups of a match frame change, and the wide
// difference, masks and shuffle serve two groups at once (the shuffle works
// within each 16-byte lane, one group each).
__attribute__((target("avx2"))) int32_t REPLAY_encodeAvx2(const uint8_t *older, const uint8_t *newer, uint8_t *out)
{
    static_assert(REPLAY_WORDS % 16 == 0, "the words go in pairs of groups");
    uint8_t *codes = out + kCodesAt;
    alignas(32) uint8_t deltas[2 * REPLAY_WORDS + 16];
    uint8_t *d = deltas;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i highHalf = _mm256_set_epi32(0x08080808, 0x08080808, 0, 0, 0x08080808, 0x08080808, 0, 0);
    for (int32_t g = 0; g < REPLAY_WORDS / 16; g++) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(older + 32 * g));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(newer + 32 * g));
        __m256i diff = _mm256_sub_epi16(b, a);
        uint32_t same = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi16(diff, zero));
        if (same == 0xFFFFFFFFu) {
            std::memset(codes + 4 * g, 0, 4);
            continue;
        }
        __m256i narrow = _mm256_srai_epi16(_mm256_slli_epi16(diff, 8), 8);
        uint32_t small = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi16(diff, narrow));
        uint32_t keep = (~same & 0xAAAAAAAAu) | (~small & 0x55555555u);
        uint32_t k0 = keep & 0xFF, k1 = keep >> 8 & 0xFF, k2 = keep >> 16 & 0xFF, k3 = keep >> 24;
        __m256i from = _mm256_inserti128_si256(_mm256_castsi128_si256(fromOf(k0, k1)), fromOf(k2, k3), 1);
        __m256i kept = _mm256_shuffle_epi8(diff, _mm256_add_epi8(from, highHalf));
        d = storeKept(_mm256_castsi256_si128(kept), k0, k1, d);
        d = storeKept(_mm256_extracti128_si256(kept, 1), k2, k3, d);
        codes[4 * g] = kShuffle.codes[k0];
        codes[4 * g + 1] = kShuffle.codes[k1];
        codes[4 * g + 2] = kShuffle.codes[k2];
        codes[4 * g + 3] = kShuffle.codes[k3];
    }
    return finish(out, deltas, d);
}

int32_t REPLAY_canShuffle()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? 1 : 0;
}

int32_t REPLAY_canShuffleWide()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}

int32_t REPLAY_encode(const uint8_t *older, const uint8_t *newer, uint8_t *out)
{
    static const auto encode = REPLAY_canShuffleWide() ? REPLAY_encodeAvx2
                               : REPLAY_canShuffle()   ? REPLAY_encodeSsse3
                                                       : REPLAY_encodeSse2;
    return encode(older, newer, out);
}

int32_t REPLAY_recordLength(const uint8_t *record, int32_t available)
{
    if (available < kDeltasAt)
        return 0;
    int32_t length = record[0] << 8 | record[1];
    if (length < REPLAY_RECORDMIN || length > REPLAY_RECORDMAX || length > available)
        return 0;
    int32_t bytes = kDeltasAt;
    for (int32_t w = 0; w < REPLAY_WORDS; w++) {
        int32_t code = codeOf(record, w);
        if (code == 3)
            return 0;
        bytes += code;
    }
    return bytes == length ? length : 0;
}

void REPLAY_applyForward(const uint8_t *record, uint8_t *snapshot)
{
    walk(record, [snapshot](int32_t w, uint32_t diff) {
        REPLAY_wr16(snapshot + 2 * w, REPLAY_rd16(snapshot + 2 * w) + diff);
    });
}

void REPLAY_applyBackward(const uint8_t *record, uint8_t *snapshot)
{
    walk(record, [snapshot](int32_t w, uint32_t diff) {
        REPLAY_wr16(snapshot + 2 * w, REPLAY_rd16(snapshot + 2 * w) - diff);
    });
}
