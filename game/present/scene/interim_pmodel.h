// The player models' bone matrices, until the 3D player models exist.
#pragma once

#include "game/motion/motion_state.h"

#include <cstdint>

// Writes the person's bone matrices (16 floats each) and returns their count.
int32_t PMODEL_buildBoneMatrices(const PoseBuffer *pose, float *matrices, int32_t code, int32_t flag);
