// Drawing one layer of the frame: its block around everything, the clear it
// asks for, the clip view from its depth range, its callbacks and its
// instances between them.
#include "game/present/r3d/r3dcore.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "game/present/r3d/draw.h"

namespace {

constexpr intptr_t CLEAR_WINDOW = 1, CLEAR_DEPTH = 2;

void clear(intptr_t how)
{
    if (how == CLEAR_WINDOW) {
        BLINTH_clearwindow();
    } else if (how == CLEAR_DEPTH) {
        BLINTH_window(3);
        BLINTH_clearwindow();
        BLINTH_window(2);
    }
}

} // namespace

void r3d::drawLayer(uint32_t index)
{
    RenderLayer *layer = R3D_getLayer(index);
    R3D_applyStates(&layer->states);
    R3D_commitStates();
    clear(R3D_stateCache()->core[R3D_STATE_CLEAR]);
    float nearZ = R3D_coreStatef(R3D_STATE_NEARZ), farZ = R3D_coreStatef(R3D_STATE_FARZ);
    r3d::setDepthRange(nearZ, farZ);
    const RenderProjection *p = R3D_projection();
    CLIP_setview(0, 0, p->targetWidth, p->targetHeight, 1.0f / nearZ, 1.0f / farZ);
    // A callback may add layers, which moves them: look the layer up again after each.
    if (layer->preDraw)
        layer->preDraw(index);
    layer = R3D_getLayer(index);
    if (layer)
        r3d::drawEntries(layer);
    if (layer && layer->postDraw) {
        R3D_commitStates();
        layer->postDraw(index);
        layer = R3D_getLayer(index);
    }
    if (layer)
        R3D_applyStates(&layer->states);
}
