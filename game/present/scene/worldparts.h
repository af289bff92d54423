// Inside the scene manager: the state its files share and its own steps.
#pragma once

#include "game/present/scene/sceneview.h"

#include <cstdint>

struct RenderLight;
struct Window;

struct SceneManagerState {
    Window *target;      // the render target, or null
    int32_t stillRequest;
    int32_t firstFrame;  // set by WORLD_load, cleared after every rendered frame
    int32_t loaded;
    float nearPlane, farPlane, layer0Far;
    float layer11Split;  // a far and a near pass of layer 11 when non-zero
    RenderLight *light;
    uint32_t openMenu;   // the in-match menu open at the last render
    uint32_t renders;
};

SceneManagerState &WORLD_manager();
SceneViewSettings &WORLD_view();

// The detail table alone walked up to the level, before the driver's
// adjustments and the AI rate.
void WORLD_applyDetailTable(int32_t level);

// Render core set-up at load, camera and light each frame, the viewport.
void WORLD_setupRender();
void WORLD_setView();
void WORLD_setViewSize();

// The black fade around stoppages (events 118 out, 119 in).
void WORLD_fadeInit();
int32_t WORLD_fadeEvent(uint32_t event, void *payload);
void WORLD_fadeDraw();
void WORLD_fadeReset();

struct SceneFade {
    int32_t paletteMode; // 1 when the display is 8-bit
    int32_t duration;    // frames
    int32_t elapsed;     // frames
    int32_t toBlack;     // 1 fading out, 0 fading in
    int32_t done;
    uint32_t fromPalette[256], toPalette[256];
    int32_t ignoreCount; // the first two fade events of a match are ignored
    uint32_t shownPalette[256]; // the blend the driver's palette state points at
};
const SceneFade &WORLD_fadeState();
// The palette t of the way from one to the other, byte by byte.
void WORLD_blendPalette(const uint32_t from[256], const uint32_t to[256], float t, uint32_t out[256]);
