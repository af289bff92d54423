// The trophy of the competition, shown at the award ceremony in its holder's
// hand (the players' models hang it there each frame). Its model is moved
// once at load so that it sits in the hand the way the cup is held.
#include "game/present/stadium/stadium.h"

#include "game/app/resmanifest.h"
#include "game/present/players/pmodelattach.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

#include <cstdio>

namespace {

constexpr int32_t kModel = 114, kShapes = 115, kLayout = 116;
constexpr uint32_t kLayer = 11;

struct TrophyRow {
    const char *name;
    float rotation[3];
    float offset[3];
};
constexpr TrophyRow kTrophies[4] = {
    {"wcup", {-1.74f, 0.53f, 0.2f}, {17.1f, -13.34f, 12.0f}},
    {"euro", {-1.97f, -0.45f, -0.12f}, {14.5f, -12.0f, 10.0f}},
    {"copp", {-1.76f, 0.255f, 0.495f}, {19.6f, -11.4f, 10.5f}},
    {"u22", {-1.89f, 0.23f, 0.35f}, {18.3f, -10.88f, 9.0f}},
};

RenderInstance *g_trophy;

// A description read back from a highlight may hold any kind: only the
// four rows name a trophy.
const TrophyRow *row()
{
    int32_t kind = WORLD_sceneDescription()->competitionKitSet;
    return kind >= 0 && kind < 4 ? &kTrophies[kind] : nullptr;
}

} // namespace

void TROPHY_initNames()
{
    g_trophy = nullptr;
    const TrophyRow *t = row();
    static const char *const kSuffixes[3] = {".rav", ".fsh", ".tpl"};
    for (int32_t i = 0; i < 3; i++) {
        char name[16] = "";
        if (t)
            std::snprintf(name, sizeof name, "%s%s", t->name, kSuffixes[i]);
        RES_setname(kModel + i, name);
    }
}

void TROPHY_load()
{
    g_trophy = nullptr;
    const TrophyRow *t = row();
    ModelFile *file = t ? WORLD_openModel(kModel) : nullptr;
    if (!file || !(g_trophy = R3D_createInstance(file, "", kLayer, 0, 0, 0)))
        return;
    if (MeshGroup *group = R3D_addMeshes(file, "", g_trophy, 0, 0)) {
        float *positions = nullptr;
        uint32_t count = R3D_getGroupVertices(group, &positions, nullptr);
        const Matrix34 m = *R3D_matrixFromAngles(t->rotation[0], t->rotation[1], t->rotation[2], t->offset[0],
                                                 t->offset[1], t->offset[2]);
        if (positions)
            R3D_movePoints(positions, count, &m);
    }
    const ResRecord *r = RES_record(kLayout);
    if (const char *text = static_cast<const char *>(RES_data(kLayout)); text && r)
        TPAGE_load(text, r->size, 0);
    if (void *shapes = RES_data(kShapes))
        TPAGE_applyToModel(g_trophy, shapes, 1);
    R3D_setVisible(g_trophy, 0);
}

void TROPHY_update()
{
    if (g_trophy)
        R3D_setVisible(g_trophy, WORLD_sceneDescription()->trophyHeld ? 1 : 0);
}

RenderInstance *TROPHY_instance()
{
    return g_trophy;
}

RenderInstance *PMODEL_trophy()
{
    return g_trophy;
}
