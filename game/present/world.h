// The match scene as the match spine drives it: built, loaded, created and
// destroyed around a match; updated, mirrored and rendered each frame; the
// pose snapshot the simulation writes each step; the scene options.
#pragma once

#include <cstdint>

void WORLD_buildScene();
void WORLD_initNames();
void WORLD_create();
void WORLD_openView();
void WORLD_load();
void WORLD_destroy();
void WORLD_updateScene();
void WORLD_mirrorScene();
void WORLD_render();
// Selector 0 stores whether the indicators show and returns the previous
// value; selector 1 draws the people (1) or not (0) and returns 0.
int32_t WORLD_setOption(int32_t selector, int32_t value);
int32_t WORLD_getOption(int32_t selector);
void WORLD_setViewMode(int32_t mode);
void WORLD_requestStill();
void WORLD_resetPoseSnapshot();
void WORLD_writePoseSnapshot();
// Applies the scene detail up to a level and sets the AI update rate.
void WORLD_setDetailLevel(int32_t level);
// The AI update rate (frames per simulation step) the detail level set.
uint32_t WORLD_getAIUpdateRate();
void WORLD_getNetState(void *buffer);
// Frames rendered since start-up.
uint32_t WORLD_renderCount();
