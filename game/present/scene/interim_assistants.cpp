// Interim assistant referees: the officials' module does not give their
// positions or motions yet, so the scene sees two still people at the origin.
#include "game/present/scene/interim_assistants.h"

void SCENE_assistant(int32_t k, SnapshotPerson *out)
{
    (void)k;
    *out = {};
}
