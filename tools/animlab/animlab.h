// animlab: one animation actor driven headless through a scenario (walk to a
// point, play an action and its follow-up, return to locomotion), with the
// actor's trace: the test bed of the controller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct AnimlabOptions {
    std::string tableSource;  // text table for zantdata anims (default: the game's)
    std::string tableFile;    // a built "aiseqs.tbi" instead
    std::string motions;      // a motion archive instead of the game's clip scripts, compiled
    int32_t targetX = 0, targetZ = 2000;
    int32_t action = 59;      // the action played on arrival
    int32_t maxTicks = 3000;
    bool quiet = false;       // print only the summary
};

struct AnimlabResult {
    bool arrived = false;      // stopped within half a unit of the target
    double error = 0;          // distance left, units
    int32_t arrivalTick = -1;
    bool fadeToStand = false;  // a cross-fade from a moving locomotion into standing
    bool actionPlayed = false;
    bool followUpPlayed = false;
    bool backToLocomotion = false;
};

// Runs the scenario; false with a reason when the data cannot be built or
// set up. The trace goes to out.
bool ANIMLAB_run(const AnimlabOptions &options, FILE *out, AnimlabResult *result, std::string *error);
