// Drawing a layer split in depth: the instances in view sorted farthest
// first; those reaching past the split depth drawn with the layer's depth
// range, then the depth buffer cleared and the nearer ones drawn with a
// range ending at the nearest far instance.
#include "game/present/r3d/draw.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "game/present/r3d/r3dcore.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr float SPLIT_NEAR = 0.01f, NEAR_PASS_RHW = 100.0f;

} // namespace

void r3d::drawSplit(RenderLayer *layer, float splitDepth)
{
    setDepthRange(SPLIT_NEAR, FLT_MAX);
    // Copy entries draw no main drawing: only main entries are split.
    std::vector<RenderInstance *> &list = layer->scratch;
    size_t count = 0;
    for (const RenderLayerEntry &e : layer->entries) {
        if (e.copyEntry || !e.instance->visible)
            continue;
        R3D_applyStates(&e.instance->states);
        uint8_t visibility = instanceVisibility(e.instance);
        R3D_applyStates(&e.instance->states);
        if (visibility && count < list.size())
            list[count++] = e.instance;
    }
    if (!count)
        return;
    std::stable_sort(list.begin(), list.begin() + count,
                     [](const RenderInstance *a, const RenderInstance *b) { return a->maxZ > b->maxZ; });
    size_t far = 0;
    while (far < count && list[far]->maxZ >= splitDepth)
        far++;
    beginDepthList();
    setDepthRange(R3D_coreStatef(R3D_STATE_NEARZ), R3D_coreStatef(R3D_STATE_FARZ));
    if (!R3D_option(R3D_OPTION_SKIPFAR)) {
        for (size_t i = 0; i < far; i++)
            drawMain(list[i]);
    }
    drawDepthList();
    if (far == count)
        return;
    float farZ = list[far]->maxZ;
    setDepthRange(SPLIT_NEAR, farZ);
    const RenderProjection &p = *R3D_projection();
    CLIP_setview(0, 0, p.targetWidth, p.targetHeight, NEAR_PASS_RHW, 1.0f / farZ);
    BLINTH_flushwindow();
    BLINTH_window(3);
    BLINTH_clearwindow();
    BLINTH_window(2);
    beginDepthList();
    for (size_t i = far; i < count; i++)
        drawMain(list[i]);
    drawDepthList();
}
