// The preview's life: the resources every preview shares, the one-person
// player model, its motions and the render core's cycle of one layer, and
// the teardown that gives all of it back.
#include "game/present/preview/previewstate.h"

#include "game/app/resmanifest.h"
#include "game/fe/draw/fedraw.h"
#include "game/present/players/pmodel.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

#include <cstdio>

namespace {

// Texture pages and layouts, skins, shared textures, faces, hair, heads,
// the player models, numbers and the jersey colour ramps.
constexpr int32_t kPermanent[] = {87, 100, 96, 92, 93, 94, 95, 88, 91, 97, 98, 85, 86, 99, 110};
constexpr int32_t kKitList[] = {MODEL_KITRECORD, MODEL_SHORTSRECORD, MODEL_SOCKSRECORD};
constexpr int32_t kPages = 30, kSlots = 800;
constexpr int32_t kPlayerArchive = 86;
constexpr intptr_t kClearDepth = 2;

struct View {
    float turnSpeed;
    float position[3];
};
// 0: the whole player turning (team editor); 1: closer and still (player editor).
constexpr View kViews[2] = {{0.02f, {35, -50, 220}}, {0, {25, -70, 135}}};

PreviewState g;

} // namespace

PreviewState &MODEL_state()
{
    return g;
}

bool MODEL_loadPermanent()
{
    if (g.resourcesLoaded)
        return true;
    RES_init();
    for (int32_t n : kPermanent)
        RES_load(n);
    g.resourcesLoaded = true;
    return RES_data(kPlayerArchive) != nullptr;
}

void MODEL_unloadPermanent()
{
    if (!g.resourcesLoaded)
        return;
    for (int32_t n : kPermanent)
        RES_unload(n);
}

void MODEL_loadKits(const PreviewPlayer *p)
{
    MODEL_setKitNames(p, g.patternKit);
    for (int32_t n : kKitList) {
        RES_unload(n);
        RES_load(n);
    }
}

void MODEL_unloadKits()
{
    if (g.resourcesLoaded)
        for (int32_t n : kKitList)
            RES_unload(n);
}

int32_t MODEL_create(const PreviewPlayer *player, int32_t viewMode)
{
    // One preview at a time: a second one replaces the first whole.
    if (g.active)
        MODEL_destroy();
    bool loaded = g.resourcesLoaded;
    g = PreviewState{};
    g.resourcesLoaded = loaded;
    TPAGE_init(kPages, kSlots);
    WORLD_resetFaceFlag();
    bool models = MODEL_loadPermanent();
    MODEL_decideKit(player);
    MODEL_loadKits(player);
    WORLD_sceneDescription()->personCount = 1;
    // The preview's own cycle of the render core, one layer.
    R3D_setOption(R3D_OPTION_LAYERS, 1);
    R3D_beginScene();
    PMODEL_load();
    // The front end draws no depth: the layer clears it before the player,
    // or what an earlier frame left would hide him piece by piece.
    if (RenderLayer *layer = R3D_getLayer(0))
        R3D_setState(&layer->states, R3D_CORE + R3D_STATE_CLEAR, kClearDepth);
    R3D_finishLoading();
    g.kept = *player;
    g.active = true; // set first: descriptions reach only a live preview
    MODEL_setPlayer(player);
    g.turn = 3.1415f;
    FEDRAW_attachModel(MODEL_draw);
    bool moving = MODEL_startMotions();
    const View &view = kViews[viewMode == 1 ? 1 : 0];
    g.turnSpeed = view.turnSpeed;
    for (int32_t i = 0; i < 3; i++)
        g.position[i] = view.position[i];
    return models && moving ? 1 : 0;
}

void MODEL_destroy()
{
    if (g.active) {
        g.active = false;
        FEDRAW_detachModel(MODEL_draw);
        PMODEL_free();
        TPAGE_shutdown();
        MODEL_stopMotions();
        // The lights of the preview's cycle go with it.
        R3D_endScene();
    }
    if (!g.resourcesLoaded)
        return;
    MODEL_unloadPermanent();
    MODEL_unloadKits();
    g.resourcesLoaded = false;
    RES_unloadall();
}

bool MODEL_headExists(int32_t head)
{
    MODEL_loadPermanent();
    char name[16];
    std::snprintf(name, sizeof name, "hhead%03d.rav", head & 0xFFFF);
    return PMODEL_loadHeadFile(name) != nullptr;
}
