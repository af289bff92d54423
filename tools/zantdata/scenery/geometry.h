// Pieces the scenery's models are built of: quads with their own texture
// repeat, boxes, wedges and flights of steps, and lathe shapes; all on one
// node unless said, in a MeshMaker of the players' builder.
#pragma once

#include "tools/zantdata/players/meshmaker.h"

#include <array>
#include <vector>

// u and v at the four corners of a quad, in the order of its corners.
using QuadUVs = std::array<std::array<float, 2>, 4>;

// A quad p0..p3 (anticlockwise seen from the front) with these texture
// coordinates; the normal is the corners' own.
void GEOM_quad(MeshMaker *m, const std::array<PmVec, 4> &p, const QuadUVs &uv, int32_t texture, uint8_t node = 0,
               uint32_t colour = 0xFFFFFFFFu);
// A quad whose texture repeats every tile units along each side.
void GEOM_tiledQuad(MeshMaker *m, const std::array<PmVec, 4> &p, float tile, int32_t texture, uint8_t node = 0);
// An axis-aligned box from low to high, its faces tiled; the bottom left
// out.
void GEOM_block(MeshMaker *m, PmVec low, PmVec high, float tile, int32_t texture);
// A solid of revolution about +y through the profile's (radius, height)
// points, from the first to the last, segments round.
void GEOM_lathe(MeshMaker *m, const std::vector<std::array<float, 2>> &profile, int32_t segments, int32_t texture);
