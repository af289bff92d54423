// camlab: "camera.dat" attached, one camera selected and driven tick by tick
// by a script (ball, owner, phase, restart, aim, selections); each tick's
// view words, and a top view of the pitch with the ball's path, the
// camera's path and a view wedge every 30 ticks.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

struct CamlabTick {
    int32_t position[3];
    int32_t heading, pitch, fov;
    int32_t look[3];
    int32_t ball[3];
    int32_t camera;
};

struct CamlabRun {
    std::vector<CamlabTick> ticks;
};

// Runs the script over the camera data from the first camera; false with
// "line N: ..." (or the data's refusal) in *error.
bool CAMLAB_run(const std::vector<uint8_t> &data, const std::string &script, int32_t camera, CamlabRun *out,
                std::string *error);
ImagePicture CAMLAB_draw(const CamlabRun &run);
std::string CAMLAB_csv(const CamlabRun &run);
