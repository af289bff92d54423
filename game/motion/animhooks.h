// The AI module's callback slots of the animation controller, and the two hook
// words after them (called with the table index when set; nothing sets them).
#pragma once

#include "game/motion/animactor.h"

#include <cstdint>

// Stores each non-null function in its slot.
void ANIM_setCallbacks(uint32_t (*getActionFlags)(), void (*setHeldBallPosition)(const int32_t *point),
                       int32_t (*getTickFraction)(), int32_t (*getTicksThisFrame)(),
                       int32_t (*holdsBall)(const AnimActor *actor), int32_t (*getTick)(),
                       void (*onContactFrame)(AnimActor *actor));
// Empties the seven slots and the first hook word.
void ANIM_clearCallbacks();

// The slots, each answering its neutral value while empty.
uint32_t ANIM_cbActionFlags();
void ANIM_cbHeldBall(const int32_t *point);
int32_t ANIM_cbTickFraction();
int32_t ANIM_cbTicksThisFrame();
int32_t ANIM_cbHoldsBall(const AnimActor *actor);
int32_t ANIM_cbTick();
void ANIM_cbContact(AnimActor *actor);
void ANIM_cbHooks(int32_t index);
