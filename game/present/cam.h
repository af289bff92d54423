// The match cameras as the shell reads and steers them.
#pragma once

#include <cstdint>

// The quarter 0..3 the match camera looks along.
int CAM_getQuadrant();
// 1 while the camera system runs (a match is loaded).
int CAM_isrunning();
// The heading the match camera looks along, 65536 units a turn.
int32_t CAM_getHeading();
void CAM_init(const void *cameraData);
// 1 when the camera was switched; ids 25 and above are refused.
int32_t CAM_select(int32_t id, int32_t force);
int32_t CAM_getCurrent();
void CAM_update(int32_t step);
void CAM_shutdown();
