// Interim assistant referees: the officials' module does not give their
// positions or motions yet, so the scene sees two people standing still in
// the reference pose on the touchlines at the halfway line. Without a pose
// their models would be drawn from empty matrices, every part at one point.
#include "game/present/scene/interim_assistants.h"

#include "game/match/pitch.h"
#include "game/motion/motion.h"

void SCENE_assistant(int32_t k, SnapshotPerson *out)
{
    static PoseBuffer poses[2];
    *out = {};
    if (k < 0 || k > 1)
        return;
    poses[k] = *MOTION_getReferencePose();
    out->block = &poses[k];
    if (const PitchGeometry *pitch = PITCH_get())
        out->position[0] = (k ? pitch->halfWidth : -pitch->halfWidth) * 65536;
}
