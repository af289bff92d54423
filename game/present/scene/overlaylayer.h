// The states of a layer whose callback draws ground overlays (the pitch's
// detail, the ball's shadow) and of the shadow layers: blended, no depth
// writes; overlays also take the depth step and depth test 1.
#pragma once

#include <cstdint>

void WORLD_setBlendedLayer(uint32_t layer);
void WORLD_setOverlayLayer(uint32_t layer);
