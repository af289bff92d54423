// Rain over the match scene: raindrops drawn as short screen-space lines
// that keep filling the view as the camera moves, and with the software
// driver lightning that brightens the 8-bit palette for a few frames. The
// scene's steps are in sceneobjects.h; what is here is what tests read.
#pragma once

#include <cstdint>

constexpr int32_t WEATHER_DROPS = 200;
constexpr float WEATHER_NEAR = 100.0f, WEATHER_FAR = 4000.0f, WEATHER_DEPTHSCALE = 16000.0f;

// Where a drop left the view, and so where it comes back.
enum : int32_t {
    WEATHER_ANYWHERE = 0,
    WEATHER_BOTTOM = 1,
    WEATHER_RIGHT = 2,
    WEATHER_TOP = 3,
    WEATHER_LEFT = 4,
    WEATHER_TOONEAR = 5,
    WEATHER_TOOFAR = 6,
    WEATHER_INSIDE = 7,
};

struct RainDrop {
    float position[3];
    float speed;
    int32_t word;
    float screen[3]; // x, y and projected depth
};

struct WeatherLightning {
    int32_t period;    // frames: 0, 500 or 2000
    int32_t counter;   // frames since the last flash
    int32_t next;      // when the next flash comes
    int32_t phase;     // -1: none
    int32_t phaseFrame;
    int32_t phases;
    int32_t durations[8];
    uint32_t saved[256];
    uint32_t bright[256]; // what the driver is handed during a flash
};

struct WeatherState {
    bool rain, software, doubleWidth, respawnAll, tableBuilt;
    int32_t dropCount;
    RainDrop drops[WEATHER_DROPS];
    int32_t heading, pitch, fov, camera, userCamera;
    int32_t fovChange;
    // The screen's top-left and bottom-right corners on the near plane:
    // where they were last frame in the world, and where that lands now.
    float corners[2][3];
    float cornersNow[2][3];
    float a, b, lastA, lastB, far2;
    uint8_t shadowTable[256];
    WeatherLightning lightning;
};

const WeatherState &WEATHER_state();
// The ground distance of the screen point: the depth of the ground under it
// (times 16000), WEATHER_FAR when that is farther or there is no ground.
float WEATHER_groundDistance(float x, float y);
// The far limit of screen row y from the ground distances a (centre) and b
// (bottom centre).
float WEATHER_farLimit(float a, float b, float y);
// Puts drop i back into the view by the edge code.
void WEATHER_spawnDrop(int32_t i, int32_t code);
// The drop's class (1-7) by its projected place, with last frame's limits.
int32_t WEATHER_classify(const RainDrop &drop);
// Recomputes this frame's corner points, a, b and far2 (last frame's kept).
void WEATHER_track();
// Every drop lowered by step frames of its speed; one reaching the ground
// comes back anywhere in the view.
void WEATHER_fall(float step);
// Lightning's frame step.
void WEATHER_lightningStep();
