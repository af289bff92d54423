// The Animate table: turns the match's animation ids into motions. 525 fixed
// entries from "aiseqs.tbi" plus up to 99 dynamic sets registered by scripted
// scenes; the match's motion set-up (pool, directory, archive slots, default
// pose); and the queries on an animation's frames, displacement and headings.
// Frames here are 256-unit frames of motion time (one simulation tick each).
#pragma once

#include "game/motion/animtable.h"

#include <cstddef>
#include <cstdint>

struct BoneMatrix;
struct MotionDirEntry;
struct PoseBuffer;

constexpr int32_t ANIM_DYNAMIC_SETS = 99;
constexpr int32_t ANIM_DYNAMIC_PER_SET = 128;
constexpr int32_t ANIM_MOTION_STATES = 69;
// The id played for every request while no table is installed.
constexpr int32_t ANIM_NO_TABLE_ID = 6;

// Frame codes of the queries; any other value n is frame n.
constexpr int32_t ANIM_FRAME_EVENT_A = -100;
constexpr int32_t ANIM_FRAME_EVENT_B = -99;
constexpr int32_t ANIM_FRAME_CONTACT = -98; // event A when the motion has none
constexpr int32_t ANIM_FRAME_END = -97;

// Set-up results.
constexpr int32_t ANIMATE_OK = 1;
constexpr int32_t ANIMATE_EBADTABLE = -1; // the file's layout is refused
constexpr int32_t ANIMATE_EPOOL = -2;     // no motion pool or directory

// A scripted scene's animation: resolved by name at registration.
struct DynamicAnimRecord {
    const MotionDirEntry *entry;
    uint32_t flags; // ANIM_ENTRY_MIRRORED
    char name[12];
};

// Discards any earlier set-up, installs the table file (its bytes must live
// until Animate_shutdown), creates the pool of 69 motion states, installs the
// directory, binds archive 1 (and 2 when given), computes blend limits and
// heading offsets. Refused with nothing installed and a message on the
// "alert" channel: a table whose layout ANIMTBL_read refuses.
int32_t Animate_setupMatch(const void *archive1, size_t size1, const void *archive2, size_t size2,
                           uint8_t *tableFile, size_t tableSize, int32_t heapflags);
void Animate_shutdown();
// Installs the table: 1, or 0 with a reason (an installed file prints
// "Animate_initTables called twice" and stays as it was).
int32_t Animate_initTables(uint8_t *tableFile, size_t tableSize);
int32_t Animate_isInstalled();

// The index to play for id: 6 without a table; id when it is always playable
// or its motion is resident; else the entry's fallback id, as it stands (it
// may be missing too: it then plays as a missing motion). Ids outside 0..524
// are misuse (id 1 stands in).
int32_t Animate_getIndex(int32_t id);
// The entry of a table index (null without a table or outside 0..524).
const AnimTableEntry *Animate_getEntry(int32_t index);
// The entry actors playing a dynamic animation carry (entry 1).
const AnimTableEntry *Animate_getDynamicEntry();
// The default pose, handed to every actor as its pose work buffer.
PoseBuffer *Animate_getDefaultPose();

// A scene's set of n records (at most 128; the scene keeps them until it
// removes the set): each record's motion is found by its name; returns the
// set's base id (525 + set x 128), -1 when every set is in use.
int32_t Animate_addDynamic(DynamicAnimRecord *records, int32_t n);
// 1 when baseId named a registered set, now removed.
int32_t Animate_removeDynamic(int32_t baseId);
// The record of a dynamic id (525 and up), null when its set or its place in
// the set is empty.
const DynamicAnimRecord *Animate_getDynamic(int32_t id);

int32_t Animate_isIdle();
int32_t Animate_flushLoads();

// Frames from code "from" to code "to", with the displacement's integer
// distance and heading (tracks: 0 root, 1 body); -1 when a code is invalid.
int32_t Animate_getRange(int32_t id, int32_t from, int32_t to, int32_t fromTrack, int32_t toTrack,
                         int32_t *distance, int32_t *heading);
int32_t Animate_getHeadingAt(int32_t id, int32_t code);
int32_t Animate_getHeightAt(int32_t id, int32_t code, int32_t clamp);
int32_t Animate_getLength(int32_t id);
int32_t Animate_getFirstFrame(int32_t index);
int32_t Animate_getLastFrame(int32_t index);
int32_t Animate_getContactFrame(int32_t index);
int32_t Animate_getSpeed(int32_t id);
int32_t Animate_samplePoseMatrices(int32_t id, int32_t code, BoneMatrix *matrices);

// Motion time of a frame code for the motion of an entry, negative when the
// motion has no such event.
int32_t Animate_codeTime(const MotionDirEntry *motion, int32_t code);
