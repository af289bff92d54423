// The match scene description's operations beyond the frame loop's: the
// build's person fill, the texts kept beside the record, shadow matrices,
// colours, highlight save and load, the render-effect events and the
// people's poses for the player models.
#pragma once

#include "game/present/scene/scenedesc.h"

#include <cstdint>

void WORLD_fillPerson(int32_t person);
// The team's name (0, 1; 2 the officials) and a person's label: kept here,
// never in the record (its words for them stay 0).
const char16_t *WORLD_getTeamName(int32_t team);
const char16_t *WORLD_getPersonLabel(int32_t person);
int32_t WORLD_getSceneSize();
void WORLD_loadScene(const void *stored);
void WORLD_saveScene(void *out);
void WORLD_resetFaceFlag();
int32_t WORLD_contrastColour(int32_t colour, int32_t second);
const float *WORLD_getShadowMatrix(int32_t source, const float *position);
uint32_t WORLD_getIndicatorColour(int32_t index);
// matrices holds PMODEL_MOST_MATRICES of 16 floats; count gets how many were written.
uint32_t WORLD_getPersonPose(int32_t person, float *matrices, int32_t *count);
// Event 140's payload: {name[20], s32 target, s32 value 16.16}.
int32_t WORLD_onRenderEffect(uint32_t event, void *payload);
int32_t WORLD_onEffectLevel(uint32_t event, void *payload);
// 1 while people are drawn (WORLD_setOption selector 1).
int32_t WORLD_peopleShown();
// Sets the kit competition file and starts the pose snapshot.
void WORLD_setKitCompetition(int32_t kind, int32_t stage);
