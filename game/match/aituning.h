// The AI module's tuning file "aimain.ini": 17 values for the ball's flight
// and bounce, the kicks, the goalkeeper and the offside trap, read at match
// load into one record the ball, kick, keeper and trap code read.
#pragma once

#include <cstdint>

// Read relative to the current folder, which start-up makes the install folder.
constexpr char AI_TUNING_FILE[] = "aimain.ini";

// Weather rows: 0 clear (tunable), 1 rain (fixed).
enum : int32_t { AI_WEATHER_CLEAR = 0, AI_WEATHER_RAIN = 1 };
// Columns of a weather row.
enum : int32_t { AI_BOUNCE_Y = 0, AI_BOUNCE_XZ = 1, AI_ROLLING = 2 };

struct AiTuning {
    int32_t maxSpeedXZ, maxSpeedY; // 16.16 launch speed limits
    float airResistanceXZ, airResistanceY;
    float gravityValue; // per-tick addition to the vertical velocity, negative
    // {vertical restitution, horizontal keep factor at a bounce, rolling keep
    // factor per tick} by weather.
    float weather[2][3];
    int32_t smoothBlipMultiplier;
    int32_t offsideTrapCancelDist, offsideTrapCancelTime, offsideTrapMargin;
    int32_t rainbowHeight, rainbowDistance;
    int32_t lobPeakRatio;
    int32_t tackleBlipMultiplier;
    int32_t crossPeakRatio;
};

AiTuning *AI_getTuning();

// The match load's state: every value 0, both weather rows 0.9, 0.9, 0.985.
void AI_clearTuning();

// Reads the file into the record (INI_readFile's result: 0, or -1 when the
// file cannot be loaded). Every key the file lacks is reported on the print
// channel "alert"; then the air resistances (inside 0..1), the rolling factor
// (inside 0..1) and the gravity (below 0), whose flight formulas divide by
// them or take their logarithms, are checked: a value outside takes the data
// builder's default and is reported.
int32_t AI_loadTuning(const char *fileName);
