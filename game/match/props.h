// The pitch-side props the ball can knock: four corner flags that sway and
// two loose props by the goals that fly and bounce. Presentation only (floats;
// not part of the simulation's state).
#pragma once

#include <cstdint>

struct PropFlag {
    float position[3];
    float pushDirection;
    float swayAngle;
    float swaySpeed;
};

struct PropLoose {
    float start[3];
    float position[3];
    float velocity[3];
    float spinAngle;
    float heading;
    float spinSpeed;
};

void PROPS_init();
void PROPS_update();
void MATCH_captureReplayExtra(void *extra);
void PROPS_getFlag(int32_t index, float position[3], float *swayAngle, float *swaySpeed);
const void *MATCH_getReplayNetState();
// Corner flag i's position (16.16), its angle (radians) and its sway speed's
// bits, live or, during a replay, from the replayed frame; null outputs are
// skipped.
void MATCH_getCornerFlag(int32_t index, int32_t position[3], float *angle, int32_t *word);
const PropFlag *PROPS_flag(int32_t index);
const PropLoose *PROPS_loose(int32_t index);
