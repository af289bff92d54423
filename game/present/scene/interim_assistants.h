// The assistant referees as the scene takes them, until the officials'
// module gives their positions, motions and pose blocks.
#pragma once

#include "game/present/scene/snapshot.h"

// Assistant k (0, 1): standing still in the reference pose on a touchline.
void SCENE_assistant(int32_t k, SnapshotPerson *out);
