// The key cache: a ring of four decoded keys per cache, filled forward from
// the newest key held, restarted from key 0 on a backward seek or a new motion.
#include "game/motion/motion_keys.h"

#include "game/motion/motion.h"

namespace {

// A key stored whole into a slot: every word when it fits (a delta key that
// follows needs them all), else the words a pose reads.
void copyWhole(const MotionInfo &info, uint32_t offset, int16_t *out)
{
    const uint8_t *key = info.data + offset;
    int32_t last = info.keySize <= MOTION_MAXKEYSIZE ? info.keySize : info.wordsUsed;
    for (int32_t w = 0; w <= last; w++)
        out[w] = (int16_t)MOTION_word(key + 2 * w);
}

// Whole-stored keys are only located while the ring steps on; a slot is
// copied out when it is asked for.
const int16_t *slotOf(KeyCache *cache, const MotionInfo &info, int32_t slot)
{
    if (!(cache->filled & (1u << slot))) {
        copyWhole(info, cache->raw[slot], cache->slot[slot]);
        cache->filled |= (uint8_t)(1u << slot);
    }
    return cache->slot[slot];
}

// Decodes key number end into the write slot and steps the ring on.
void decodeNext(KeyCache *cache, const MotionInfo &info)
{
    int32_t newest = (cache->ringStart + cache->end - 1 - cache->first) & 3;
    uint32_t at = cache->raw[newest] + MOTION_word(info.data + cache->raw[newest]);
    int32_t slot = cache->writePos;
    cache->filled &= (uint8_t)~(1u << slot);
    if (!(info.flags & MOTION_WHOLEKEYS)) {
        MOTION_decodeDelta(info, at, cache->slot[newest], cache->slot[slot]);
        cache->filled |= (uint8_t)(1u << slot);
    }
    cache->raw[slot] = at;
    cache->writePos = (slot + 1) & 3;
    cache->end++;
    if (cache->end - cache->first > 4) {
        cache->first++;
        cache->ringStart = (cache->ringStart + 1) & 3;
    }
}

} // namespace

void MOTION_clearCache(KeyCache *cache)
{
    cache->entry = nullptr;
    cache->index = -1;
    cache->first = cache->end = 0;
    cache->ringStart = cache->writePos = 0;
    cache->filled = 0;
}

void MOTION_decodeDelta(const MotionInfo &info, uint32_t offset, const int16_t *previous, int16_t *out)
{
    const uint8_t *key = info.data + offset;
    for (int32_t w = 0; w < 10; w++)
        out[w] = (int16_t)MOTION_word(key + 2 * w);
    // Deltas are read most-significant bit first from a 32-bit window over
    // the stream words; each 16 bits used pulls in the next word.
    const uint8_t *next = key + 24;
    uint32_t window = ((uint32_t)MOTION_word(key + 20) << 16) | MOTION_word(key + 22);
    int32_t position = 0;
    for (int32_t k = 10; k <= info.keySize; k++) {
        int32_t width = info.data[35 + k];
        if (width == 0) {
            out[k] = previous[k];
            continue;
        }
        uint32_t bits = (window << position) >> (32 - width);
        int32_t delta = (int32_t)(bits << (32 - width)) >> (32 - width);
        out[k] = (int16_t)(previous[k] + delta);
        position += width;
        if (position >= 16) {
            position -= 16;
            window = (window << 16) | MOTION_word(next);
            next += 2;
        }
    }
}

const int16_t *MOTION_getDecodedKey(KeyCache *cache, const MotionDirEntry *entry, int32_t n)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return nullptr;
    const MotionInfo &info = *found;
    int32_t index = MOTION_entryIndex(entry);
    if (cache->entry != entry || cache->index != index) {
        MOTION_clearCache(cache);
        cache->entry = entry;
        cache->index = index;
    }
    if (n < 0)
        n = 0;
    if (n >= info.keyCount)
        n = info.keyCount - 1;
    if (cache->end > 0 && n >= cache->first && n < cache->end)
        return slotOf(cache, info, (cache->ringStart + n - cache->first) & 3);
    int32_t count;
    if (cache->end > 0 && n >= cache->end) {
        count = n - cache->end + 1;
    } else {
        cache->raw[0] = (uint32_t)info.firstKey;
        cache->filled = 0;
        if (!(info.flags & MOTION_WHOLEKEYS)) {
            copyWhole(info, cache->raw[0], cache->slot[0]);
            cache->filled = 1;
        }
        cache->first = 0;
        cache->end = 1;
        cache->ringStart = 0;
        cache->writePos = 1;
        count = n;
    }
    for (int32_t i = 0; i < count + 2 && cache->end < info.keyCount; i++)
        decodeNext(cache, info);
    return slotOf(cache, info, (cache->ringStart + n - cache->first) & 3);
}
