// The motion name hash: slots of directory indices (0xFFFF empty), a size of
// a power of two, a probe sequence that visits every slot, and letter case
// ignored.
#pragma once

#include <cstdint>

constexpr uint16_t MOTION_HASHEMPTY = 0xFFFF;

struct MotionHashShape {
    uint32_t slots; // 2^k
    uint32_t probe; // the probe constant of k
};

// The least power of two not below count (1 for counts up to 1) and its probe constant.
MotionHashShape MOTION_hashShape(int32_t count);
uint32_t MOTION_hashName(const char *name, uint32_t slots);
uint32_t MOTION_nextProbe(uint32_t slot, MotionHashShape shape);
// Equal over at most 9 characters, stopping at a NUL, letter case ignored.
bool MOTION_sameName(const char *a, const char *b);
