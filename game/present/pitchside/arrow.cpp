// The kick arrow of set pieces: aimed, lifted and curled by the scene's
// arrow words, each of its five joints turned by the same bend so that the
// arrow curves; its flat shadow follows the aim on the grass.
#include "game/present/pitchside/pitchside.h"

#include "engine/gfx/displayprofile.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

namespace {

// Places and bends the set-piece arrow and its ground shadow from the scene description. Loading
// creates both hidden and keeps them in g_arrow; each update first sets their visibility, then, if
// the arrow is shown, the root node from aim and position and nodes 1 to 5 from the bend values.
// Either object may be missing, and the other still works.
constexpr float PI = 3.14159265358979323846f;
constexpr int32_t kModel = 28, kShadow = 29;
constexpr uint32_t kWhite = 0x88FFFFFFu, kShadowColour = 0x40000000u;
constexpr int32_t kJoints = 5;

struct ArrowObjects {
    RenderInstance *arrow, *arrowShadow;
    uint16_t arrowSlot;
};
ArrowObjects g_arrow;

// Returns null only when the model or its instance cannot be had; without meshes the instance is
// still returned, just uncoloured. It starts hidden until an update shows it.
RenderInstance *create(int32_t entry, uint32_t layer, uint32_t copyLayer, uint32_t colour)
{
    ModelFile *file = WORLD_openModel(entry);
    RenderInstance *instance = file ? R3D_createInstance(file, "", layer, copyLayer, 0, 0) : nullptr;
    if (!instance)
        return nullptr;
    if (MeshGroup *meshes = R3D_addMeshes(file, "", instance, 0, 0))
        R3D_setGroupColour(meshes, colour);
    R3D_setVisible(instance, 0);
    return instance;
}

} // namespace

float ARROW_aimAngle(float aim)
{
    // The half-turn shift joins the two signs into one range: aim 256 gives 0, 512 gives PI / 2
    // and -256 gives PI.
    return (aim >= 0 ? aim - 512 : aim + 512) * PI / 512 + PI / 2;
}

void WORLD_loadArrow()
{
    g_arrow = ArrowObjects{};
    g_arrow.arrow = create(kModel, 11, 8, kWhite);
    g_arrow.arrowSlot = TPAGE_findSlot("arro");
    if (g_arrow.arrow && g_arrow.arrowSlot != 0xFFFF)
        TPAGE_bindToInstance(g_arrow.arrow, "arro", g_arrow.arrowSlot);
    g_arrow.arrowShadow = create(kShadow, 8, 0, kShadowColour);
    if (!DISPLAY_issoftware()) {
        // These states belong to the whole of layer 11, where the boards, corner flags and
        // assistant referees' flags are created too, so a change here reaches them.
        RenderStateBlock *layer = &R3D_getLayer(11)->states;
        R3D_setState(layer, 56, 0);
        R3D_setState(layer, 10, 2);
    }
}

void WORLD_updateArrow()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    RenderInstance *both[2] = {g_arrow.arrow, g_arrow.arrowShadow};
    // Visibility is set before the early return; otherwise an arrow once shown would stay on
    // screen.
    for (RenderInstance *i : both)
        if (i)
            R3D_setVisible(i, d->arrowShown ? 1 : 0);
    if (!d->arrowShown)
        return;
    float a = ARROW_aimAngle(d->arrowAim);
    const float *p = d->arrowPosition;
    if (g_arrow.arrow) {
        // The lift is copied out of the returned pointer before the next call, so it does not
        // depend on that storage staying unchanged. The position goes into the aim matrix alone.
        const Matrix34 lift = *R3D_matrixFromAngles(0, 0, d->arrowLift, 0, 0, 0);
        const Matrix34 aim = *R3D_matrixFromAngles(0, a, 0, p[0], p[1], p[2]);
        R3D_setNodeMatrix(g_arrow.arrow, 0, R3D_multiply(&lift, &aim));
    }
    // The shadow gets no lift, which keeps it flat while the arrow rises.
    if (g_arrow.arrowShadow)
        R3D_setNodeMatrix(g_arrow.arrowShadow, 0, R3D_matrixFromAngles(0, a, 0, p[0], p[1], p[2]));
    // Joint k takes its own entry arrowBend[k]; entry 0 is not read, as node 0 carries the aim.
    // The shadow bends alike to match the arrow's outline.
    for (RenderInstance *i : both)
        for (int32_t k = 1; i && k <= kJoints; k++)
            R3D_setNodeRotation(i, (uint32_t)k, 0, -d->arrowBend[k], 0);
}

RenderInstance *ARROW_instance(int32_t k)
{
    return k == 0 ? g_arrow.arrow : k == 1 ? g_arrow.arrowShadow : nullptr;
}
