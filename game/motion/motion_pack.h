// The 7-word packed form of a playing chain (at most three motions), kept by
// replays, and the rebuilding of a pose from it.
//   word 2i   bits 0-11 directory index, 12-23 time >> 6, 24-31 weight >> 10
//   word 2i+1 bit 0 mirrored, bits 1-14 heading; word 1 bits 15-30 key flags
//   word 6    bits 0-3 count, 4-17 sum of head yaw x weight, 18-31 of pitch
#pragma once

#include "game/motion/motion_state.h"

#include <cstdint>

constexpr int32_t MOTION_PACKWORDS = 7;

// One record per packed motion for display.
struct MotionPackedInfo {
    MotionDirEntry entry; // a copy of the directory entry
    int32_t percent;      // weight in whole percent
    int32_t time;         // the time field halved
};

void MOTION_packState(uint32_t out[MOTION_PACKWORDS], const MotionState *head);
// Rebuilds the pose; motion i uses the key cache of pool state 2 x slot + i
// (slot clamped to 0..22). Returns the stored key flags.
uint32_t MOTION_poseFromPacked(const uint32_t words[MOTION_PACKWORDS], PoseBuffer *pose, int32_t slot);
uint32_t MOTION_poseFromPackedPair(const uint32_t a[MOTION_PACKWORDS], const uint32_t b[MOTION_PACKWORDS],
                                   int32_t factor, PoseBuffer *pose, int32_t slot);
int32_t MOTION_describePacked(const uint32_t words[MOTION_PACKWORDS], MotionPackedInfo out[3]);
