// The locomotion table: which animation id fits an actor's gait mode, speed
// bucket and direction column.
#pragma once

#include <cstdint>

constexpr int32_t ANIM_LOCO_MODES = 8;
constexpr int32_t ANIM_LOCO_BUCKETS = 16;

// The id of mode 0..7 (out-of-range modes read mode 0), bucket 1..16
// (clamped) and column 0 standing, 1 forward, 2 backward, 3 and 4 the sides.
int32_t ANIM_locomotionId(int32_t mode, int32_t bucket, int32_t column);
// The same by walking the mode's cells, as the table behind it was built
// (for the test that compares the two).
int32_t ANIM_locomotionIdByWalk(int32_t mode, int32_t bucket, int32_t column);

// The speed bucket of a 16.16 speed: half a unit per tick each, rounded, at
// least 1 when moving, at most 16.
int32_t ANIM_speedBucket(int32_t speed);
