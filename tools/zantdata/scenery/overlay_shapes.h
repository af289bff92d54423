// The pictures of the overlays over the match: the indicator page (ground
// markers, head icons, edge arrows, the gauge frames, the set-piece target
// and the trap markers) and the radar's pitch, the score glow and the
// replay logo among the misc shapes, with the shoot-out panel's marks. All
// but the marks are white or light so the vertex colour tints them; the
// marks keep their own colours under the panel's white.
#pragma once

#include "tools/zantdata/fsh_writer.h"

#include <vector>

std::vector<FshShape> OVERLAYS_indicatorShapes();
std::vector<FshShape> OVERLAYS_miscShapes();
