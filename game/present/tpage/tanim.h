// Texture animation: tracks of keys that switch a model texture from slot to
// slot over time, grouped into named animations. The block file (".txb",
// little-endian, offsets from its start):
//   words 0-2 unused; 3 target count, 4 targets (28 bytes each); 5 key
//   count, 6 keys (8 bytes); 7 track count, 8 tracks (24 bytes); 9
//   animation count, 10 animations (100 bytes); 11 unused; 12 name table
//   (16-byte slot names, running to the block's end).
//   target: texture name (16), value f32, slot s16, value changed u16,
//     slot changed u16
//   key: name index s16 (the slot number once read), 2 unused, value f32
//   track: target offset u32, first key offset u32, key count u16, start
//     time s16, repeat count u16, speed s16 (1/256 key per time unit),
//     flags u16 (1 back and forth, 2 start at the last key and play
//     backward), repeats left u16, position s32 (8.8 key number)
//   animation: name (16), track count u32, tracks offset u32 (its tracks
//     consecutive, by start time), time s32, next track, active count,
//     16 active tracks (all rebuilt at run time)
// TANIM_relocate reads a block into a native TanimBlock; the bytes stay as
// they are.
#pragma once

#include <cstdint>
#include <vector>

struct RenderInstance;

constexpr int32_t TANIM_ACTIVE = 16;
constexpr int32_t TANIM_NAMESIZE = 16;

constexpr uint16_t TANIM_BOUNCE = 0x1;
constexpr uint16_t TANIM_BACKWARD = 0x2;

struct TanimTarget {
    char name[TANIM_NAMESIZE + 1]; // the texture-name prefix bound
    float value;
    int16_t slot;
    uint16_t valueChanged;
    uint16_t slotChanged;
};

struct TanimKey {
    int16_t slot; // TPAGE_findSlot of its name: -1 when none
    float value;
};

struct TanimTrack {
    int32_t target;   // index into the block's targets
    int32_t firstKey; // index into the block's keys
    uint16_t keyCount;
    int16_t startTime;
    uint16_t repeatCount;
    int16_t speed;
    uint16_t flags;
    uint16_t repeatsLeft;
    int32_t position;
};

struct TanimBlock;

struct TanimAnimation {
    TanimBlock *block; // the block holding its tracks
    char name[TANIM_NAMESIZE + 1];
    int32_t firstTrack;
    int32_t trackCount;
    int32_t time;
    int32_t next;     // the next track to start, -1 when all have started
    int32_t activeCount;
    int32_t active[TANIM_ACTIVE];
};

struct TanimBlock {
    std::vector<TanimTarget> targets;
    std::vector<TanimKey> keys;
    std::vector<TanimTrack> tracks;
    std::vector<TanimAnimation> animations;
};

// The block of size bytes, checked and read; null (with the reason on "3d")
// when it is damaged: too short, a table or record outside it, a track
// without keys, a name index past the name table, or a target offset that
// is not a target's. Key names become slot numbers of the texture pages
// loaded now. Freed with TANIM_free.
TanimBlock *TANIM_relocate(const void *block, uint32_t size);
void TANIM_free(TanimBlock *block);
// The animation of the name, reset to its start; null when none.
TanimAnimation *TANIM_find(TanimBlock *block, const char *name);
// Advances it by the elapsed time; 1 when it has finished (and for null).
int32_t TANIM_update(TanimAnimation *animation, int32_t elapsed);
// Rebinds every target whose slot changed, on instances in view only.
void TANIM_apply(RenderInstance *instance, TanimBlock *block);
void TANIM_applyMany(RenderInstance **instances, int32_t count, TanimBlock *block);
