// Interim player-model bones: 20 identity matrices, so the scene's pose
// requests run before the 3D player models do.
#include "game/present/scene/interim_pmodel.h"

#include <cstring>

int32_t PMODEL_buildBoneMatrices(const PoseBuffer *pose, float *matrices, int32_t code, int32_t flag)
{
    (void)pose;
    (void)code;
    (void)flag;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (matrices) {
        for (int32_t i = 0; i < 20; i++)
            std::memcpy(matrices + 16 * i, kIdentity, sizeof kIdentity);
    }
    return 20;
}
