// The view of a model file (".rav"): what R3D_openModel found in it, after
// checking that every record, array, stream and name it names lies inside
// it. The bytes stay where they were loaded and are read in place; the view
// only holds where things are.
//
// File image (little-endian, u32 counts, f32 floats, every "offset" from the
// file's first byte):
//   0   offset of the relocation list (u32 offsets of the offset fields, 0-ended)
//   4   header: textureCount, texture name table (offsets), 2 words, colourCount,
//       MaterialColour table, entryCount, directory
//   directory entry (12): name, type (0 model, 1 mesh), record
//   model (56): nodeCount, nodes (52 each: s32 parent, Matrix34 offset),
//       rest matrices (48 each) or 0, 16 bytes, box (6 f32), state list or 0
//   mesh (64): setCount, sets, program, weights, materials, groupCount, groups,
//       box (6 f32), nodeUseCount, node list (u16), state list or 0
//   vertex set (36): vertexCount, positions, -, normals or 0, outputCount,
//       colourCount, colours, uvSetCount, UV sets ({count, pairs} each)
//   group (16): -, indexCount, u16 indexes, state list or 0
//   MaterialColour (16): r, g, b scale (f32), base B, G, R, A
//   state list (8): count, {u32 code, u32 value} pairs
//   program: blocks {op 1-4, groupCount, groups {subCount, op node numbers,
//       subs {total, run lengths adding up to total}}}, then 0
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "model data is read in place as little-endian words");

namespace r3d {

// A little-endian u32, u16 or f32 of the file at any alignment.
inline uint32_t u32(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t u16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline float f32(const uint8_t *p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr uint32_t NODE_BYTES = 52, MATRIX_BYTES = 48, SET_BYTES = 36, GROUP_BYTES = 16, COLOUR_BYTES = 16;
constexpr uint32_t MODEL_BYTES = 56, MESH_BYTES = 64, ENTRY_BYTES = 12, STATEPAIR_BYTES = 8;
constexpr uint32_t MODEL_BOX = 28, MESH_BOX = 28; // offsets of the boxes in their records

} // namespace r3d

struct ModelStateList {
    uint32_t count = 0;
    const uint8_t *pairs = nullptr;
};

struct ModelRecordView {
    const char *name;
    uint32_t nodeCount;
    const uint8_t *nodes; // NODE_BYTES each: s32 parent, the offset Matrix34
    const uint8_t *rest;  // MATRIX_BYTES each, or null
    uint8_t *box;         // 6 f32: min x, y, z, max x, y, z; R3D_setBounds writes it
    ModelStateList states;
};

struct ModelSetView {
    uint32_t vertexCount;
    const uint8_t *positions; // 3 f32 per source vertex
    const uint8_t *normals;   // likewise, or null
    uint32_t outputCount;
    uint32_t colourCount;     // 0 none, 1 one for all, else one per output vertex
    uint8_t *colours;         // u32 ARGB; R3D_setGroupColour writes them
    const uint8_t *uvs;       // the first UV set's pairs, one per output vertex, or null
};

struct ModelGroupView {
    uint32_t indexCount; // a multiple of 3
    const uint8_t *indexes; // u16, below the set's outputCount
    ModelStateList states;
};

struct MeshRecordView {
    const char *name;
    std::vector<ModelSetView> sets; // set 0 is drawn, the others are morph keys
    const uint8_t *program;
    const uint8_t *weights;   // f32 stream, or null when no sub blends
    const uint8_t *materials; // LitColour indexes, or null: the mesh is never lit
    std::vector<ModelGroupView> groups;
    const uint8_t *box;       // 6 f32
    uint32_t nodeUseCount;
    const uint8_t *nodeUse;   // u16 node numbers
    ModelStateList states;
    uint32_t nodesNeeded;     // 1 + the largest node number the program and node list name (0: none)
    // Positions drawn in place of set 0's once a morph or a caller has
    // written them (3 f32 each, room for the largest set); shared by every
    // instance of the file. Empty until then.
    std::vector<float> drawn;
    std::vector<float> normals; // set 0's normals, copied out for callers
};

struct ModelDirectoryEntry {
    const char *name;
    uint32_t type;  // 0 model, 1 mesh, other types are skipped
    uint32_t index; // into models or meshes
};

struct ModelFile {
    uint8_t *base; // file offset 0
    uint32_t size; // bytes from base
    uint32_t textureCount;
    std::vector<const char *> textureNames;
    uint32_t colourCount;
    uint8_t *colours; // MaterialColour records; R3D_setMaterialColour writes them
    std::vector<ModelDirectoryEntry> directory;
    std::vector<ModelRecordView> models;
    std::vector<MeshRecordView> meshes;
};

namespace r3d {

constexpr uint32_t MODEL_ENTRY = 0, MESH_ENTRY = 1;

// Prefixes are compared in place, ignoring ASCII case, over the prefix's
// length: the empty prefix names everything.
bool startsWith(const char *name, const char *prefix);
// The index (into models or meshes) of the first entry of the type named by
// the prefix at or after directory entry from, with the directory entry in
// *at; -1 when there is none.
int32_t findEntry(const ModelFile *file, uint32_t type, const char *prefix, uint32_t from, uint32_t *at);

// The positions the mesh draws: its drawn array, else set 0's in the file.
inline const uint8_t *drawnPositions(const MeshRecordView &mesh)
{
    return mesh.drawn.empty() ? mesh.sets[0].positions : reinterpret_cast<const uint8_t *>(mesh.drawn.data());
}
// Makes the drawn array (a copy of set 0, room for the largest set).
void makeDrawn(MeshRecordView &mesh);

// The check of R3D_openModel: fills the view, or gives the reason the file is refused.
const char *checkModel(ModelFile *file);

} // namespace r3d
