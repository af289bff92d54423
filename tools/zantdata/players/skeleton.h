// The players' node tree, built from the motion skeleton: node 0 the
// placement, bone b on node b + 1, face point k on node 21 + k under the
// neck. Bind matrices are what the game's bone matrices give for the
// reference pose, so a model built on them stands as the reference pose
// stands and bends with every clip.
#pragma once

#include "tools/zantdata/rav_writer.h"

#include <array>
#include <string>

constexpr int32_t PSKEL_BONES = 20;
constexpr int32_t PSKEL_FACEPOINTS = 17;
constexpr int32_t PSKEL_NODES = 1 + PSKEL_BONES + PSKEL_FACEPOINTS;

using PskelMatrix = std::array<float, 16>; // row vectors: rows x, y, z, then translation

struct PlayerSkeleton {
    std::array<PskelMatrix, PSKEL_NODES> local{}; // at rest
    std::array<PskelMatrix, PSKEL_NODES> world{}; // at rest, in the model's space
    std::array<int32_t, PSKEL_NODES> parent{};    // node numbers (-1 for node 0)
};

// The rotation of a quaternion (x, y, z, w) and a translation, as the game
// builds a bone's matrix.
PskelMatrix PSKEL_boneMatrix(const float q[4], const float t[3]);
PskelMatrix PSKEL_product(const PskelMatrix &a, const PskelMatrix &b); // a then b
std::array<float, 3> PSKEL_apply(const PskelMatrix &m, const std::array<float, 3> &p);

// Reads the skeleton script (assets/motions/00-skeleton.mot by default);
// false with the reason.
bool PSKEL_load(const std::string &path, PlayerSkeleton *out, std::string *error);
bool PSKEL_loadDefault(PlayerSkeleton *out, std::string *error);
// The model's nodes: parents counted back, rest matrices the local ones,
// offsets the inverse of each node's world placement at rest.
RavModel PSKEL_model(const PlayerSkeleton &skeleton, const std::string &name);
// A node's world position at rest.
std::array<float, 3> PSKEL_joint(const PlayerSkeleton &skeleton, int32_t node);
