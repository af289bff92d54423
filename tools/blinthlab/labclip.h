// The clip pipeline's test scenes, drawn through the clip pipeline into the
// driver: polygons cut at the near plane and the screen edges in several
// colour modes, a fan of quads half outside its viewport, bow-ties, and lines.
#pragma once

#include <cstdint>

void LAB_clipscene();
void LAB_cliplinescene();
