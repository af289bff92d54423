// The render core's inside, shared by its source files: what the scene's
// frame needs of the view, the lights and the layer drawing. Nothing outside
// game/present/r3d uses this.
#pragma once

#include "game/present/r3d/r3d.h"

#include <cstdint>
#include <vector>

namespace r3d {

std::vector<RenderLayer> &layers();
// Resizes the view slots (every matrix back to the identity) and the camera
// positions (kept) to count.
void sizeViews(uint32_t count);
// The projection's depth range.
void setDepthRange(float nearZ, float farZ);
// Every light's view direction from view slot 0.
void updateLightViews();
void deleteLights();
// One layer of the frame: its block applied and committed, the clear, the
// clip view, the pre-draw callback, its instances, the post-draw callback,
// and its block applied again.
void drawLayer(uint32_t index);
// a x b (a first), without the builders' scratch matrix.
Matrix34 product(const Matrix34 &a, const Matrix34 &b);

} // namespace r3d
