// Fuzz entry for the model file check: any bytes, relocated and opened as a
// model file. What opens is drawn as the match would draw it: an instance
// of its first model in each of four layers (plain, through the
// depth-sorted list, sorted by state, split in depth) with every mesh in
// both sets and a copy, lit under a shadow grid, morphing, prelit, textures
// bound, for two frames (the second with trails) into the recording stub
// driver. The index mode comes from the input's size. The sanitizers see
// any read or write outside the input.
#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/debug/print.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/r3dmodel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

const uint8_t CELLS[4] = {0, 255, 128, 64};

bool setUp()
{
    // Refusals are the expected answer to most inputs: keep them quiet.
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    return BLINTH_setdriver(("!" + std::string(ZANT_STUB_DIR) + "/stub_full.so").c_str()) != 0;
}

void sceneStates()
{
    R3D_setOption(R3D_OPTION_LAYERS, 4);
    R3D_setOption(R3D_OPTION_VIEWSLOTS, 1);
    R3D_setOption(R3D_OPTION_PRIVATEBUFFERS, 1);
    R3D_beginScene();
    R3D_setView(0, 0, 640, 480, 0.5f, 4.0f / 3.0f);
    Matrix34 camera = *R3D_identity();
    camera.m[11] = 20;
    R3D_setViewMatrix(0, &camera);
    RenderStateBlock *d = R3D_defaultStates();
    *d = RenderStateBlock{};
    R3D_setState(d, BLINTH_STATE_CULL, 2);
    R3D_setState(d, R3D_CORE + R3D_STATE_TRAILS, 3);
    R3D_setStatef(d, R3D_CORE + R3D_STATE_TRAILSTRENGTH, 0.5f);
    R3D_setState(d, R3D_CORE + R3D_STATE_DEPTHBIAS, 5);
    R3D_setState(&R3D_getLayer(1)->states, R3D_CORE + R3D_STATE_SORTED, 1);
    R3D_setState(&R3D_getLayer(1)->states, R3D_CORE + R3D_STATE_DEPTHSTEP, 2);
    R3D_setState(&R3D_getLayer(2)->states, R3D_CORE + R3D_STATE_SORTBYSTATE, 1);
    R3D_setStatef(&R3D_getLayer(3)->states, R3D_CORE + R3D_STATE_SPLIT, 15);
}

void draw(ModelFile *file, uint32_t mode)
{
    R3D_setOption(R3D_OPTION_INDEXMODE, mode);
    sceneStates();
    RenderLight *light = R3D_createLight();
    R3D_setLightDirection(light, 0.3f, 1, -0.5f);
    R3D_setLightAmbient(light, 20, 20, 20);
    R3D_setLightGrid(light, 2, 2, CELLS);
    R3D_placeLightGrid(light, -10, -10, 20, 20);
    const TextureBinding page = {0x100, 0.5f, 0.5f, 0.25f, 0.25f};
    RenderInstance *first = nullptr;
    for (uint32_t layer = 0; layer < 4; layer++) {
        RenderInstance *i = R3D_createInstanceLods(file, "", layer, layer, 1, 1, 1, 0);
        if (!i)
            return;
        first = first ? first : i;
        R3D_addMeshes(file, "", i, 0, 0);
        R3D_addMeshes(file, "", i, 0, 1);
        R3D_addLight(light, i);
        R3D_setPrelight(light, i);
        R3D_prelight(i);
        R3D_bindTexture(i, "", &page);
        Matrix34 at = *R3D_matrixFromAngles(0.3f, 0.2f * (float)layer, 0.1f, (float)layer - 1.5f, 0, 0);
        R3D_setNodeMatrix(i, 0, &at);
        for (uint32_t node = 1; node < 4; node++)
            R3D_setNodeRotation(i, node, 0.1f, 0.2f, 0.3f);
        Matrix34 shadow = *R3D_identity();
        shadow.m[4] = 0.01f;
        R3D_setCopyMatrix(i, 0, &shadow);
        RenderStateBlock *states = R3D_getInstanceStates(i);
        R3D_setStatef(states, R3D_CORE + R3D_STATE_MORPHRATE, 1.5f);
        R3D_setState(states, R3D_CORE + R3D_STATE_MORPHBOUNCE, layer & 1);
    }
    R3D_finishLoading();
    for (int frame = 0; frame < 2; frame++) {
        R3D_setTime(0.7f * (float)frame);
        Matrix34 at = *R3D_matrixFromAngles(0.3f, 0, 0.1f, (float)frame, 0, 0);
        R3D_setNodeMatrix(first, 0, &at);
        R3D_renderFrame();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready || size < 8 || size > 1 << 20)
        return 0;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data, size);
    void *relocated = RES_relocate(bytes.get(), (uint32_t)size);
    ModelFile *file = relocated ? R3D_openModel(relocated, (uint32_t)size - 4) : nullptr;
    if (file) {
        draw(file, (uint32_t)(size % 3));
        R3D_endScene();
        R3D_closeModel(file);
    }
    return 0;
}
