// The arrival plan: bringing an actor to a point at a given tick with a given
// speed, through an acceleration, a cruise and a final speed change.
#pragma once

#include <cstdint>

struct AnimActor;

// Fills the solver's coefficient rows.
void ANIM_initTables();

// Steers to the point and starts the plan to arrive ticks from now at the end
// speed (16.16 per tick).
void ANIM_planArrival(AnimActor *actor, const int32_t point[3], int32_t ticks, int32_t endSpeed);
// One step of the plan for ticks (the controller calls it while it runs).
void ANIM_updatePlan(AnimActor *actor, int32_t ticks);

struct AnimArrivalSolution {
    int32_t accelerateTicks, cruiseTicks, finalTicks;
    int32_t cruiseSpeed;
};
// Cruise speed and phase lengths covering distance d (16.16) in t (16.16
// ticks) from speed s0 to s1; 0 when no row has an acceptable root.
int32_t ANIM_solveArrival(int32_t d, int32_t t, int32_t s0, int32_t s1, AnimArrivalSolution *out);
