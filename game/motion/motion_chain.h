// Playback chains: starting a motion on an actor's chain (at once or with a
// cross-fade), advancing it with the motion clock, reporting events, loops and
// ends to its callback, root motion, and the positions and headings read back.
#pragma once

#include "game/motion/motion_pose.h"
#include "game/motion/motion_state.h"

#include <cstdint>

constexpr int32_t MOTION_MAXCHAIN = 4;

void MOTION_initState(MotionState *state, const MotionRequest *request);
void MOTION_startNow(MotionState **chain, const MotionRequest *request);
void MOTION_startBlend(MotionState **chain, const MotionRequest *request, int32_t fadeTime);
void MOTION_advanceState(MotionState **chain);
void MOTION_advanceChain(MotionState **chain);
// Removes the lightest states until n remain; returns the effective weight removed.
int32_t MOTION_pruneToCount(MotionState **chain, int32_t n, int32_t weights[MOTION_MAXCHAIN]);
// Effective weights from the head; returns the chain length.
int32_t MOTION_chainWeights(const MotionState *head, int32_t weights[MOTION_MAXCHAIN]);
void MOTION_finishBlend(MotionState *head);
void MOTION_fireStartEvents(MotionState **chain);
void MOTION_setEventFlags(MotionState *state);
void MOTION_fetchKeys(MotionState *state);
void MOTION_sampleRoot(MotionState *state, int32_t reset);
// Takes the root sample MOTION_setRootOffset left owed, if any; before the
// key table it is owed from is dropped. Every reader of the root samples
// through MOTION_sampleRoot, which takes it first.
void MOTION_sampleDueRoot(MotionState *state);
// Off, MOTION_setRootOffset samples the root at once (the same bits: for
// tests that compare the two).
void MOTION_setLazyRoot(int32_t on);
// Fetches the key pair a fade's advance left owed, if any: the motion module
// takes it before any binding changes.
void MOTION_takeOwedKeys(MotionState *state);
// Off, a fade's advance fetches the older state's key pair at once (the same
// bits: for tests that compare the two).
void MOTION_setLazyOlderKeys(int32_t on);
void MOTION_computeBodyPosition(MotionState *state, int32_t scale);

void MOTION_setHeading(MotionState *state, int32_t heading);
void MOTION_setRootOffset(MotionState *state, const int32_t position[3]);
// Inline: every actor sets them every step.
inline void MOTION_setRate(MotionState *state, int32_t rate)
{
    constexpr int32_t kMinRate = 3276;
    state->rate = rate < kMinRate ? kMinRate : rate;
}
inline void MOTION_setHeadYaw(MotionState *state, int32_t angle)
{
    state->headYaw = angle;
}
inline void MOTION_setHeadPitch(MotionState *state, int32_t angle)
{
    state->headPitch = angle;
}

void MOTION_getRootPosition(MotionState *state, int32_t out[3]);
int32_t MOTION_getRootHeight(MotionState *state);
int32_t MOTION_getHeading(MotionState *state);
void MOTION_getChainRoot(MotionState *head, int32_t out[3], int32_t scale);
// Phase words of the state's current key pair, negated when mirrored.
void MOTION_getPhasePair(MotionState *state, int32_t *a, int32_t *b);
// The request's start time continuing the playing state's phase (0 without one).
void MOTION_matchStartTime(MotionRequest *request, MotionState *playing);

// Pose evaluation of a state or a chain; results are the head's key flags.
uint32_t MOTION_evalKeys(MotionState *state, PoseBuffer *pose);
uint32_t MOTION_evalPose(MotionState *state, PoseBuffer *pose);
uint32_t MOTION_evalPoseDominant(MotionState *state, PoseBuffer *pose);
void MOTION_chainMatrices(MotionState *state, BoneMatrix out[MOTION_BONES], PoseBuffer *work);
