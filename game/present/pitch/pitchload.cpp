// The grass model in layer 1 (turned half a turn about the vertical), and by
// clear day the stands' shadow on it in layer 6.
#include "game/present/pitch/pitch3d.h"
#include "game/present/pitch/pitchsoft.h"
#include "game/present/scene/overlaylayer.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"

#include "game/app/resmanifest.h"
#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/tpage/tpage.h"
#include "engine/shape/shpdir.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr int32_t kModel = 61, kShapes = 62, kLayout = 63, kDetailShapes = 64, kDetailLayout = 65, kShadow = 71;

// Filled by WORLD_loadPitch and read each frame by groundDetail. Entry 0 of files is the grass
// model and entry 1 its shadow; both must outlive the instances made from them.
struct PitchObjects {
    ModelFile *files[2];
    RenderInstance *pitch, *pitchShadow;
    uint16_t detailSlot;
    GroundDetailGrid grid;
};
PitchObjects g_pitch;

ModelFile *open(int32_t entry)
{
    void *data = RES_data(entry);
    const ResRecord *r = RES_record(entry);
    // Gives null when the data or its record is missing, and the caller then leaves out that
    // model.
    return data && r ? R3D_openModel(data, r->size) : nullptr;
}

void layout(int32_t entry)
{
    const ResRecord *r = RES_record(entry);
    if (const char *text = static_cast<const char *>(RES_data(entry)))
        TPAGE_load(text, r->size, 0);
}

constexpr int32_t kPoints = PITCH_DETAILROWS * PITCH_DETAILCOLUMNS;
constexpr float kDepthScale = 1.0f / 16000.0f;

// The pitch shadow follows detail 16 each frame; the detail texture fades in
// over the grass near the camera, cells wholly transparent left out.
void groundDetail(uint32_t)
{
    // Done before the detail check below, so the shadow still follows its setting when ground
    // detail is off.
    if (g_pitch.pitchShadow)
        R3D_setVisible(g_pitch.pitchShadow, WORLD_detail(DETAIL_PITCHSHADOW) ? 1 : 0);
    if (!WORLD_detail(DETAIL_GROUNDDETAIL))
        return;
    // The field of view is used as the angle from the centre to the side of the screen: at 640
    // pixels and 30 degrees the focal length is 320 / 0.577, about 554.
    float focal = (float)DISPLAY_width() / (2 * std::tan(WORLD_sceneDescription()->fieldOfView));
    // Static buffers, overwritten on each call, hold all 200 points, so neighbouring cells share
    // their transformed corners.
    static float view[kPoints][3], screen[kPoints][3];
    R3D_transformPoints(0, kPoints, &g_pitch.grid.points[0][0], &view[0][0]);
    R3D_projectPoints(kPoints, &view[0][0], &screen[0][0]);
    TPAGE_setSlotTexture(g_pitch.detailSlot);
    static BlinthVertex v[kPoints];
    for (int32_t i = 0; i < kPoints; i++) {
        float depth = view[i][2];
        v[i] = BlinthVertex{};
        v[i].x = screen[i][0];
        v[i].y = screen[i][1];
        v[i].z = depth * kDepthScale;
        v[i].w = 1.0f / depth;
        // White with the fade in the top byte, so only the transparency varies: alpha 128 gives
        // 0x80FFFFFF.
        v[i].colour = (uint32_t)PITCH_detailAlpha(focal, depth) << 24 | 0xFFFFFFu;
        v[i].u = g_pitch.grid.uv[i][0];
        v[i].v = g_pitch.grid.uv[i][1];
    }
    // Stopping one short in both directions gives 9 x 19 = 171 cells from the 10 x 20 points.
    for (int32_t r = 0; r + 1 < PITCH_DETAILROWS; r++) {
        for (int32_t c = 0; c + 1 < PITCH_DETAILCOLUMNS; c++) {
            // The corners go round the cell, not row by row, as a quad needs; for the first cell
            // they are points 0, 1, 21 and 20.
            const BlinthVertex *q[4] = {&v[r * PITCH_DETAILCOLUMNS + c], &v[r * PITCH_DETAILCOLUMNS + c + 1],
                                        &v[(r + 1) * PITCH_DETAILCOLUMNS + c + 1],
                                        &v[(r + 1) * PITCH_DETAILCOLUMNS + c]};
            const uint32_t colours[4] = {q[0]->colour, q[1]->colour, q[2]->colour, q[3]->colour};
            if (PITCH_cellDrawn(colours))
                CLIP_drawquad(q[0], q[1], q[2], q[3]);
        }
    }
}

} // namespace

void WORLD_loadPitch()
{
    // Must come before the reset below, which would otherwise lose the pointers to the open
    // models.
    WORLD_freePitch();
    g_pitch = PitchObjects{};
    // Kept as a local copy because the grass and its shadow both use it, and must turn alike to
    // stay lined up.
    Matrix34 turn = *R3D_matrixFromAngles(0, PI, 0, 0, 0, 0);
    // The software driver takes its own path and none of the set-up below, so files stays null and
    // WORLD_freePitch stops after the software part.
    if (DISPLAY_issoftware()) {
        WORLD_loadPitchSoftware();
        return;
    }
    g_pitch.files[0] = open(kModel);
    if (g_pitch.files[0]) {
        g_pitch.pitch = R3D_createInstance(g_pitch.files[0], "", 1, 0, 0, 0);
        if (g_pitch.pitch) {
            R3D_setNodeMatrix(g_pitch.pitch, 0, &turn);
            R3D_addMeshes(g_pitch.files[0], "", g_pitch.pitch, 0, 0);
            layout(kLayout);
            if (void *shapes = RES_data(kShapes))
                TPAGE_applyToModel(g_pitch.pitch, shapes, 1);
        }
    }
    WORLD_setOverlayLayer(2);
    // The hook draws the detail ahead of layer 2 and also switches the shadow instance, so it is
    // needed even with the detail off.
    R3D_getLayer(2)->preDraw = groundDetail;
    layout(kDetailLayout);
    g_pitch.detailSlot = TPAGE_claimSlot("grdt");
    // Uses the first shape in the file; if the file or the shape is missing, the claimed slot gets
    // no image here.
    if (void *shapes = RES_data(kDetailShapes))
        if (ShapeHeader *grass = static_cast<ShapeHeader *>(SHPDIR_data(shapes, 0)); grass)
            TPAGE_setSlotShape(g_pitch.detailSlot, 0, grass, nullptr, 0, 0, 0, 0);
    const MatchSceneDescription *d = WORLD_sceneDescription();
    // The grid depends on the pitch size, so it is built anew on each load.
    PITCH_buildGroundDetail(d->pitchSize[0], d->pitchSize[1], &g_pitch.grid);
    if (d->weather == 0 && d->timeOfDay == 0) {
        WORLD_setBlendedLayer(6);
        g_pitch.files[1] = open(kShadow);
        // If either step fails, pitchShadow stays null and groundDetail passes over it.
        if (g_pitch.files[1] && (g_pitch.pitchShadow = R3D_createInstance(g_pitch.files[1], "", 6, 0, 0, 0))) {
            R3D_setNodeMatrix(g_pitch.pitchShadow, 0, &turn);
            R3D_addMeshes(g_pitch.files[1], "", g_pitch.pitchShadow, 0, 0);
            if (void *shapes = RES_data(kShapes))
                TPAGE_applyToModel(g_pitch.pitchShadow, shapes, 0);
        }
    }
}

void WORLD_preparePitch()
{
    if (DISPLAY_issoftware())
        WORLD_preparePitchSoftware();
}

// The model views go after the scene's instances (freed with the scene).
void WORLD_freePitch()
{
    // Runs before the early return because the software path leaves both model entries null.
    WORLD_freePitchSoftware();
    if (!g_pitch.files[0] && !g_pitch.files[1])
        return;
    // Frees the scene as a whole, not just the pitch, so whoever calls this must expect other
    // instances to go too.
    R3D_freeScene();
    for (ModelFile *&f : g_pitch.files) {
        if (f)
            R3D_closeModel(f);
        // Cleared so that a second call returns early instead of closing the same model twice.
        f = nullptr;
    }
    // The instances went with the scene; null keeps groundDetail from touching the freed shadow.
    g_pitch.pitch = g_pitch.pitchShadow = nullptr;
}
