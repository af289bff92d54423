// Shared layer states of the ground overlays and shadow layers.
#include "game/present/scene/overlaylayer.h"

#include "game/present/r3d/r3d.h"

void WORLD_setBlendedLayer(uint32_t layer)
{
    RenderStateBlock *s = &R3D_getLayer(layer)->states;
    R3D_setState(s, 56, 0);
    R3D_setState(s, 5, 1);
    R3D_setState(s, 10, 2);
    R3D_setState(s, 40, 7);
}

void WORLD_setOverlayLayer(uint32_t layer)
{
    WORLD_setBlendedLayer(layer);
    RenderStateBlock *s = &R3D_getLayer(layer)->states;
    R3D_setState(s, R3D_CORE + 8, 4);
    R3D_setState(s, 13, 1);
}
