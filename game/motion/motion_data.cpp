// Reading motion data in place: the header, the key walk, the two tracks
// and the key words that need no decoding (heading, phase, flags), and the
// check that makes all of it safe on data from a file.
#include "game/motion/motion_data.h"

#include "engine/mem/byteorder.h"
#include "game/motion/motion.h"

#include <bit>
#include <cstdlib>

namespace {

int32_t u16(const uint8_t *p)
{
    return MOTION_word(p);
}

int32_t i16(const uint8_t *p)
{
    return (int16_t)MOTION_word(p);
}

// Bytes a stored key needs: a whole key its words 0 .. key size; a delta key
// words 0-9 and the stream words the decoder reads (two to start, one more
// each time 16 bits are used).
uint32_t wholeKeyBytes(const MotionInfo &info)
{
    return 2u * (uint32_t)(info.keySize + 1);
}

uint32_t deltaKeyBytes(const MotionInfo &info)
{
    uint32_t bits = 0;
    for (int32_t k = 10; k <= info.keySize; k++)
        bits += info.data[35 + k];
    return 2u * (10 + 2 + bits / 16);
}

// The stored key pair at a time and the fraction between them.
bool keyPairAt(const MotionDirEntry *entry, int32_t time, MotionInfo *info, uint32_t *a, uint32_t *b, int32_t *f)
{
    if (!MOTION_entryInfo(entry, info))
        return false;
    int32_t key = 0;
    MOTION_timeToKey(*info, time, &key, f);
    *a = MOTION_keyOffset(*info, key);
    *b = key + 1 < info->keyCount ? MOTION_keyOffset(*info, key + 1) : *a;
    return true;
}

// Three words of a track at a time (x negated when mirrored): interpolated
// between the key at the time and the next, or those of the key itself.
void sampleTrack(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t word, bool between,
                 int32_t out[3])
{
    MotionInfo info;
    uint32_t a, b;
    int32_t f;
    if (!keyPairAt(entry, time, &info, &a, &b, &f)) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    for (int32_t i = 0; i < 3; i++)
        out[i] = MOTION_lerpWord(MOTION_keyWord(info, a, word + i), MOTION_keyWord(info, b, word + i), 2048,
                             between ? f : 0);
    if (mirror)
        out[0] = -out[0];
}

} // namespace

int32_t MOTION_checkData(const uint8_t *data, size_t size)
{
    if (!data || size < (size_t)MOTION_HEADERSIZE || size > 0xFFFFFFFFu)
        return MOTION_DATA_SHORT;
    MotionInfo info;
    MOTION_readInfo(data, (uint32_t)size, &info);
    if (info.keyCount == 0)
        return MOTION_DATA_NOKEYS;
    if ((info.posMask | info.rotMask) >> MOTION_BONES)
        return MOTION_DATA_CHANNELS;
    int32_t needed = 9 + 3 * std::popcount(info.posMask) + 4 * std::popcount(info.rotMask);
    if (info.keySize < needed)
        return MOTION_DATA_KEYSIZE;
    // Delta decoding rebuilds every word of a key in a slot; whole keys give
    // a slot only the words the pose reads.
    bool delta = !(info.flags & MOTION_WHOLEKEYS) && info.keyCount > 1;
    if (delta && info.keySize > MOTION_MAXKEYSIZE)
        return MOTION_DATA_KEYSIZE;
    uint32_t header = (uint32_t)MOTION_HEADERSIZE + (delta ? (uint32_t)info.keySize : 0);
    if ((uint32_t)info.firstKey < header || header > size)
        return MOTION_DATA_SHORT;
    if (delta) {
        for (int32_t k = 10; k <= info.keySize; k++) {
            if (data[35 + k] > 16)
                return MOTION_DATA_WIDTH;
        }
    }
    uint32_t at = (uint32_t)info.firstKey;
    for (int32_t n = 0; n < info.keyCount; n++) {
        uint32_t need = n > 0 && delta ? deltaKeyBytes(info) : wholeKeyBytes(info);
        if ((uint64_t)at + need > size)
            return MOTION_DATA_SHORT;
        uint32_t length = (uint32_t)u16(data + at);
        if (n + 1 < info.keyCount && length < need)
            return MOTION_DATA_KEYLENGTH;
        at += length;
    }
    return MOTION_DATA_OK;
}

const char *MOTION_dataErrorText(int32_t code)
{
    switch (code) {
    case MOTION_DATA_SHORT:
        return "header or key outside the data";
    case MOTION_DATA_NOKEYS:
        return "no keys";
    case MOTION_DATA_KEYSIZE:
        return "key size does not fit a key slot or the channel masks";
    case MOTION_DATA_CHANNELS:
        return "channel mask beyond the 20 bones";
    case MOTION_DATA_WIDTH:
        return "delta width over 16 bits";
    case MOTION_DATA_KEYLENGTH:
        return "key length 0 or shorter than its key";
    default:
        return "sound";
    }
}

void MOTION_readInfo(const uint8_t *data, uint32_t size, MotionInfo *info)
{
    info->data = data;
    info->size = size;
    info->firstKey = u16(data + 2);
    info->keyCount = u16(data + 6);
    info->eventA = i16(data + 8);
    info->eventB = i16(data + 10) - 2;
    info->contact = i16(data + 12);
    info->flags = (uint32_t)u16(data + 14);
    info->keySize = u16(data + 16);
    info->posMask = MEM_getle(data + 28, 4);
    info->rotMask = MEM_getle(data + 32, 4);
    info->shift = (info->flags & MOTION_HALFRATE) ? 10 : 9;
    // A key longer than a decode slot makes the motion its first key alone.
    if (info->keySize > MOTION_KEYWORDS && info->keyCount > 1)
        info->keyCount = 1;
    int32_t used = 9 + 3 * std::popcount(info->posMask) + 4 * std::popcount(info->rotMask);
    info->wordsUsed = used < info->keySize ? used : info->keySize;
}



uint32_t MOTION_keyOffset(const MotionInfo &info, int32_t n)
{
    if (n >= info.keyCount)
        n = info.keyCount - 1;
    uint32_t at = (uint32_t)info.firstKey;
    for (int32_t i = 0; i < n; i++)
        at += (uint32_t)u16(info.data + at);
    return at;
}

int32_t MOTION_keyWord(const MotionInfo &info, uint32_t offset, int32_t w)
{
    return i16(info.data + offset + 2 * w);
}

const uint8_t *MOTION_getKey(const MotionDirEntry *entry, int32_t n)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return nullptr;
    const MotionInfo &info = *found;
    return info.data + MOTION_keyOffset(info, n < 0 ? 0 : n);
}

int32_t MOTION_getLength(const MotionDirEntry *entry)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return 0;
    const MotionInfo &info = *found;
    return (info.keyCount - 1) << info.shift;
}

int32_t MOTION_getEventA(const MotionDirEntry *entry)
{
    const MotionInfo *info = MOTION_infoOf(entry);
    return info && info->eventA >= 0 ? info->eventA * 256 : -1;
}

int32_t MOTION_getEventB(const MotionDirEntry *entry)
{
    const MotionInfo *info = MOTION_infoOf(entry);
    return info && info->eventB >= 0 ? info->eventB * 256 : -1;
}

int32_t MOTION_getContact(const MotionDirEntry *entry)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return -1;
    const MotionInfo &info = *found;
    int32_t frame = info.contact >= 0 ? info.contact : info.eventA;
    return frame >= 0 ? frame * 256 : -1;
}

bool MOTION_isHalfRate(const MotionDirEntry *entry)
{
    const MotionInfo *info = MOTION_infoOf(entry);
    return info && (info->flags & MOTION_HALFRATE);
}

void MOTION_sampleRootTrack(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t out[3])
{
    sampleTrack(entry, time, mirror, 4, true, out);
}

void MOTION_sampleBodyTrack(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t out[3])
{
    sampleTrack(entry, time, mirror, 7, true, out);
}

int32_t MOTION_getKeyHeading(const MotionDirEntry *entry, int32_t time, int32_t mirror)
{
    MotionInfo info;
    uint32_t a, b;
    int32_t f;
    if (!keyPairAt(entry, time, &info, &a, &b, &f))
        return 0;
    int32_t h = MOTION_keyWord(info, a, 2);
    return mirror ? -h : h;
}

uint32_t MOTION_getKeyFlagsAt(const MotionDirEntry *entry, int32_t time)
{
    MotionInfo info;
    uint32_t a, b;
    int32_t f;
    if (!keyPairAt(entry, time, &info, &a, &b, &f))
        return 0;
    return (uint16_t)MOTION_keyWord(info, a, 1);
}

int32_t MOTION_findKeyWithFlags(const MotionDirEntry *entry, uint32_t mask, uint32_t value)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return 0;
    const MotionInfo &info = *found;
    uint32_t at = (uint32_t)info.firstKey;
    for (int32_t n = 0; n < info.keyCount; n++) {
        if (((uint16_t)MOTION_keyWord(info, at, 1) & mask) == value)
            return n;
        at += (uint32_t)u16(info.data + at);
    }
    return 0;
}

void MOTION_getScaledBodyPoint(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t scale,
                               int32_t out[3])
{
    constexpr int32_t kBase = 8 * MOTION_ONE;
    sampleTrack(entry, time, mirror, 7, false, out);
    out[0] = (int32_t)(((int64_t)out[0] * scale) >> 16);
    out[1] = (int32_t)(((int64_t)(out[1] - kBase) * scale) >> 16) + kBase;
    out[2] = (int32_t)(((int64_t)out[2] * scale) >> 16);
    if (out[1] < 0)
        out[1] = 0;
}

// Bit 0 and bits 9-10 stay; the left and right groups swap. No reader takes
// anything from bits 11-15 of a mirrored key (the renderer reads the hands,
// bits 3-8), and the mirrored word does not carry them.
uint32_t MOTION_mirrorKeyFlags(uint32_t flags)
{
    uint32_t kept = flags & 0x601u;
    uint32_t b1 = (flags >> 1) & 1, b2 = (flags >> 2) & 1;
    uint32_t low = (flags >> 3) & 7, high = (flags >> 6) & 7;
    return kept | (b1 << 2) | (b2 << 1) | (low << 6) | (high << 3);
}

int32_t MOTION_findPhaseMatch(const MotionDirEntry *entry, int32_t mirror, int32_t loop, int32_t a, int32_t b,
                              int32_t limit)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return 0;
    const MotionInfo &info = *found;
    int32_t count = loop ? info.keyCount - 1 : (info.keyCount < limit ? info.keyCount : limit);
    int32_t best = 0;
    int64_t bestCost = INT32_MAX;
    // Mirroring negates both phases of every pair; the cost is the same with
    // the pair sought negated instead (in 64 bits, so that negating cannot
    // wrap). Each pair's second phase is the next pair's first.
    int64_t pa = mirror ? -(int64_t)a : a, pb = mirror ? -(int64_t)b : b;
    uint32_t at = (uint32_t)info.firstKey;
    int64_t c = MOTION_keyWord(info, at, 3);
    for (int32_t i = 0; i < count; i++) {
        uint32_t next = i + 1 < info.keyCount ? at + (uint32_t)u16(info.data + at) : at;
        int64_t d = MOTION_keyWord(info, next, 3);
        int64_t cost = std::llabs(d - pb) + std::llabs((d - c) - (pb - pa));
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
        at = next;
        c = d;
    }
    return best << info.shift;
}
