// The player animation controller: every person on the pitch owns an
// AnimActor through which the match asks for animations. Requests become
// motion starts on the actor's chain; follow-ups, idles and the locomotion
// that fits the actor's movement are chosen when actions end; the hand holds
// the ball between two event frames and the contact frame is reported back.
// Animation ids are indices of the Animate table (animate.h); steering is in
// animsteer.h, the arrival plan in animplan.h, categories in animcat.h.
#pragma once

#include "game/motion/animactor.h"

#include <cstddef>
#include <cstdint>

struct BoneMatrix;
struct MotionState;
struct PoseBuffer;

AnimActor *ANIM_allocActor(int32_t heapflags);
void ANIM_freeActor(AnimActor *actor);

// Set-up and time. ANIM_setupMatch returns Animate_setupMatch's result.
int32_t ANIM_setupMatch(const void *archive1, size_t size1, const void *archive2, size_t size2,
                        uint8_t *tableFile, size_t tableSize, int32_t heapflags);
// step: 16.16 ticks; one tick is 256 motion time units.
void ANIM_setTimeStep(int32_t step);
void ANIM_resetActor(AnimActor *actor, int32_t clear, const int32_t position[3]);
void ANIM_setTiredness(AnimActor *actor, int32_t level);

// Requests. mode 0: the entry's blend-in as the cross-fade; 1: its lead
// frames; 2: none, and the playing animation restarts. option 1: the
// animation drives the actor even when it is a locomotion entry.
void ANIM_play(AnimActor *actor, int32_t id, int32_t heading, AnimChooser chooser, int32_t mode, int32_t option);
void ANIM_playKeepHeading(AnimActor *actor, int32_t id, AnimChooser chooser, int32_t mode, int32_t option);
void ANIM_playAlongTravel(AnimActor *actor, int32_t id, AnimChooser chooser, int32_t mode, int32_t option);
void ANIM_playFacing(AnimActor *actor, int32_t id, int32_t heading, AnimChooser chooser, int32_t mode,
                     int32_t option);
// A scripted scene's start: a table id (below 525) or a dynamic id; returns
// the index played, -1 for a dynamic id with no record.
int32_t ANIM_startMotion(AnimActor *actor, int32_t id, int32_t heading, int32_t startFrame, int32_t blend,
                         int32_t mirror);
void ANIM_stop(AnimActor *actor);
void ANIM_resumeIdle(AnimActor *actor);
void ANIM_releaseStanding(AnimActor *actor);
void ANIM_setNextStartTime(AnimActor *actor, int32_t frame);
int32_t ANIM_setDrift(AnimActor *actor, int32_t dx, int32_t dz, int32_t ticks);
void ANIM_applyTurn(AnimActor *actor);
void ANIM_setPlaybackRate(AnimActor *actor, int32_t rate);
void ANIM_setTurnRate(AnimActor *actor, int32_t step);
void ANIM_setHeightOffset(AnimActor *actor, int32_t offset);
int32_t ANIM_getHeightOffset(const AnimActor *actor);
void ANIM_setHeadYaw(AnimActor *actor, int32_t angle);
void ANIM_setHeadPitch(AnimActor *actor, int32_t angle);

// Places the actor on point, standing, facing facePoint when one is given,
// in the locomotion that fits (no cross-fade).
void ANIM_placeAt(AnimActor *actor, const int32_t point[3], const int32_t *facePoint);

// The locomotion animation that fits the actor's speed and direction (and
// the rate it plays at, stored in the actor).
int32_t ANIM_chooseLocomotion(AnimActor *actor);
// One simulation step of the actor: steering in free locomotion, root motion
// while acting.
void ANIM_update(AnimActor *actor, int32_t ticks);

// Queries.
inline const int32_t *ANIM_getIntPosition(AnimActor *a)
{
    ANIM_roundPosition(a);
    return a->intPosition;
}
inline const int32_t *ANIM_getPosition(const AnimActor *a)
{
    return a->position;
}
inline MotionState *ANIM_getMotion(const AnimActor *a)
{
    return a->chain;
}
int32_t ANIM_getAnimId(const AnimActor *actor);
int32_t ANIM_getFrame(const AnimActor *actor);
int32_t ANIM_isActing(const AnimActor *actor);
int32_t ANIM_isStarting(const AnimActor *actor);
int32_t ANIM_getRootHeight(const AnimActor *actor);
void ANIM_getRootPoint(const AnimActor *actor, int32_t out[3]);
int32_t ANIM_getRootStep(const AnimActor *actor, int32_t out[3]);
void ANIM_getEndPoint(const AnimActor *actor, int32_t out[3]);
PoseBuffer *ANIM_getPoseBuffer(const AnimActor *actor);
void ANIM_getBoneMatrices(AnimActor *actor, BoneMatrix *out);
int32_t ANIM_getSpeedScale(const AnimActor *actor);
void ANIM_reportHandPoint(AnimActor *actor);

// The motion callbacks the controller's requests install.
MotionState *ANIM_onStanding(MotionState *state);
MotionState *ANIM_onLocomotion(MotionState *state);
MotionState *ANIM_onAction(MotionState *state);
MotionState *ANIM_onStartedMotion(MotionState *state);
