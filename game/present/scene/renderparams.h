// The match's render parameters and texture tint: "rparms.txt" gives 64
// values for every weather and time of day, and the record of this match's
// weather and time becomes the active one; the seasonal tint shifts colours
// through HSV so that late-season matches look paler.
#pragma once

#include "game/present/scene/renderkeys.h"

#include <cstdint>

constexpr int32_t RENDER_RECORDS = RENDER_WEATHERS * RENDER_TIMES;

struct RenderParams {
    uint32_t value[RENDER_KEYS];
};

// Groups of five tokens read and the groups among them that named a value.
struct RenderParamsCount {
    int32_t groups;
    int32_t stored;
};

// Reads the text (size bytes, not read past) into table[RENDER_RECORDS]:
// groups of weather, time, object, key and hexadecimal value; a group that
// names no value, or whose value is not all hex or over 32 bits, is skipped.
RenderParamsCount WORLD_parseRenderParams(const char *text, uint32_t size, RenderParams *table);
// Parses manifest entry 117 and makes the scene's weather and time active.
void WORLD_loadRenderParams();
const RenderParams *WORLD_getRenderParams();
// The record the last load selected: weather x 3 + time.
int32_t WORLD_getRenderParamsRecord();

// Tint modes: 0 none, 1 strong, 2 light; from the scene's season stage.
void WORLD_initTextureTint();
uint32_t WORLD_getTextureTint();
// Colours below 256 are palette indices and pass unchanged.
uint32_t WORLD_tintColour(uint32_t argb);
void WORLD_tintFloatColour(float red, float green, float blue, float *outRed, float *outGreen, float *outBlue);
