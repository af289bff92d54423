// Where the snapshot writer takes the live match's people and ball from.
#pragma once

#include "game/present/scene/snapshot.h"

void WORLD_livePerson(int32_t code, SnapshotPerson *out);
void WORLD_liveBall(int32_t ball[3], uint32_t *rotation);
