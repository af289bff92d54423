// The motion module's control block: the pool of motion states with its free
// list, the installed motion directory and its name hash, the binding of
// motion archives held in memory, the motion clock and the reference pose.
#pragma once

#include "game/motion/motion_state.h"

#include <cstddef>
#include <cstdint>

// Soft failures of the set-up calls (negative results).
constexpr int32_t MOTION_ENOPOOL = -1;      // no pool created
constexpr int32_t MOTION_EDIRECTORY = -2;   // the directory is not terminated inside the bytes given
constexpr int32_t MOTION_ETOOMANY = -3;     // more names than the hash has slots less one
constexpr int32_t MOTION_ENOTBIGF = -4;     // not a sound "BIGF" archive
constexpr int32_t MOTION_EDAMAGED = -5;     // an entry's motion data is damaged
constexpr int32_t MOTION_ENOMEMORY = -6;

// The control block; one is current and every call uses it.
struct MotionManager;

// Pool and set-up. MOTION_createPool allocates "MOSTATES" (count states),
// the name hash for 4000 names ("MOHASH") and the directory's side table
// ("MODATA"), then resets the pool; nothing happens when a pool exists.
// Returns 0, or MOTION_ENOMEMORY. The small variant sizes the hash for 20 names.
int32_t MOTION_createPool(int32_t count, int32_t heapflags);
int32_t MOTION_createSmallPool(int32_t count, int32_t heapflags);
void MOTION_freePool();
void MOTION_resetPool();
int32_t MOTION_getStateCount();
int32_t MOTION_getFreeCount();
MotionState *MOTION_getPoolState(int32_t index);

// Installs a directory of 24-byte entries ending with an entry whose first
// name byte is 0, inside size bytes: numbers the entries, sets their handles
// to -1 and hashes their names. Returns the entry count, or MOTION_EDIRECTORY
// (no terminator inside size), MOTION_ETOOMANY (count not below the hash's
// slots) or MOTION_ENOPOOL; a refused directory leaves none installed.
int32_t MOTION_setDirectory(void *directory, size_t size);
int32_t MOTION_getDirCount();
const MotionDirEntry *MOTION_findByName(const char *name);
const MotionDirEntry *MOTION_getDirEntry(int32_t index); // null outside the directory
void MOTION_markAllMissing();

// Entry fields.
const char *MOTION_entryName(const MotionDirEntry *entry, char out[MOTION_NAMECHARS + 1]);
// Inline: the replay packs the entries of 25 chains a tick.
inline int32_t MOTION_entryIndex(const MotionDirEntry *entry)
{
    return (int32_t)(entry->bytes[10] | entry->bytes[11] << 8);
}
uint32_t MOTION_entryFlags(const MotionDirEntry *entry);
int32_t MOTION_entryHandle(const MotionDirEntry *entry);
// The bound motion data and its size (null, 0 when none).
const uint8_t *MOTION_entryData(const MotionDirEntry *entry);
uint32_t MOTION_entrySize(const MotionDirEntry *entry);

// Archives. MOTION_bindArchive checks the "BIGF" archive first: a damaged one
// is refused whole (nothing bound, a negative code, a message on the "alert"
// channel). Otherwise each entry of the directory whose data is missing is
// bound to the archive's data of that name, once that data passes
// MOTION_checkData; a damaged motion stays missing (with a message) and the
// rest bind. The result is the number bound. Unbinding marks missing every
// entry whose data lies in [start, end), keeping the addresses.
int32_t MOTION_bindArchive(const void *archive, size_t size);
// Binds one entry of the installed directory to a motion held in memory on
// its own, checked as an archive's are: 1, MOTION_EDAMAGED (the entry left
// as it was, with a message), or MOTION_EDIRECTORY for an entry of no
// installed directory or no data.
int32_t MOTION_bindEntry(const MotionDirEntry *entry, const void *data, size_t size);
void MOTION_unbindArchive(const void *start, const void *end);
const char *MOTION_errorText(int32_t code);

int32_t MOTION_getMissingCount();
// Whether an entry's motion is bound and present; read in place and inline
// because every request and table query asks.
inline int32_t MOTION_isAvailable(const MotionDirEntry *entry)
{
    if (!entry)
        return 0;
    const uint8_t *b = entry->bytes;
    uint32_t flags = (uint32_t)b[12] | (uint32_t)b[13] << 8;
    uint32_t handle = (uint32_t)b[16] | (uint32_t)b[17] << 8 | (uint32_t)b[18] << 16 | (uint32_t)b[19] << 24;
    return !(flags & MOTION_ENTRY_MISSING) && handle != 0xFFFFFFFFu ? 1 : 0;
}
void MOTION_acquire(const MotionDirEntry *entry);
void MOTION_release(const MotionDirEntry *entry);

// Clock and switches.
void MOTION_setClock(int32_t time);
void MOTION_advanceClock(int32_t step);
// The current manager's clock; inline because every state asks for it every
// step.
extern const int32_t *const *const MOTION_clockAt;
inline int32_t MOTION_getClock()
{
    return **MOTION_clockAt;
}
void MOTION_setBlendEnabled(int32_t on);
int32_t MOTION_getBlendEnabled();
void MOTION_setChainRootSwitch(int32_t on);
int32_t MOTION_getChainRootSwitch();
int32_t MOTION_getFlagA();
// The option word the front-end preview sets (flag A).
void MOTION_setOption(int32_t value);

// Finds "AAAAAA", decodes its key 0 into the reference pose and into out (when
// given); 0 when the motion is not available.
int32_t MOTION_bindDefaultPose(PoseBuffer *out);
const PoseBuffer *MOTION_getReferencePose();

const char *MOTION_getVersion();
MotionManager *MOTION_setCurrent(MotionManager *manager);

// States (the chain code's building blocks).
MotionState *MOTION_takeState();
void MOTION_insertBefore(MotionState *state, MotionState *head);
MotionState *MOTION_releaseState(MotionState *state);
// Gives a state a new motion (or none), keeping the missing count.
void MOTION_setStateEntry(MotionState *state, const MotionDirEntry *entry);
// The table of decoded keys of a bound entry (motion_keys.h) and, through
// info, its header; null when the entry has no data.
struct DecodedClip;
struct MotionInfo;
DecodedClip *MOTION_decodedClipOf(const MotionDirEntry *entry, const MotionInfo **info);
