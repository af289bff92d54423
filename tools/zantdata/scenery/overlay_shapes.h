// The pictures of the overlays over the match: the indicator page (ground
// markers, head icons, edge arrows, the gauge frames, the set-piece target
// and the trap markers) and the radar's pitch, the score glow and the
// replay logo among the misc shapes. All are white or light so the vertex
// colour tints them.
#pragma once

#include "tools/zantdata/fsh_writer.h"

#include <vector>

std::vector<FshShape> OVERLAYS_indicatorShapes();
std::vector<FshShape> OVERLAYS_miscShapes();
