// Screen quads for the overlays and the layer set-up their hooks share.
#include "game/present/overlay/overlaydraw.h"

#include "engine/gfx/displayprofile.h"
#include "game/fe/draw/fedraw.h"
#include "game/present/r3d/r3d.h"

void OVERLAY_quad(uint16_t slot, float x, float y, float w, float h, uint32_t colour)
{
    const uint32_t colours[4] = {colour, colour, colour, colour};
    // OVERLAY_NOSLOT would widen to 65535, an ordinary positive number, so it is turned into -1
    // for the call.
    FEDRAW_quad(slot == OVERLAY_NOSLOT ? -1 : slot, x, y, w, h, colours, 1, 0);
}

void OVERLAY_hookLayer(uint32_t layer, void (*hook)(uint32_t))
{
    // The hook is handed over before the layer is checked, so a null layer skips only the states.
    R3D_setLayerCallback(layer, hook, 0);
    RenderLayer *l = R3D_getLayer(layer);
    if (!l)
        return;
    R3D_setState(&l->states, 10, DISPLAY_issoftware() ? 1 : 2);
    R3D_setState(&l->states, 2, 0);
    R3D_setState(&l->states, 40, 7);
}
