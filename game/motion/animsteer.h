// Actor steering: the points an actor steers to, turning toward them and its
// target heading, speeds limited by distance, turning and direction, the
// direction column, the head look and the reach estimate. Positions 16.16 in
// gameplay units, speeds 16.16 units per tick, headings 10-bit.
#pragma once

#include "game/motion/animactor.h"

#include <cstdint>

constexpr int32_t ANIM_EYE_HEIGHT = 96;
constexpr int32_t ANIM_HEAD_YAW_LIMIT = 85;
constexpr int32_t ANIM_HEAD_PITCH_LOW = -199;
constexpr int32_t ANIM_HEAD_PITCH_HIGH = 142;

// Points and headings.
void ANIM_setTarget(AnimActor *actor, const int32_t point[3]);
int32_t ANIM_goTo(AnimActor *actor, const int32_t point[3]);
void ANIM_clearGoTo(AnimActor *actor);
void ANIM_teleport(AnimActor *actor, const int32_t point[3]);
void ANIM_setTargetHeading(AnimActor *actor, int32_t heading);
void ANIM_setFacing(AnimActor *actor, int32_t heading);
void ANIM_faceToward(AnimActor *actor, const int32_t point[3]);
void ANIM_setHeadingFromVector(AnimActor *actor, int32_t dx, int32_t dz);
void ANIM_lookAt(AnimActor *actor, const int32_t point[3]);

// Speeds.
void ANIM_setSpeed(AnimActor *actor, int32_t speed, int32_t force);
void ANIM_setVelocity(AnimActor *actor, int32_t speed, int32_t heading);
void ANIM_setRunSpeed(AnimActor *actor, int32_t speed);
void ANIM_setSprintSpeed(AnimActor *actor, int32_t speed);
void ANIM_setAcceleration(AnimActor *actor, int32_t acceleration);
void ANIM_setSpeedScale(AnimActor *actor, int32_t scale);
void ANIM_setSpeedScaleOn(AnimActor *actor, uint32_t on);

// Gait flags.
void ANIM_setFlags(AnimActor *actor, uint32_t flags);
void ANIM_clearFlags(AnimActor *actor, uint32_t flags);
void ANIM_toggleFlags(AnimActor *actor, uint32_t flags);
void ANIM_putFlags(AnimActor *actor, uint32_t flags);
inline uint32_t ANIM_getFlags(const AnimActor *a)
{
    return a->gaitFlags;
}

// Queries. The plain reads are inline: the player loops ask them of every
// actor many times a tick.
inline int32_t ANIM_getFacing(const AnimActor *a)
{
    return a->facing;
}
inline int32_t ANIM_getMoveHeading(const AnimActor *a)
{
    return a->moveSpeed != 0 ? a->moveHeading : a->facing;
}
int32_t ANIM_getTravelHeading(const AnimActor *actor);
inline int32_t ANIM_getTargetHeading(const AnimActor *a)
{
    return a->targetHeading;
}
inline int32_t ANIM_isFacingTarget(const AnimActor *a)
{
    return a->facing == a->targetHeading;
}
int32_t ANIM_isHeadingDone(const AnimActor *actor);
inline int32_t ANIM_getTargetDistance(const AnimActor *a)
{
    return a->distance >> 16;
}
inline int32_t ANIM_getTargetDx(const AnimActor *a)
{
    return a->dx >> 16;
}
inline int32_t ANIM_getTargetDz(const AnimActor *a)
{
    return a->dz >> 16;
}
inline const int32_t *ANIM_getActivePoint(const AnimActor *a)
{
    return a->activePoint ? a->activePoint : a->targetPoint;
}
inline const int32_t *ANIM_getTargetPoint(const AnimActor *a)
{
    return a->targetPoint;
}
inline int32_t ANIM_isGoingTo(const AnimActor *a)
{
    return a->goToActive != 0;
}
inline int32_t ANIM_isSpeedLocked(const AnimActor *a)
{
    return a->plan.on != 0;
}
inline int32_t ANIM_getMoveSpeed(const AnimActor *a)
{
    return a->moveSpeed;
}
inline int32_t ANIM_getVelocityX(const AnimActor *a)
{
    return a->velocityX;
}
inline int32_t ANIM_getVelocityZ(const AnimActor *a)
{
    return a->velocityZ;
}
inline int32_t ANIM_getSpeed(const AnimActor *a)
{
    return a->wantedSpeed;
}
inline int32_t ANIM_getRunSpeed(const AnimActor *a)
{
    return a->runSpeed;
}
inline int32_t ANIM_getSprintSpeed(const AnimActor *a)
{
    return a->sprintSpeed;
}
// Gait flag 0x200, distance below 1.0, facing the target heading, not moving.
int32_t ANIM_isHoldingStill(const AnimActor *actor);

// How far the actor gets along heading in ticks, accelerating to its wanted
// (or sprint) speed; an integer distance.
int32_t ANIM_reachAtSpeed(const AnimActor *actor, int32_t heading, int32_t ticks, int32_t useSprint,
                          int32_t ignoreColumn);
int32_t ANIM_reachAtSprint(const AnimActor *actor, int32_t heading, int32_t ticks, int32_t useSprint,
                           int32_t ignoreColumn);
int32_t ANIM_reachDistance(const AnimActor *actor, int32_t limit, int32_t heading, int32_t ticks,
                           int32_t useSprint, int32_t ignoreColumn);

// The steps of one free-locomotion update, for the controller's ANIM_update.
void ANIM_updateDistance(AnimActor *actor);
// Turns facing and move heading for ticks; returns the unclamped turn still
// to make toward the point.
int32_t ANIM_turn(AnimActor *actor, int32_t ticks);
// Accelerates and moves for ticks given the turn; stops exactly on a point
// within half a unit. 1 when it measured the distance to the point after its
// last move (ANIM_updateDistance would give the same again), else 0.
int32_t ANIM_move(AnimActor *actor, int32_t ticks, int32_t turn);
void ANIM_updateColumn(AnimActor *actor);
// The head look toward the look yaw and pitch about the motion heading h; the
// head yaw relative to h goes to *relativeYaw.
void ANIM_stepHead(AnimActor *actor, int32_t h, int32_t *relativeYaw);
void ANIM_setHeadStep(int32_t step);
// The motion's root offset follows the actor's position.
void ANIM_followRoot(AnimActor *actor);
