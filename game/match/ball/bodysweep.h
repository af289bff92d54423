// The ball swept against the capsules round a player's bones: the thirteen
// body segments and the earliest hit of one frame's movement.
#pragma once

#include "game/motion/motion_pose.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct BodySegment {
    uint8_t boneA, boneB; // joints: the translations of their bone matrices
    int32_t radius;       // 16.16
    int32_t restitution;  // 16.16
    int32_t fastAbove;    // ball speeds (16.16) for a hard and a lighter knock
    int32_t slowAbove;
};

constexpr uint32_t BODY_SEGMENTS = 13;
extern const BodySegment BALL_bodySegments[BODY_SEGMENTS];

// The ball's sweep of this frame (its centre from frameStartPos to pos16)
// against the capsule of radius r0 round joints a and b of the bones: 1 on
// contact, with the distance along the sweep, the surface normal and the
// point. Joints that coincide make a sphere round the joint.
int32_t BALL_sweepBone(const BoneMatrix *bones, uint32_t a, uint32_t b, int32_t r0, int32_t *t, GamePoint *normal,
                       GamePoint *point);
// The knock a hit on the segment at the ball's speed gives an outfield
// player early in a flight: 2 hard, 1 lighter, 0 none.
int32_t BALL_reactionFor(const BodySegment *segment, int32_t speed);
// Keeps the hit when it is strictly earlier than the best so far.
void BALL_keepNearestHit(int32_t t, const GamePoint *normal, const GamePoint *point, int32_t *bestT,
                         GamePoint *bestNormal, GamePoint *bestPoint);
