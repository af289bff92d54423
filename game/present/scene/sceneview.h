// The scene's view settings: the detail values the scene objects read
// (indexed 0..45; the detail level applied fills them), the viewport, pixel
// centres, shadow colour and the scene light's day and night values.
#pragma once

#include <cstdint>

constexpr int32_t SCENE_DETAILS = 46;

// Detail entries the system reads.
enum : int32_t {
    DETAIL_AIRATE = 1,         // frames per simulation step, 1..3
    DETAIL_PLAYERLOD = 2,      // player level-of-detail distance scale, percent
    DETAIL_PLAYERLIGHT = 3,    // players lit by the scene light
    DETAIL_SIMPLESHADOWS = 5,
    DETAIL_BLENDSHADOWS = 6,
    DETAIL_REDUCEDPLAYERS = 8, // reduced player textures
    DETAIL_SHADOWDEPTH = 9,    // shadow-depth state of layers 10 and 11
    DETAIL_ASSISTANTS = 10,
    DETAIL_REFEREE = 11,
    DETAIL_DETAILEDLINES = 12,
    DETAIL_LINEEXTRAS = 13,
    DETAIL_SOFTWAREPITCH = 14,
    DETAIL_GROUNDDETAIL = 15,
    DETAIL_PITCHSHADOW = 16,
    DETAIL_BALLLIGHT = 17,
    DETAIL_STADIUM = 25,
    DETAIL_CROWD = 26,
    DETAIL_REDUCEDSTADIUM = 27,
    DETAIL_PROPSFIRST = 29,    // 29..41: shown percentages of sideline-prop kinds
    DETAIL_FLAGPOLES = 40,
    DETAIL_FLOODLIGHTS = 41,
    DETAIL_BOARDS = 43,
    DETAIL_SKY = 44,           // 0 flat colour, 1 gradient, 2 sky model
};

struct SceneViewSettings {
    int32_t detailLevel;
    int32_t detail[SCENE_DETAILS];
    int32_t viewWidth, viewHeight;
    int32_t viewX, viewY;
    float pixelCentreX, pixelCentreY; // 0.5 with a hardware driver, 0 with the software one
    uint32_t shadowColour;            // ARGB, or a palette index with the software driver
    float lightColour[2][3];          // day, night
    int32_t lightAmbient[2][3];
    float lightAngles[3];
    float cutSceneLightAngles[2];
};

const SceneViewSettings *WORLD_viewSettings();
// Detail value n, 0 outside 0..45.
int32_t WORLD_detail(int32_t n);
