// A person's pose as the render core's node matrices: the pose in the
// renderer's convention, each bone's quaternion and translation as one
// matrix local to its parent bone, then the face points.
#include "game/present/players/pmodel.h"
#include "game/present/players/pmodelface.h"

#include "game/motion/face.h"
#include "game/motion/motion_pose.h"

#include <cstring>

namespace {

constexpr float kFixed = 1.0f / 65536.0f, kFacePoint = 1.0f / 1024.0f;
constexpr int32_t kBones = 20, kFacePoints = 17;
static_assert(kBones + kFacePoints == PMODEL_MOST_MATRICES);

void boneMatrix(const int32_t *bone, float *m)
{
    float x = (float)bone[4] * kFixed, y = (float)bone[5] * kFixed, z = (float)bone[6] * kFixed,
          w = (float)bone[7] * kFixed;
    const float r[16] = {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w, 0,
                         2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w, 0,
                         2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0,
                         (float)bone[0] * kFixed, (float)bone[1] * kFixed, (float)bone[2] * kFixed, 1};
    std::memcpy(m, r, sizeof r);
}

void translation(float *m, float x, float y, float z)
{
    const float r[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    std::memcpy(m, r, sizeof r);
}

} // namespace

int32_t PMODEL_buildBoneMatrices(const PoseBuffer *pose, float *matrices, int32_t code, int32_t flag)
{
    PoseBuffer converted;
    MOTION_convertPose(&converted, pose);
    for (int32_t b = 0; b < kBones; b++)
        boneMatrix(converted.bone[b], matrices + 16 * b);
    if (!flag)
        return kBones;
    MatchSceneDescription *d = WORLD_sceneDescription();
    int16_t points[kFacePoints][3] = {}; // a clip of fewer channels leaves the rest at 0
    if (FACE_isEnabled() && FACE_mixFrame(code, &points[0][0]) >= 0) {
        d->faceChannelsRead = 1;
        for (int32_t k = 0; k < kFacePoints; k++)
            translation(matrices + 16 * (kBones + k), (float)points[k][0] * kFacePoint,
                        (float)points[k][1] * kFacePoint, (float)points[k][2] * kFacePoint);
        return kBones + kFacePoints;
    }
    if (!d->faceChannelsRead)
        return kBones;
    // The first frame without readable channels puts the face at rest once.
    d->faceChannelsRead = 0;
    for (int32_t k = 0; k < kFacePoints; k++)
        translation(matrices + 16 * (kBones + k), PMODEL_FACE_DEFAULTS[k][0], PMODEL_FACE_DEFAULTS[k][1],
                    PMODEL_FACE_DEFAULTS[k][2]);
    return kBones + kFacePoints;
}
