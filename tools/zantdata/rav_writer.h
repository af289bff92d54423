// Model files (".rav"): a description of nodes, meshes, materials and
// texture names written as the image the render core reads in place, with
// a relocation list naming every offset field that is not 0.
//
// The writer orders each mesh's vertices into its vertex program: blocks by
// the number of matrices a vertex blends, groups by the tuple of nodes,
// subs by the weights, and runs by how many output vertices a source vertex
// has; counts that would pass 255 start a new block, group or sub. Output
// vertices follow that order and the triangles are renumbered to match.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A Matrix34: rows for x, y and z, then the translation (row vectors).
using RavMatrix = std::array<float, 12>;
constexpr RavMatrix RAV_IDENTITY = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A render state as R3D_setState takes it: core codes carry bit 31.
struct RavState {
    uint32_t code;
    uint32_t value;
};

struct RavNode {
    int32_t parent = 0;             // < 0: that many nodes back; >= 0: a view slot (node 0 always)
    RavMatrix offset = RAV_IDENTITY; // applied after the hierarchy: from the model's space into the node's
    RavMatrix rest = RAV_IDENTITY;   // the node's local matrix at rest
};

struct RavModel {
    std::string name;
    std::vector<RavNode> nodes;
    bool rest = true;                       // write the rest matrices
    std::optional<std::array<float, 6>> box; // node 0's space; default: every mesh's box together
    std::vector<RavState> states;
};

struct RavInfluence {
    uint8_t node;
    float weight;
};

// A source vertex, in the model's space.
struct RavVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal = {0, 1, 0};
    std::vector<RavInfluence> influences; // 1-4 nodes; zero weights are dropped, the rest scaled to 1
};

// An output vertex: one drawing of a source vertex.
struct RavOutput {
    uint32_t vertex;
    float u = 0, v = 0;
    uint32_t colour = 0xFFFFFFFFu; // ARGB
    uint8_t material = 0;          // index into the file's materials
};

struct RavGroup {
    int32_t texture = -1; // index of a texture name, as driver state 1; -1 none
    std::vector<RavState> states;
    std::vector<uint32_t> indexes; // triangles of output vertex numbers
};

struct RavMesh {
    std::string name;
    std::vector<RavVertex> vertices;
    std::vector<RavOutput> outputs;
    std::vector<RavGroup> groups;
    std::vector<RavState> states;
    bool normals = true;
    uint32_t colours = 0; // 0 none, 1 the first output's for all, 2 one per output vertex
    bool uvs = true;
    // Morph key frames (vertex sets 1 and up): one position per source vertex each.
    std::vector<std::vector<std::array<float, 3>>> keys;
    std::vector<uint16_t> nodes; // the node list; empty: the nodes the influences name
};

struct RavMaterial {
    std::array<float, 3> scale = {1, 1, 1}; // diffuse r, g, b
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct RavFile {
    std::vector<std::string> textures;
    std::vector<RavMaterial> materials;
    std::vector<RavModel> models;
    std::vector<RavMesh> meshes;
};

// Writes the file's image; false with a reason when a vertex has no or more
// than 4 influences, an output, index or material names nothing, a key set's
// size differs from the mesh's, or a mesh has more than 65536 output vertices.
// Source vertices no output draws are left out.
bool RAVW_write(const RavFile &file, std::vector<uint8_t> *out, std::string *error);
