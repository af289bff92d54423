// The decoded-key tables: a clip's keys decoded forward from key 0 as far as
// they were asked for, so that every start of a motion, at any key, finds
// them ready.
#include "game/motion/motion_keys.h"

#include "game/motion/motion.h"

namespace {

// A key stored whole: every word when it fits a key (a delta key that
// follows needs them all), else the words a pose reads.
int32_t strideOf(const MotionInfo &info)
{
    return (info.keySize <= MOTION_MAXKEYSIZE ? info.keySize : info.wordsUsed) + 1;
}

void copyWhole(const MotionInfo &info, uint32_t offset, int32_t stride, int16_t *out)
{
    const uint8_t *key = info.data + offset;
    for (int32_t w = 0; w < stride; w++)
        out[w] = (int16_t)MOTION_word(key + 2 * w);
}

// Decodes the keys up to and including n into the table.
void decodeThrough(DecodedClip *clip, const MotionInfo &info, int32_t n)
{
    if (!clip->count) {
        if (!clip->stride)
            MOTION_sizeDecoded(clip, info);
        copyWhole(info, (uint32_t)info.firstKey, clip->stride, clip->words.data());
        clip->next = (uint32_t)info.firstKey + MOTION_word(info.data + info.firstKey);
        clip->count = 1;
    }
    int32_t stride = clip->stride;
    for (; clip->count <= n; clip->count++) {
        int16_t *out = clip->words.data() + (size_t)clip->count * (size_t)stride;
        if (info.flags & MOTION_WHOLEKEYS)
            copyWhole(info, clip->next, stride, out);
        else
            MOTION_decodeDelta(info, clip->next, out - stride, out);
        clip->next += MOTION_word(info.data + clip->next);
    }
}

} // namespace

void MOTION_sizeDecoded(DecodedClip *clip, const MotionInfo &info)
{
    clip->stride = strideOf(info);
    clip->words.assign((size_t)info.keyCount * (size_t)clip->stride, 0);
    clip->count = 0;
    clip->next = 0;
}

void MOTION_dropDecoded(DecodedClip *clip)
{
    clip->words.clear();
    clip->words.shrink_to_fit();
    clip->stride = clip->count = 0;
    clip->next = 0;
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

const int16_t *MOTION_getDecodedKey(const MotionDirEntry *entry, int32_t n)
{
    const MotionInfo *info = nullptr;
    DecodedClip *clip = MOTION_decodedClipOf(entry, &info);
    return clip ? MOTION_decodedKey(clip, *info, n) : nullptr;
}

void MOTION_decodeThrough(DecodedClip *clip, const MotionInfo &info, int32_t n)
{
    decodeThrough(clip, info, n);
}
