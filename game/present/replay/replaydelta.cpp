// The delta records between two frames: the first 1792 bytes of a snapshot
// as 896 little-endian words, a 2-bit code per word (0 unchanged, 1 a signed
// byte, 2 two bytes high first) and the differences in word order, behind a
// big-endian length that counts the whole record.
#include "game/present/replay/replayint.h"

#include <emmintrin.h>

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

} // namespace

int32_t REPLAY_encode(const uint8_t *older, const uint8_t *newer, uint8_t *out)
{
    uint8_t *codes = out + kCodesAt;
    uint8_t *d = out + kDeltasAt;
    for (int32_t i = 0; i < REPLAY_CODEBYTES; i++)
        codes[i] = 0;
    for (int32_t w = 0; w < REPLAY_WORDS; w++) {
        // Most words of a frame are as they were: eight at a time are
        // compared, and a group with no change is passed over whole.
        if (w % 8 == 0 && w + 8 <= REPLAY_WORDS) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(older + 2 * w));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(newer + 2 * w));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF) {
                w += 7;
                continue;
            }
        }
        int32_t diff = (int16_t)(uint16_t)(REPLAY_rd16(newer + 2 * w) - REPLAY_rd16(older + 2 * w));
        if (diff == 0)
            continue;
        int32_t shift = 6 - 2 * (w % 4);
        if (diff >= -128 && diff <= 127) {
            codes[w / 4] |= (uint8_t)(1 << shift);
            *d++ = (uint8_t)(int8_t)diff;
        } else {
            codes[w / 4] |= (uint8_t)(2 << shift);
            *d++ = (uint8_t)((uint32_t)diff >> 8);
            *d++ = (uint8_t)diff;
        }
    }
    int32_t length = (int32_t)(d - out);
    out[0] = (uint8_t)(length >> 8);
    out[1] = (uint8_t)length;
    return length;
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
