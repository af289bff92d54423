// Drawing a layer's instances: main and copy drawings, the meshes of a
// level of detail, trails, sorting by texture and blend state, the depth
// split, the depth-sorted list of translucent triangles and the submission
// of primitive groups to the driver or the clip pipeline. Nothing outside
// game/present/r3d uses this but tests.
#pragma once

#include "game/present/r3d/instance.h"

#include <cstdint>

constexpr uint32_t R3D_SORTBATCHES = 1024;
constexpr uint32_t R3D_SORTBATCHSIZE = 64; // triangles of one batch
constexpr uint32_t R3D_SORTENTRIES = 32768;

namespace r3d {

// The layer's instances, after its pre-draw callback (the layer's block applied).
void drawEntries(RenderLayer *layer);
// Drawings of one instance: its block, LOD slot, node matrices and meshes;
// and every copy in view with the second set.
void drawMain(RenderInstance *instance);
void drawCopies(RenderInstance *instance);
// A mesh's morph, transform and stamp, once a frame, without trails; its code.
uint8_t prepareMesh(RenderMesh *mesh, const Matrix34 *world, uint8_t incoming);
// Every group of a transformed mesh: each group's block applied, hidden
// textures skipped, drawn at once or queued in the depth-sorted list.
void drawGroups(RenderMesh *mesh, uint8_t code);

void drawSortedByState(RenderLayer *layer);
// The records the last layer sorted by state drew from.
uint32_t stateRecordCount();
void drawSplit(RenderLayer *layer, float splitDepth);

// What the driver holds for a driver code: the table's value, else the
// value last sent, else 0.
uint32_t driverState(uint32_t code);

// The depth-sorted list: emptied, filled with triangles (u16 triples; the
// clip codes only for a mesh partly in view), then drawn farthest first.
void beginDepthList();
void queueDepthList(const BlinthVertex *vertices, const uint8_t *codes, uint32_t triangles, const uint8_t *indexes);
void drawDepthList();
uint32_t depthListEntries();
uint32_t depthListBatches();

// The state-sort key: bit 63 blending on, bits 1-62 the texture handle
// without its two low bits, bit 0 culling on.
uint64_t stateKey(intptr_t texture, uint32_t blend, uint32_t cull);
void decodeStateKey(uint64_t key, intptr_t *texture, uint32_t *blend, uint32_t *cull);

// One primitive group of the mesh's buffer, in the index mode of option 12.
void submitGroup(RenderMesh *mesh, uint32_t group, uint8_t code);
// The per-triangle depth offset of core state 14 starts again.
void resetTriangleOffset();
// A clipped triangle, with 2-byte clip index slots while the driver takes 2-byte indexes.
void clipTriangle(const BlinthVertex *const vertices[3], const uint8_t codes[3]);

} // namespace r3d
