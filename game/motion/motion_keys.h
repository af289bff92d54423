// The decoded keys of a motion: delta-coded keys rebuilt once, forward from
// key 0, into a table the bound entry keeps until its data is bound again.
#pragma once

#include "game/motion/motion_data.h"
#include "game/motion/motion_state.h"

#include <vector>

// One clip's table of decoded keys: key n's words 0 .. stride - 1 at
// n x stride, held for the keys before count.
struct DecodedClip {
    std::vector<int16_t> words;
    int32_t stride; // words kept of a key (0: the table is empty)
    int32_t count;  // keys decoded so far
    uint32_t next;  // byte offset of key count in the motion data
};

// Empties a table (its data was bound again or forgotten).
void MOTION_dropDecoded(DecodedClip *clip);
// Sizes an empty table for bound data, so that decoding during play never
// allocates; the keys are decoded as they are asked for.
void MOTION_sizeDecoded(DecodedClip *clip, const MotionInfo &info);
// Decoded key n (clamped to the key range) of a bound entry, as 16-bit words
// 0 .. key size; null when the entry has no data. Held until the entry's data
// is bound again.
const int16_t *MOTION_getDecodedKey(const MotionDirEntry *entry, int32_t n);
// The same from the entry's table and header (MOTION_decodedClipOf); inline
// for the per-tick key fetch, which mostly finds its keys decoded.
void MOTION_decodeThrough(DecodedClip *clip, const MotionInfo &info, int32_t n);
inline const int16_t *MOTION_decodedKey(DecodedClip *clip, const MotionInfo &info, int32_t n)
{
    if (n < 0)
        n = 0;
    if (n >= info.keyCount)
        n = info.keyCount - 1;
    if (n >= clip->count)
        MOTION_decodeThrough(clip, info, n);
    return clip->words.data() + (size_t)n * (size_t)clip->stride;
}
// Rebuilds the words 10 .. key size of a delta-coded key from the previous
// decoded key; words 0-9 are copied from the stored key.
void MOTION_decodeDelta(const MotionInfo &info, uint32_t offset, const int16_t *previous, int16_t *out);
