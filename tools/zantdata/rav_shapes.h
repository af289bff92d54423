// Procedural meshes and models for the model writer. Meshes are in the
// model's space, bound to one node (the skinned cylinder to two), with
// outward normals, u, v running 0..1 and triangles wound the way culling
// keeps them (anticlockwise on the screen seen from outside). Where a
// position needs two texture coordinates or materials (a seam, a stripe's
// edge, a pole) its source vertex has several output vertices.
#pragma once

#include "tools/zantdata/rav_writer.h"

// A box centred on the origin, one quad per face (24 source vertices: the
// faces' normals differ).
RavMesh RAVS_box(const std::string &name, std::array<float, 3> half, uint8_t material, uint8_t node = 0);
// A grid in the xz plane centred on the origin, facing +y; its columns
// alternate between two materials (stripes), so the inner column edges have
// two output vertices.
RavMesh RAVS_grid(const std::string &name, float width, float depth, int32_t cellsX, int32_t cellsZ,
                  uint8_t materialA, uint8_t materialB, uint8_t node = 0);
// Morph key frames for a grid: keys sets of waves across x, each a quarter
// turn on from the one before.
void RAVS_addWaves(RavMesh *grid, int32_t keys, float amplitude);
// A closed cylinder along +y from 0 to height.
RavMesh RAVS_cylinder(const std::string &name, float radius, float height, int32_t segments, int32_t rings,
                      uint8_t material, uint8_t node = 0);
// A sphere centred on the origin; each pole is one source vertex drawn once
// per segment.
RavMesh RAVS_sphere(const std::string &name, float radius, int32_t segments, int32_t rings, uint8_t material,
                    uint8_t node = 0);
// A ribbon along +x from 0 to length, width across z, facing +y.
RavMesh RAVS_strip(const std::string &name, float length, float width, int32_t quads, uint8_t material,
                   uint8_t node = 0);
// A cylinder of length along +y skinned to two nodes: ring r of rings + 1
// weighs node b by r / rings and node a by the rest.
RavMesh RAVS_skinnedCylinder(const std::string &name, float radius, float length, int32_t segments, int32_t rings,
                             uint8_t a, uint8_t b, uint8_t material);

// A model of one node hung from view slot 0.
RavModel RAVS_model(const std::string &name);
// A bar of two bones: node 0 the root, node 1 the lower bone at the origin,
// node 2 the upper bone at height length / 2 (its offset the inverse of
// that), so rotating node 2 bends the bar about its middle.
RavModel RAVS_bar(const std::string &name, float length);
