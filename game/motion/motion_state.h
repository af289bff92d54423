// The records the motion modules hand between each other and their callers:
// the directory entry, the pose buffer, the playing state of a
// motion and the request that starts one.
#pragma once

#include <cstdint>

struct DecodedClip;
struct MotionInfo;

// Motion time: 512 units per frame of a motion (1024 for a half-rate motion),
// 256 per simulation tick. Weights and rates are 16.16.
constexpr int32_t MOTION_ONE = 65536;
constexpr int32_t MOTION_BONES = 20;
constexpr int32_t MOTION_KEYWORDS = 256; // 16-bit words of one decoded-key slot (512 bytes)
constexpr int32_t MOTION_NAMECHARS = 9;  // characters of a name that count

// One entry of a motion directory: 24 bytes inside the loaded file that holds
// the directory, little-endian:
//   0  10 bytes  name, NUL-terminated (at most 9 characters compared)
//   10 u16       index of the entry (written when the directory is installed)
//   12 u16       flags; bit 15 = motion data missing
//   16 i32       resource handle: -1 none, 0 bound from an archive in memory
//   20 4 bytes   kept for the file; the data address lives in the module's
//                side table (an address does not fit 32 bits here)
// Read and written through the accessors of motion.h only.
struct MotionDirEntry {
    uint8_t bytes[24];
};
constexpr int32_t MOTION_DIRENTRYSIZE = 24;
constexpr uint16_t MOTION_ENTRY_MISSING = 0x8000;

// 20 bones x 8 words: position x, y, z (16.16, relative to the parent bone in
// its frame; bone 0 relative to the root), a spare word, rotation x, y, z, w
// (a unit quaternion in 16.16).
struct PoseBuffer {
    int32_t bone[MOTION_BONES][8];
};

struct MotionState;
// Called with the state at events, loops, ends and periodically; returns the
// state that becomes the chain's head.
using MotionCallback = MotionState *(*)(MotionState *state);

// State flag bits.
constexpr uint32_t MOTION_MIRRORED = 1u << 0;
constexpr uint32_t MOTION_FADING = 1u << 1;      // cross-fade running
constexpr uint32_t MOTION_LOOP = 1u << 2;
constexpr uint32_t MOTION_ENDED = 1u << 4;
constexpr uint32_t MOTION_HASOLDER = 1u << 5;    // an older state is being faded out
constexpr uint32_t MOTION_SUPERSEDED = 1u << 6;  // a newer state fades in over it
constexpr uint32_t MOTION_RISING = 1u << 7;      // weight rising
constexpr uint32_t MOTION_FROZEN = 1u << 8;      // time frozen
constexpr uint32_t MOTION_PLAYOUT = 1u << 11;    // keep playing a faded-out state past its end
constexpr uint32_t MOTION_NOSNAP = 1u << 13;     // do not snap the time to event frames in callbacks
constexpr uint32_t MOTION_EVENTA = 1u << 14;
constexpr uint32_t MOTION_EVENTB = 1u << 15;
constexpr uint32_t MOTION_INWINDOW = 1u << 16;   // between event A and event B
constexpr uint32_t MOTION_LOOPED = 1u << 17;
constexpr uint32_t MOTION_BHANDLED = 1u << 18;
constexpr uint32_t MOTION_PERIODIC = 1u << 19;
constexpr uint32_t MOTION_LIVE = 1u << 31;

// Cache flag bits.
constexpr uint32_t MOTION_CACHE_ROOT = 1u << 0;
constexpr uint32_t MOTION_CACHE_BODY = 1u << 1;
constexpr uint32_t MOTION_CACHE_HEADING = 1u << 2;
constexpr uint32_t MOTION_CACHE_KEYS = 1u << 3;

// The playing state of one motion; states of one actor form a chain (head =
// newest; older = the state it cross-fades from).
struct MotionState {
    MotionState *newer;
    MotionState *older; // also the free-list link
    int32_t headYaw, headPitch;
    int32_t unused[2];
    uint32_t cacheFlags;
    uint32_t userWord;
    uint32_t flags;
    int32_t savedTime;
    int32_t time;
    int32_t keyIndex; // index of the fetched key pair, -1 none
    int32_t fraction; // 16-bit fraction between the fetched keys
    int32_t lastUpdate;
    int32_t spare;
    int32_t length;
    int32_t eventTime;
    int32_t periodic;
    int32_t weight;
    int32_t weightRate;
    int32_t rate;
    int32_t heading;
    int32_t cosH, sinH; // of the negated heading
    int32_t spare2;
    int32_t keyHeading;
    int32_t bodyPos[3];
    int32_t rootOffset[3];
    int32_t prevRoot[3];
    int32_t curRoot[3];
    const MotionDirEntry *entry;
    uint32_t animId;
    void *owner;
    MotionCallback callback;
    const int16_t *keys[2]; // in the entry's table of decoded keys
    // The entry's header and decoded keys as looked up at binding count
    // clipStamp (0: never), and the time the key pair and fraction were
    // fetched for: every tick asks for them several times over.
    const MotionDirEntry *clipEntry;
    const MotionInfo *clipInfo;
    DecodedClip *clipKeys;
    uint32_t clipStamp;
    int32_t keyTime;
    int32_t clipEventA, clipEventB; // the header's events in time units, -1 none
    // A root sample owed since MOTION_setRootOffset: the key pair, fraction
    // and mirroring it is taken at when curRoot, prevRoot or rootOffset[1]
    // are next read (rootDue 0: none owed). The root is settled every step
    // and mostly overwritten unread by the next step's.
    const int16_t *dueKeys[2];
    int32_t dueFraction;
    uint32_t rootDue;
    // The key pair owed since a fade's advance moved this older state's time
    // (0: none owed): it is fetched when it is read, when the state becomes
    // the head, or before any binding changes.
    uint32_t keysOwed;
};

// What starts a motion on a chain.
struct MotionRequest {
    const MotionDirEntry *entry;
    uint32_t userWord;
    uint32_t flags;
    int32_t startTime;
    uint32_t animId;
    void *owner;
    MotionCallback callback;
    int32_t heading;
    int32_t rootOffset[3];
};
