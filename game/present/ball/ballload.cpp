// The ball: its model in layer 11 (copies in layer 8), turned by its roll and
// heading at its place each frame, and its shadow quad drawn before layer 3.
#include "game/present/ball/ball3d.h"
#include "game/present/scene/overlaylayer.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/scene/worldparts.h"

#include "engine/clip/clip.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/tpage/tpage.h"

namespace {

constexpr int32_t kModel = 8, kShapes = 9, kLayout = 10;
constexpr uint32_t kGrey = 0xFFD8D8D8u;

// One ball shared by the load, the per-frame update and the layer callback. A null ball means no
// model was loaded, and a negative shadowSlot means no shadow is drawn.
struct BallObject {
    RenderInstance *ball;
    MeshGroup *meshes;
    int32_t shadowSlot;
    float corners[4][3];
    float uv[4][2];
    BlinthVertex vertices[4];
    int32_t detailApplied;
};
BallObject g_ball;

// Installed as layer 3's preDraw. It draws the vertices that WORLD_updateBall last wrote, and the
// slot's texture has to be selected before the quad goes out.
void drawShadow(uint32_t layer)
{
    (void)layer;
    if (g_ball.shadowSlot < 0 || !g_ball.ball)
        return;
    TPAGE_setSlotTexture(g_ball.shadowSlot);
    CLIP_drawquad(&g_ball.vertices[0], &g_ball.vertices[1], &g_ball.vertices[2], &g_ball.vertices[3]);
}

} // namespace

void WORLD_loadBall()
{
    g_ball = BallObject{};
    // Zero would pass drawShadow's test as a real slot, so "no shadow" has to be set explicitly.
    g_ball.shadowSlot = -1;
    // Differs from every level of 0 or more, so the first update applies the light setting.
    g_ball.detailApplied = -1;
    // Opened through the scene's file list, which closes it with the scene.
    ModelFile *file = WORLD_openModel(kModel);
    // On failure the ball stays null, which makes both the update and the shadow callback return
    // early.
    if (!file || !(g_ball.ball = R3D_createInstance(file, "ball", 11, 8, 0, 0)))
        return;
    g_ball.meshes = R3D_addMeshes(file, "", g_ball.ball, 0, 0);
    const ResRecord *l = RES_record(kLayout);
    if (const char *text = static_cast<const char *>(RES_data(kLayout)))
        TPAGE_load(text, l->size, 0);
    if (void *shapes = RES_data(kShapes))
        TPAGE_applyToModel(g_ball.ball, shapes, 1);
    uint16_t slot = TPAGE_findSlot("BSHD");
    WORLD_setOverlayLayer(3);
    R3D_getLayer(3)->preDraw = drawShadow;
    // 0xFFFF is the "not found" result of the lookup.
    const TextureSlot *t = slot != 0xFFFF ? TPAGE_getSlot(slot) : nullptr;
    const TexturePage *page = t ? t->page : nullptr;
    if (t && page) {
        // Set only once the page is known, because the coordinates are fractions of the page size.
        // Without it the callback stays installed but draws nothing.
        g_ball.shadowSlot = slot;
        BALL_shadowUVs(t->u, t->v, t->width, t->height, page->width, page->height, g_ball.uv);
    }
}

void WORLD_updateBall()
{
    if (!g_ball.ball)
        return;
    const MatchSceneDescription *d = WORLD_sceneDescription();
    // Elements 3 and 5 are x and z of the matrix's second row. With m[3] = 0.5, a ball at height
    // 10 has its shadow moved 5 units along x.
    const float *m = WORLD_getShadowMatrix(0, d->ballPosition);
    BALL_shadowCorners(d->ballPosition, m[3], m[5], g_ball.corners);
    // Lights and group colour are touched only when the detail level differs from the one last
    // applied, not every frame.
    int32_t level = WORLD_viewSettings()->detailLevel;
    if (level != g_ball.detailApplied) {
        RenderLight *light = WORLD_manager().light;
        if (!WORLD_detail(DETAIL_BALLLIGHT)) {
            if (light)
                R3D_removeLight(light, g_ball.ball);
            if (g_ball.meshes)
                R3D_setGroupColour(g_ball.meshes, kGrey);
        } else if (light) {
            R3D_addLight(light, g_ball.ball);
        }
        g_ball.detailApplied = level;
    }
    // The four ground corners become the vertices the callback draws; colour and texture
    // coordinates are filled in after the transform.
    R3D_transformVertices(0, 4, &g_ball.corners[0][0], g_ball.vertices);
    for (int32_t i = 0; i < 4; i++) {
        g_ball.vertices[i].colour = 0xFFFFFFFFu;
        g_ball.vertices[i].u = g_ball.uv[i][0];
        g_ball.vertices[i].v = g_ball.uv[i][1];
    }
    R3D_setNodeMatrix(g_ball.ball, 0,
                      R3D_matrixFromAngles(d->ballRoll, d->ballHeading, 0, d->ballPosition[0], d->ballPosition[1],
                                           d->ballPosition[2]));
}
