// The goal nets as the scene draws them: layer 11's pre-draw step that moves
// the cloth and writes it into the net model, and the ball's strikes.
#pragma once

#include <cstdint>

struct NetCloth;
struct RenderInstance;

// Layer 11's pre-draw callback.
void WORLD_updateNets(uint32_t layer);
// Event 60: the ball touched a net (velocity and position, 16.16, then the
// part of the net touched).
int32_t WORLD_onNetHit(uint32_t event, void *payload);
// The cloth while the nets have one, else null.
const NetCloth *NETS_cloth();
// The nets (0 at +z, 1 at -z) and their bars (2, 3), or null.
RenderInstance *NETS_instance(int32_t k);
