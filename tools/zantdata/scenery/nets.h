// The goal net and its support bars. The net is one grid of cells: the wide
// rows run across the goal, from the crossbar over the roof (columns 0-4)
// and down the back to the ground (columns 4-8); the four narrow rows at each
// end are the side panels, from the ground (outermost row) up to the roof's
// side edge, and from the post (column 0) to the back edge (column 4). The
// goal line is at z = 0 and the net lies behind it, towards +z.
#pragma once

#include "tools/zantdata/rav_writer.h"

#include <array>
#include <vector>

// The rest place of every node of the cloth's numbering (157 of them).
std::vector<std::array<float, 3>> NETS_nodePositions();
// The net model: one vertex per node in the order the cloth's vertex map
// binds them, texture "nett".
RavFile NETS_model();
// The bars holding the net's back edges up, behind the goal line towards
// -z (their instances are turned the other way from the net's), texture
// "sbar".
RavFile NETS_bars();
