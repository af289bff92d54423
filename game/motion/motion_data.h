// The motion data format: a little-endian header and a run of keys, and the
// queries that read it directly (keys, length, the root and body tracks, the
// key heading, key flags and phase matching).
//
// Header (bytes not listed are not read):
//   2  u16  byte offset of the first key
//   6  u16  key count
//   8  i16  event A frame (negative: none)
//   10 i16  event B frame + 2
//   12 i16  contact frame (negative: event A)
//   14 u16  flags: bit 0 half-rate; bit 15 keys stored whole
//   16 u16  key size: 16-bit words of a key after its length word
//   28 u32  position channel mask (3 words a channel)
//   32 u32  rotation channel mask (4 words a channel)
//   35+k u8 bit width (0..16) of the delta of key word k, k = 10 .. key size
// Key words: 0 length in bytes, 1 key flags, 2 heading, 3 phase, 4-6 root
// track, 7-9 body track (1/32 units), then the positions of the position
// channels and the rotations (1/16384) of the rotation channels, each in
// channel order. The first key is stored whole; unless flag bit 15 is set,
// later keys hold words 0-9 whole and then a bit stream of deltas.
#pragma once

#include "game/motion/motion_state.h"

#include <cstddef>
#include <cstdint>

constexpr uint16_t MOTION_HALFRATE = 0x0001;
constexpr uint16_t MOTION_WHOLEKEYS = 0x8000;
constexpr int32_t MOTION_HEADERSIZE = 36;
constexpr int32_t MOTION_MAXKEYSIZE = MOTION_KEYWORDS - 1; // a delta-decoded key must fit its slot

// MOTION_checkData results.
constexpr int32_t MOTION_DATA_OK = 0;
constexpr int32_t MOTION_DATA_SHORT = -1;     // header or a key outside the data
constexpr int32_t MOTION_DATA_NOKEYS = -2;    // key count 0
constexpr int32_t MOTION_DATA_KEYSIZE = -3;   // key size too large for a slot, or too small for the masks
constexpr int32_t MOTION_DATA_CHANNELS = -4;  // a mask names a channel past bone 19
constexpr int32_t MOTION_DATA_WIDTH = -5;     // a delta width over 16
constexpr int32_t MOTION_DATA_KEYLENGTH = -6; // a key length of 0 or too short for the key

// A little-endian 16-bit word of motion data, inline for the decoding loops.
inline uint16_t MOTION_word(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// The parsed header of a motion (filled once the data passed MOTION_checkData).
struct MotionInfo {
    const uint8_t *data;
    uint32_t size;
    int32_t firstKey;
    int32_t keyCount;
    int32_t eventA, eventB, contact; // frames of 256 units; eventB already less 2
    uint32_t flags;
    int32_t keySize;
    int32_t wordsUsed; // the last key word a pose reads (at most the key size)
    uint32_t posMask, rotMask;
    int32_t shift; // 9, or 10 for half-rate
};

// 0 when the data can be sampled safely, else a MOTION_DATA_ code.
int32_t MOTION_checkData(const uint8_t *data, size_t size);
const char *MOTION_dataErrorText(int32_t code);
// Reads the header of checked data.
void MOTION_readInfo(const uint8_t *data, uint32_t size, MotionInfo *info);
// The info of a bound entry; false when the entry has no data.
bool MOTION_entryInfo(const MotionDirEntry *entry, MotionInfo *info);
// The same in place, for the per-tick readers; null when the entry has no data.
const MotionInfo *MOTION_infoOf(const MotionDirEntry *entry);
// A count that changes whenever any entry's data binding may have changed
// (binding, unbinding, a new directory or pool, another manager): a cache of
// answers derived from clip data is valid while it holds. Owned by the motion
// module; inline because every state asks for it several times a tick.
extern const uint32_t *const MOTION_bindingCounter;
inline uint32_t MOTION_getBindingCount()
{
    return *MOTION_bindingCounter;
}

// Byte offset of key n (clamped to the key range) from the start of the data.
uint32_t MOTION_keyOffset(const MotionInfo &info, int32_t n);
// Word w of the stored key at offset.
int32_t MOTION_keyWord(const MotionInfo &info, uint32_t offset, int32_t w);
// Key words a and b taken to 16.16 by scale and mixed by the 16-bit fraction
// f: the one interpolation of stored words, tracks and bones alike; inline
// for the pose loops.
inline int32_t MOTION_lerpWord(int32_t a, int32_t b, int32_t scale, int32_t f)
{
    return a * scale + (int32_t)(((int64_t)(b - a) * scale * f) >> 16);
}
// Key index and 16-bit fraction of a time.
inline void MOTION_timeToKey(const MotionInfo &info, int32_t time, int32_t *key, int32_t *fraction)
{
    if (time < 0)
        time = 0;
    *key = time >> info.shift;
    *fraction = ((time >> (info.shift - 8)) * 256) & 0xFFFF;
    if (*key >= info.keyCount - 1) {
        *key = info.keyCount - 1;
        *fraction = 0;
    }
}

const uint8_t *MOTION_getKey(const MotionDirEntry *entry, int32_t n);
int32_t MOTION_getLength(const MotionDirEntry *entry);
int32_t MOTION_getEventA(const MotionDirEntry *entry); // time units, negative none
int32_t MOTION_getEventB(const MotionDirEntry *entry);
int32_t MOTION_getContact(const MotionDirEntry *entry); // event A when none of its own
bool MOTION_isHalfRate(const MotionDirEntry *entry);
void MOTION_sampleRootTrack(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t out[3]);
void MOTION_sampleBodyTrack(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t out[3]);
int32_t MOTION_getKeyHeading(const MotionDirEntry *entry, int32_t time, int32_t mirror);
uint32_t MOTION_getKeyFlagsAt(const MotionDirEntry *entry, int32_t time);
int32_t MOTION_findKeyWithFlags(const MotionDirEntry *entry, uint32_t mask, uint32_t value);
void MOTION_getScaledBodyPoint(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t scale,
                               int32_t out[3]);
// The key flags of the mirrored pose: bit 1 and bit 2 exchanged, bits 3-5 and
// bits 6-8 exchanged, bit 0 and bits 9-10 kept; no other bit is carried.
uint32_t MOTION_mirrorKeyFlags(uint32_t flags);

// Phase matching: the start time of the key pair whose phase words best
// continue the phase pair (a, b); limit bounds the keys examined of a motion
// that does not loop.
int32_t MOTION_findPhaseMatch(const MotionDirEntry *entry, int32_t mirror, int32_t loop, int32_t a, int32_t b,
                              int32_t limit);
