// Poses: decoding a key pair into the 20-bone pose (mirroring, heading turn),
// blending and renormalising poses, bone matrices, skeleton scaling, head and
// leg twists and the renderer's pose convention.
#pragma once

#include "game/motion/motion_state.h"

#include <cstdint>

// Bone parents (-1 for the root) and the bone that channel c goes to when mirrored.
extern const int8_t MOTION_boneParent[MOTION_BONES];
extern const int8_t MOTION_mirrorBone[MOTION_BONES];

// A 3x3 rotation (16.16, row-major, for row vectors: world = local x R) and
// the joint position.
struct BoneMatrix {
    int32_t m[12];
};

// Decodes the pair (a, b) at 16-bit fraction f into the pose; channels absent
// from the masks leave the pose as it was. keyWords are decoded keys.
void MOTION_decodePose(const MotionDirEntry *entry, const int16_t *a, const int16_t *b, int32_t f, int32_t mirror,
                       int32_t heading, PoseBuffer *pose);
// The same, blended into the pose by weight w (16.16).
void MOTION_blendKeysIntoPose(const MotionDirEntry *entry, const int16_t *a, const int16_t *b, int32_t f,
                              int32_t mirror, int32_t heading, PoseBuffer *pose, int32_t w);
// The motion at time into the pose (or blended in by weight).
void MOTION_samplePose(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t heading, PoseBuffer *pose);
void MOTION_samplePoseBlend(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t heading,
                            PoseBuffer *pose, int32_t weight);

void MOTION_blendPoses(PoseBuffer *out, const PoseBuffer *a, const PoseBuffer *b, int32_t factor);
void MOTION_normalisePose(PoseBuffer *pose);
void MOTION_poseToMatrices(BoneMatrix out[MOTION_BONES], const PoseBuffer *pose, const int32_t root[3]);
void MOTION_scaleSkeleton(PoseBuffer *pose, int32_t factor);
void MOTION_twistYaw(PoseBuffer *pose, int32_t angle);
void MOTION_twistPitch(PoseBuffer *pose, int32_t angle);
void MOTION_twistLegs(PoseBuffer *pose, int32_t angle);
void MOTION_convertPose(PoseBuffer *out, const PoseBuffer *pose);

// The reference pose, the root placed by the root track at time (turned by
// the heading, from root), the motion sampled at time, and the matrices.
void MOTION_samplePoseMatrices(const MotionDirEntry *entry, const int32_t root[3], int32_t time, int32_t mirror,
                               int32_t heading, BoneMatrix out[MOTION_BONES], PoseBuffer *pose);
