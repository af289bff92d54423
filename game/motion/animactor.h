// The animation actor: the record through which the match asks one person on
// the pitch for animations and moves him, and the callbacks the AI module
// gives the controller. Shared by the controller, steering and category choice.
#pragma once

#include <cstdint>

struct AnimTableEntry;
struct MotionState;
struct PoseBuffer;

// Follow-up provider: given the playing id and the proposed next one, returns
// the id to play and may write a start-frame override into *out.
using AnimChooser = int32_t (*)(int32_t current, int32_t proposed, int32_t *out);

// Control byte.
constexpr uint8_t ANIM_CTRL_START = 0x04;      // entry flag 0x10 of the playing animation
constexpr uint8_t ANIM_CTRL_LOCOMOTION = 0x08; // playing a locomotion entry
constexpr uint8_t ANIM_CTRL_CARRYING = 0x10;   // the hand holds the ball
constexpr uint8_t ANIM_CTRL_TURNING = 0x20;
constexpr uint8_t ANIM_CTRL_OPTION = 0x40; // the animation drives the actor even in locomotion

// Gait flags: bits 1-7 the gait mode (lowest set bit wins).
constexpr uint32_t ANIM_GAIT_MODES = 0xFE;
constexpr uint32_t ANIM_GAIT_ALT_IDLE = 0x100;
constexpr uint32_t ANIM_GAIT_HOLD_STILL = 0x200;
constexpr uint32_t ANIM_GAIT_HEAD_FORWARD = 0x400;
constexpr uint32_t ANIM_GAIT_LOOK_TARGET = 0x800;
constexpr uint32_t ANIM_GAIT_RECHOOSE = 0x1000;

// The plan that brings an actor to a point at a given tick with a given speed.
struct AnimArrivalPlan {
    uint32_t on;
    int32_t point[3];
    int32_t deadline;
    int32_t startSpeed;
    int32_t endSpeed;
    int32_t cleared; // written 0 at the start, read nowhere
    int32_t unused;
    int32_t heading;
    int32_t distance;
    int32_t accelerateTicks;
    int32_t cruiseTicks;
    int32_t finalTicks;
    int32_t cruiseSpeed;
    int32_t phase;
    int32_t timer;
};

struct AnimActor {
    const AnimTableEntry *entry;
    AnimChooser chooser;
    MotionState *chain;
    PoseBuffer *pose;
    int32_t rate;      // 16.16, given to locomotion motions
    int32_t nextStart; // one-shot start frame of the next request, 0 none
    int16_t turnStep;
    int16_t heightOffset;
    int16_t tiredPitch;
    int16_t headPitch;
    int16_t lookPitch;
    int16_t lookYaw;
    int16_t headYaw;
    int16_t animHeading;
    uint8_t control;
    int32_t drift[3]; // x, spare, z: 16.16 per tick
    int32_t driftTicks;
    int32_t speedMultiplier;
    uint32_t multiplierOn;
    int32_t intPosition[3];
    int32_t position[3]; // 16.16, y = height
    int32_t targetPoint[3]; // integers
    int32_t goToPoint[3];
    int32_t *activePoint;
    uint32_t goToActive;
    int32_t dx, dz, distance, pointHeading;
    int32_t facing, moveHeading, targetHeading;
    int32_t column; // 0 standing, 1 forward, 2 backward, 3 and 4 the sides
    int32_t moveSpeed, velocityX, velocityZ, velocityHeading;
    int32_t previousSpeed;
    int32_t wantedSpeed, sprintSpeed, runSpeed, acceleration;
    uint32_t gaitFlags;
    AnimArrivalPlan plan;
};

// The seven slots the AI module installs (ANIM_setCallbacks).
struct AnimCallbacks {
    uint32_t (*getActionFlags)();
    void (*setHeldBallPosition)(const int32_t *point);
    int32_t (*getTickFraction)();
    int32_t (*getTicksThisFrame)();
    int32_t (*holdsBall)(const AnimActor *actor);
    int32_t (*getTick)();
    void (*onContactFrame)(AnimActor *actor);
};

// Rounds the actor's position to whole units into its integer copy and
// returns it by value, so a caller keeping its own copy reads registers
// rather than the three words just stored.
struct AnimIntPoint {
    int32_t x, y, z;
};
inline AnimIntPoint ANIM_roundPosition(AnimActor *a)
{
    AnimIntPoint p = {(a->position[0] + 0x8000) >> 16, (a->position[1] + 0x8000) >> 16,
                      (a->position[2] + 0x8000) >> 16};
    a->intPosition[0] = p.x;
    a->intPosition[1] = p.y;
    a->intPosition[2] = p.z;
    return p;
}
