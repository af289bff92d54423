// The scene's life cycle and the frame: the option table, the layers, the
// frame counter and the scene time.
#include "game/present/r3d/r3d.h"

#include "engine/blinth/blinth.h"
#include "game/present/r3d/instance.h"
#include "game/present/r3d/r3dcore.h"

namespace {

struct Scene {
    uint32_t options[R3D_OPTIONS] = {1, 2, 0, 0, 1, 2};
    std::vector<RenderLayer> layers;
    uint32_t frame = 0;
    float time = 0;
};
Scene g_scene;

} // namespace

std::vector<RenderLayer> &r3d::layers()
{
    return g_scene.layers;
}

void R3D_setOption(uint32_t index, uint32_t value)
{
    if (index < (uint32_t)R3D_OPTIONS)
        g_scene.options[index] = value;
}

uint32_t R3D_option(uint32_t index)
{
    return index < (uint32_t)R3D_OPTIONS ? g_scene.options[index] : 0;
}

void R3D_beginScene()
{
    R3D_resetStates();
    // Layers that exist keep their blocks, entries and callbacks; new ones are empty and enabled.
    g_scene.layers.resize(g_scene.options[R3D_OPTION_LAYERS]);
    r3d::sizeViews(g_scene.options[R3D_OPTION_VIEWSLOTS]);
    g_scene.frame = 1;
    g_scene.time = 0;
    r3d::sharedBufferNotReady();
}

void R3D_setTime(float seconds)
{
    g_scene.time = seconds;
}

float R3D_sceneTime()
{
    return g_scene.time;
}

uint32_t R3D_frameCounter()
{
    return g_scene.frame;
}

RenderLayer *R3D_getLayer(uint32_t layer)
{
    return layer < g_scene.layers.size() ? &g_scene.layers[layer] : nullptr;
}

uint32_t R3D_layerCount()
{
    return (uint32_t)g_scene.layers.size();
}

void R3D_setLayerCallback(uint32_t layer, RenderLayerCallback callback, uint32_t after)
{
    if (RenderLayer *l = R3D_getLayer(layer))
        (after ? l->postDraw : l->preDraw) = callback;
}

// Floats are single precision under SSE, the only maths here, and every
// floating-point exception stays masked: the frame has no precision to
// switch.
void R3D_renderFrame()
{
    if (g_scene.options[R3D_OPTION_RESETEVERYFRAME])
        R3D_resetStates();
    R3D_applyStates(R3D_defaultStates());
    r3d::updateLightViews();
    for (uint32_t i = 0; i < g_scene.layers.size(); i++) {
        if (g_scene.layers[i].enabled)
            r3d::drawLayer(i);
    }
    r3d::setDepthRange(R3D_coreStatef(R3D_STATE_NEARZ), R3D_coreStatef(R3D_STATE_FARZ));
    R3D_applyStates(R3D_defaultStates());
    g_scene.frame++;
}

void R3D_present()
{
    BLINTH_flushwindow();
    BLINTH_pageflip();
    if (g_scene.options[R3D_OPTION_SYNCPRESENT])
        BLINTH_sync(0);
}

// The mesh groups, then every instance (with its meshes) and the shared buffer.
void R3D_freeScene()
{
    r3d::deleteModels();
    g_scene.layers.clear();
    g_scene.layers.shrink_to_fit();
    r3d::sizeViews(0);
}

void R3D_endScene()
{
    R3D_freeScene();
    r3d::deleteLights();
}
