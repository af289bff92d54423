// The render core's objects built on model files: instances with their
// levels of detail, node matrices and copies, meshes with their vertex
// buffers, per-file texture and colour bindings, and mesh groups; and the
// per-frame visibility, level-of-detail and node matrix work on them.
// Nothing outside game/present/r3d uses this but tests and benchmarks.
#pragma once

#include "game/present/r3d/modelfile.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"

#include <cstdint>
#include <vector>

constexpr uint32_t R3D_MAXBINDINGS = 20;
constexpr uint32_t R3D_MAXLIGHTS = 4;
constexpr uint32_t R3D_NOSTAMP = 0xFFFFFFFFu;

// One material under the instance's first light this frame.
struct LitColour {
    float r, g, b;        // light colour x material scale
    int32_t R, G, B;      // base + ambient, 0-255
    uint32_t alpha;       // material A in the top byte
    uint32_t packed;      // the unlit colour: alpha | R<<16 | G<<8 | B
};

// One model file used by an instance's primary meshes.
struct ModelBinding {
    ModelFile *file;
    std::vector<intptr_t> handles; // one per texture name; bit 0: hidden
    TextureHandleTable table;      // what core state 4 names
    std::vector<LitColour> lit;    // one per MaterialColour
    uint32_t litStamp = R3D_NOSTAMP;
};

// Driver vertices of one or more meshes, with their clip codes and the
// motion deltas of trails.
struct VertexBuffer {
    std::vector<BlinthVertex> vertices;
    std::vector<uint8_t> codes;
    std::vector<float> deltas; // 4 per vertex (x, y, depth, rhw)
    uint32_t stamp = R3D_NOSTAMP; // frame of the last fully visible transform
};

struct VertexBufferHolder {
    uint32_t references;
    VertexBuffer *buffer;
};

struct RenderMesh {
    RenderInstance *owner;
    MeshRecordView *record;
    RenderStateBlock states;
    std::vector<RenderStateBlock> groupStates;
    VertexBufferHolder *buffer = nullptr;
    std::vector<float> uvs; // a shared-buffer mesh's own u, v pairs (R3D_bindTexture), or empty
    const char *name;
    uint8_t privateBuffer = 0;
    uint8_t enabled = 1;
    ModelBinding *binding; // null for the second set
    uint8_t code = 0;      // clip code of the last transform: 0 out, 1 partly, 2 fully in view
    uint32_t stamp = R3D_NOSTAMP; // frame of the last transform
    std::vector<std::vector<uint32_t>> triples; // u32 index triples per group, made when first needed
};

struct MeshGroup {
    RenderInstance *instance;
    std::vector<RenderMesh *> meshes;
};

struct LodSlot {
    float nearMetric = 0, farMetric = 0;
    std::vector<RenderMesh *> meshes;
    std::vector<uint8_t> used; // per node: its world matrix is needed here
};

// A further drawing of the instance (planar shadows).
struct InstanceCopy {
    Matrix34 matrix;
    uint8_t visibility = 0;
    uint32_t stamp = R3D_NOSTAMP;
    float minZ = 0, midZ = 0, maxZ = 0;
    uint32_t lod = 0;
    std::vector<Matrix34> world;
};

struct RenderInstance {
    ModelFile *file;
    const ModelRecordView *model;
    uint8_t visible = 1;
    uint8_t userFlag;
    std::vector<ModelBinding *> bindings;
    RenderStateBlock states;
    std::vector<LodSlot> lods, copyLods;
    uint8_t copiesOn = 1;
    uint32_t nodeCount;
    std::vector<Matrix34> local, world;
    uint8_t visibility = 0;
    uint32_t visStamp = R3D_NOSTAMP;
    float minZ = 0, midZ = 0, maxZ = 0;
    uint32_t lod = 0;
    uint32_t nodeStamp = R3D_NOSTAMP;
    uint8_t gridCell = 255;
    std::vector<InstanceCopy> copies;
    RenderLight *lights[R3D_MAXLIGHTS] = {};
    uint32_t lightCount = 0;
    RenderLight *prelightLight = nullptr;
};

namespace r3d {

// The instances in creation order, and what R3D_freeScene deletes.
const std::vector<RenderInstance *> &instances();
void deleteModels();
// R3D_beginScene: meshes made from now on wait for R3D_finishLoading's buffer.
void sharedBufferNotReady();
bool sharedBufferReady();
VertexBufferHolder *makeBuffer(uint32_t vertices);
void releaseBuffer(VertexBufferHolder *holder);

// A box (6 f32 in the file) seen through m in view space: 0 out, 1 partly,
// 2 fully in view, with its corners' smallest and largest depths.
uint8_t boxVisibility(const uint8_t *box, const Matrix34 &m, float *minZ, float *maxZ);
// Once per frame each: the box of node 0 through its world matrix.
uint8_t instanceVisibility(RenderInstance *instance);
uint8_t copyVisibility(RenderInstance *instance, InstanceCopy *copy);
// The slot the metric of the depth midZ selects, starting from current.
uint32_t selectLod(const std::vector<LodSlot> &slots, uint32_t current, float midZ);
// World matrices of the nodes the slot uses.
void nodeMatrices(RenderInstance *instance, const LodSlot &slot);
void copyNodeMatrices(RenderInstance *instance, InstanceCopy *copy, const LodSlot &slot);
// The main instance's, at most once per frame (for mesh tests).
void nodeMatricesOnce(RenderInstance *instance);
// The mesh's box against the world matrices of the nodes of its node list.
uint8_t meshVisibility(const RenderMesh *mesh, const Matrix34 *world);

} // namespace r3d
