// The scene a request asks for and its variant.
#pragma once

#include <cstdint>

// The match's situation mask for the scene list: bits 0..5 the kind of match,
// bits 6..8 the round.
uint32_t SCENE_situationMask();
// The scene id of a request code, -1 none; request 12 stores the period
// index, request 17 sets the result flag.
int32_t SCENE_sceneForRequest(int32_t code, uint32_t *periodIndex, uint32_t *resultFlag);
// The variant of the scene; the goal scene's choice may change the id (19
// when no goal scene fits).
int32_t CUTSCENE_chooseVariant(int32_t *sceneId);
int32_t CUTSCENE_chooseGoalVariant(int32_t *sceneId);
