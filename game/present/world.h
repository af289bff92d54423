// The match scene as the match spine drives it: built, loaded, created and
// destroyed around a match; updated, mirrored and rendered each frame; the
// pose snapshot the simulation writes each step; the scene options.
#pragma once

#include <cstdint>

struct Window;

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
// The scene description's menu display mode: 0 scene only, 1 front-end
// screen only, 2 front-end screen over the scene.
void WORLD_setMenuMode(int32_t mode);
// The next WORLD_render captures one frame into the render target instead of
// presenting it.
void WORLD_requestStill();
// The render target (a drawing surface of the display's size), or null.
Window *WORLD_getRenderTarget();
// Clears the view settings, applies detail level 100, viewport = display.
void WORLD_resetViewport();
// 1 for every person: the scene hides nobody itself.
int32_t WORLD_isPersonShown(int32_t person);
void WORLD_resetPoseSnapshot();
void WORLD_writePoseSnapshot();
// Applies the scene detail up to a level and sets the AI update rate.
void WORLD_setDetailLevel(int32_t level);
// The AI update rate (frames per simulation step) the detail level set.
uint32_t WORLD_getAIUpdateRate();
void WORLD_getNetState(void *buffer);
// Frames rendered since start-up.
uint32_t WORLD_renderCount();
