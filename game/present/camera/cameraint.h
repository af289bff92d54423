// What the camera's sources share: the data-defined start and update, and
// the dispatch of the current camera's update.
#pragma once

#include "game/present/camera/camerarec.h"

namespace cam {

void startDataCamera(CameraState *st, int32_t id);
void updateDataCamera(CameraState *st, int32_t id);
void dispatch(CameraState *st);
// Camera 17, steered by the scene camera block.
void startSceneCamera(CameraState *st);
void updateSceneCamera(CameraState *st);

} // namespace cam
