// The key cache: rebuilds delta-coded keys of a motion into a ring of four
// decoded slots, so that playing forward decodes each key once and a backward
// seek decodes again from key 0.
#pragma once

#include "game/motion/motion_data.h"
#include "game/motion/motion_state.h"

// Empties the cache.
void MOTION_clearCache(KeyCache *cache);
// Decoded key n (clamped to the key range) of a bound entry, as 16-bit words
// 0 .. key size; null when the entry has no data.
const int16_t *MOTION_getDecodedKey(KeyCache *cache, const MotionDirEntry *entry, int32_t n);
// Rebuilds the words 10 .. key size of a delta-coded key from the previous
// decoded key; words 0-9 are copied from the stored key.
void MOTION_decodeDelta(const MotionInfo &info, uint32_t offset, const int16_t *previous, int16_t *out);
