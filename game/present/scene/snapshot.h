// The render pose snapshot: after every simulation step the poses, pose
// results and positions of the 25 people, the ball and the camera's view go
// into one of two buffers; the renderer reads the two latest and blends them
// by the fraction of a step that has passed.
#pragma once

#include "game/motion/motion_state.h"

#include <cstdint>

constexpr int32_t SNAPSHOT_PERSONS = 25;

// The camera's nine view words.
struct SnapshotCamera {
    uint16_t pitch, heading;
    int32_t fov;
    int32_t position[3];
    int32_t look[3];
    int32_t extra;
};

struct SnapshotBuffer {
    uint32_t cut;
    PoseBuffer poses[SNAPSHOT_PERSONS];
    uint32_t poseResults[SNAPSHOT_PERSONS];
    int32_t positions[SNAPSHOT_PERSONS][3]; // 16.16
    int32_t ball[3];
    SnapshotCamera camera;
    uint32_t ballRotation; // roll (18 bits) << 12 | heading (10 bits)
};

struct RenderPoseSnapshot {
    SnapshotBuffer buffers[2];
    int32_t writeIndex; // 0..1
    int32_t count;      // 0..2
};

// One person as the writer takes him: position, motion and live pose block
// (none: a still person at the position).
struct SnapshotPerson {
    int32_t position[3];
    MotionState *motion;
    PoseBuffer *block;
};
// Person code 0..24 (22 the referee, 23 and 24 the assistants).
using SnapshotPersonSource = void (*)(int32_t code, SnapshotPerson *out);
// Null puts back the live match's people.
void WORLD_setSnapshotSource(SnapshotPersonSource source);
RenderPoseSnapshot *WORLD_poseSnapshot();

void WORLD_initPoseSnapshot();
void WORLD_writePoseSnapshot();
// Both buffers take the camera's present view and are marked cut.
void WORLD_cutPoseSnapshot();
int32_t WORLD_getSnapshotCount();
// Heading and pitch blend the short way round; t is 16.16.
void WORLD_readSnapshotCamera(int32_t position[3], int32_t *heading, int32_t *pitch, int32_t *fov, int32_t *extra,
                              int32_t lag, int32_t t);
void WORLD_readSnapshotPositions(int32_t home[11][3], int32_t away[11][3], int32_t assistants[2][3],
                                 int32_t referee[3], int32_t ball[3], uint32_t *rotation, int32_t lag, int32_t t);
// The person's pose blended into out (a block of the caller's: the live one
// is only read); the older buffer's pose result.
uint32_t WORLD_readSnapshotPose(int32_t code, PoseBuffer *out, int32_t lag, int32_t t);
