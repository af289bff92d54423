// A mesh assembled from pieces in the model's space: each triangle names
// its texture, and the groups (one per texture) are made when the mesh is
// taken. Pieces are tapered tubes between two joints, boxes and quads, with
// two-node weights where a tube meets the next.
#pragma once

#include "tools/zantdata/rav_writer.h"

#include <array>
#include <string>
#include <vector>

using PmVec = std::array<float, 3>;

inline PmVec PM_sub(PmVec a, PmVec b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline PmVec PM_cross(PmVec a, PmVec b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline float PM_dot(PmVec a, PmVec b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct MeshMaker {
    std::string name;
    std::vector<RavVertex> vertices;
    std::vector<RavOutput> outputs;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<int32_t> triangleTexture; // per triangle, an index into the file's texture names
};

// A tube from a (radius ra) to b (radius rb) of segments around and rings
// along; its cross-section is stretched by squash (x across, z depth of the
// body). Rings are on node: toward a they blend into before (its weight
// reaching blendA at a), toward b into after (blendB at b); 0 keeps them rigid. Each triangle takes
// textureOf(t, front), t the ring's position 0..1 along the tube and front
// whether it faces +z; -1 leaves the triangle out (other negative
// values are kept for the caller to resolve).
struct TubeShape {
    PmVec a, b;
    float ra, rb;
    int32_t segments = 8, rings = 2;
    uint8_t node, before = 0, after = 0;
    float blendA = 0, blendB = 0; // 0..0.5
    PmVec squash = {1, 1, 1};
    bool capA = false, capB = false;
    uint8_t material = 0;
};
using TextureOf = int32_t (*)(float t, bool front, const void *context);
void PM_tube(MeshMaker *m, const TubeShape &tube, TextureOf textureOf, const void *context);
// An axis-aligned box on one node.
void PM_box(MeshMaker *m, PmVec centre, PmVec half, uint8_t node, int32_t texture, uint8_t material = 0);
// A quad facing along normal with corners p0..p3 (anticlockwise seen from
// the front), u, v 0..1 across it.
void PM_quad(MeshMaker *m, const std::array<PmVec, 4> &p, PmVec normal, uint8_t node, int32_t texture,
             uint8_t material = 0);
// A sphere (ellipsoid of radii r) on one node, front half and back half
// textured apart.
void PM_sphere(MeshMaker *m, PmVec centre, PmVec r, int32_t segments, int32_t rings, uint8_t node,
               int32_t frontTexture, int32_t backTexture, uint8_t material = 0);
// The mesh with one group per texture (in texture order).
RavMesh PM_take(const MeshMaker &m);
