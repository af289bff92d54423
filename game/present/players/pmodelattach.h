// What the players carry: the assistant referees' flags and the trophy,
// hung from a hand node each frame. The objects themselves belong to the
// pitch-side objects (the flags) and the surroundings (the trophy).
#pragma once

#include "game/present/scene/scenedesc.h"

#include <cstdint>

struct RenderInstance;

// Flag object k (0, 1) of the assistant referees, or null.
RenderInstance *PMODEL_linesmanFlag(int32_t k);
// The trophy's instance, or null.
RenderInstance *PMODEL_trophy();

// Which flag an assistant referee carries and on which node: flag 0 on
// node 8 (the left wrist) with his left-hand pose 3, else flag 1 on node 12
// (the right wrist). False for anybody else.
bool PMODEL_flagFor(const ScenePerson &person, int32_t *flag, int32_t *node);
