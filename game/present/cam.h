// The match cameras as the shell, the scene and the pause menu read and steer
// them: 25 cameras, 0..16 and 24 driven by the setups of "camera.dat".
#pragma once

#include <cstdint>

// Attaches "camera.dat" and creates the state (tag "CamSystem"); 1, or 0 for
// a null or damaged block, a second call or a failed allocation.
uint32_t CAM_init(const void *block, uint32_t size, int32_t allocFlags);
// 1 while the camera system runs (a match is loaded).
int CAM_isrunning();
int32_t CAM_shutdown();
// One frame of the current camera; a negative step stands still.
void CAM_update(int32_t step);
// 1 when the camera was switched; ids 25 and above are refused.
int32_t CAM_select(int32_t id, int32_t force);
void CAM_setReplayMode(int32_t enable, int32_t keep);
// Freezes the cameras (no start and no update runs) or lets them go.
void CAM_setFrozen(int32_t frozen);
// A time step the caller gives each update (on), or the frame's (off).
void CAM_setCallerStep(int32_t on);
void CAM_getView(int32_t position[3], int32_t *heading, int32_t *pitch, int32_t *fov, int32_t *extra);
// The look-at point, 16.16.
void CAM_getLook(int32_t look[3]);
int32_t CAM_getCurrent();
int32_t CAM_getUserCamera();
// The heading the match camera looks along, 65536 units a turn.
int32_t CAM_getHeading();
// The quarter 0..3 the match camera looks along.
int CAM_getQuadrant();
// The same as of the camera's last update (0 while it is not running), for
// threads other than the one that runs the camera.
int CAM_sharedQuadrant();
void CAM_getCustomSetup(int32_t n, int32_t out[7]);
void CAM_readCustomSetup(int32_t n, int32_t out[7]);
void CAM_setCustomSetup(int32_t n, const int32_t in[7]);
int32_t CAM_headingDelta(int32_t a, int32_t b);
const char *CAM_getVersion();
