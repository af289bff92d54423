// The replay module's state and the byte order of its records, shared by the
// files of the module (buffer, capture, codec, playback, readers, copies).
#pragma once

#include "game/present/replay.h"

#include <bit>
#include <cstdint>
#include <cstring>

constexpr int32_t REPLAY_SLOTS = 4 * REPLAY_SNAPSHOT;
constexpr int32_t REPLAY_WORDS = 896; // the delta covers the first 1792 bytes
constexpr int32_t REPLAY_CODEBYTES = 224;
constexpr int32_t REPLAY_WRITESLACK = REPLAY_RECORDMAX + 4;
constexpr int32_t REPLAY_BLOCKHEAD = 4 + REPLAY_SNAPSHOT;
constexpr int32_t REPLAY_AWAY = 0x7D000010;
constexpr int32_t REPLAY_AWAYLIMIT = 0x7D000000;

constexpr uint32_t REPLAYFLAG_CUTNEXT = 1u << 0;
constexpr uint32_t REPLAYFLAG_CUTPASSED = 1u << 1;
constexpr uint32_t REPLAYFLAG_TARGET = 1u << 6;

struct ReplayState {
    uint32_t flags;
    int32_t target[3];
    int32_t targetObject;
    uint32_t frameClock;
    int32_t marks[4];
    int32_t newestFrame;
    int32_t playFrames, position;
    uint32_t liveSelector;
    int32_t owner;
    uint32_t ringSize, totalCaptures;
    int32_t fraction;
    int32_t stepped;
    uint32_t playing, paused, owned;
    // The ring is addressed by byte offsets into the buffer; a playback's
    // records by offsets from their base (the ring's buffer or a block).
    int32_t ringStart, writeLimit, ringEnd;
    int32_t indexAt, indexEntries;
    int32_t write, oldest;
    const uint8_t *recordBase;
    uint8_t *base;
    uint8_t *slots[4];
    uint8_t *current, *newest, *previous, *partner;
    ReplayExtraCallback extra;
};

ReplayState *REPLAY_state();
// The frame index of the running playback: record i's offset from recordBase.
int32_t *REPLAY_index();

// Fills a zeroed snapshot from the live match (the tick is the frame's own).
void REPLAY_captureMatch(uint8_t *snapshot);
// Tests and tools replace the match as the source of frames.
using ReplayCaptureSource = void (*)(uint8_t *snapshot);
void REPLAY_setCaptureSource(ReplayCaptureSource source);

// The delta codec over the first 1792 bytes: the record's length. Only the
// record's bytes of out are written.
int32_t REPLAY_encode(const uint8_t *older, const uint8_t *newer, uint8_t *out);
// The encoder's three builds, the same bytes: the baseline's, one with the
// byte shuffle and one with the shuffle on two groups at once; REPLAY_encode
// takes the widest the processor has.
int32_t REPLAY_encodeSse2(const uint8_t *older, const uint8_t *newer, uint8_t *out);
int32_t REPLAY_encodeSsse3(const uint8_t *older, const uint8_t *newer, uint8_t *out);
int32_t REPLAY_encodeAvx2(const uint8_t *older, const uint8_t *newer, uint8_t *out);
int32_t REPLAY_canShuffle();
int32_t REPLAY_canShuffleWide();
// A record's length, read big-endian; 0 when it is not 226..2018 or its codes
// do not account for exactly its bytes.
int32_t REPLAY_recordLength(const uint8_t *record, int32_t available);
void REPLAY_applyForward(const uint8_t *record, uint8_t *snapshot);
void REPLAY_applyBackward(const uint8_t *record, uint8_t *snapshot);

int32_t REPLAY_isCut(const uint8_t *snapshot);
// The camera target follows the shown frame.
void REPLAY_updateTarget();
void REPLAY_raise(uint32_t id);

inline int32_t REPLAY_rd32(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// On a little-endian host the word is copied whole: written byte by byte,
// g++ assembled the capture's words in registers a byte at a time, and the
// capture runs for 25 actors every tick.
inline void REPLAY_wr32(uint8_t *p, int32_t v)
{
    uint32_t u = (uint32_t)v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &u, 4);
    } else {
        p[0] = (uint8_t)u;
        p[1] = (uint8_t)(u >> 8);
        p[2] = (uint8_t)(u >> 16);
        p[3] = (uint8_t)(u >> 24);
    }
}

inline uint32_t REPLAY_rd16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

inline void REPLAY_wr16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// Rounded 16.16 product, as the interpolations take it.
inline int32_t REPLAY_lerp(int32_t a, int32_t b, int32_t fraction)
{
    int64_t d = (int64_t)(uint32_t)b - (int64_t)(uint32_t)a;
    d = (int64_t)(int32_t)(uint32_t)d;
    return (int32_t)((uint32_t)a + (uint32_t)(int32_t)((d * fraction + 0x8000) >> 16));
}
