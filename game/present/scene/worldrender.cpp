// One frame of the match scene: camera and light, the objects' frame steps,
// the render core's layers, flares and rain, then the 2-D overlays and the
// fade, or the pause menu over the picture, or the front end alone; and the
// still frame the pause menus show.
#include "game/present/world.h"
#include "game/present/scene/worldparts.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/core/screen.h"
#include "game/match/matchtime.h"
#include "game/match/scenes.h"
#include "game/match/shell.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"

#include <algorithm>

namespace {

constexpr float ASPECT = 1.3333334f;
// The reciprocal depth for the far end of the clip view, matching a depth of 65535.
constexpr float FAR_RHW = 1.0f / 65535.0f;
constexpr uint16_t CUTSCENE_SEQUENCE = 8;
constexpr int32_t HIDDEN_PAGE = 2;
constexpr intptr_t TOP_SCREEN_DRAW[2] = {0, 2};
// WORLD_render tests for 1 and 2 only; any other mode is drawn as the plain scene.
enum : int32_t { MENU_SCENE = 0, MENU_SCREEN = 1, MENU_OVERLAY = 2 };

// The view goes first, so the object steps after it run with this frame's camera already set.
void objectupdates()
{
    WORLD_setView();
    STADIUM_update();
    WORLD_showBoards();
    PMODEL_frame();
    TROPHY_update();
    WORLD_updateBall();
    WORLD_updateArrow();
    WORLD_updateCornerFlags();
    PROPS_updatePoles();
}

// Shared by normal frames and stills. The objects are updated before the layers are rendered, so
// the picture shows this frame's state. Sixty frames count as one unit of time: frame 90 gives
// 1.5.
void draw3d()
{
    objectupdates();
    R3D_setTime((float)MATCH_getFrameCount() / 60.0f);
    R3D_renderFrame();
    // Culling is switched off for the flat drawing that follows.
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
}

void topscreen()
{
    for (intptr_t argument : TOP_SCREEN_DRAW)
        FE_sendTopScreen(argument);
}

void overlays()
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    POLY_set2ddepth(0.0f);
    WORLD_drawClock();
    WORLD_drawLabels();
    RADAR_draw();
    WORLD_drawTeamCaptions();
    MARKER_draw();
    if (scene->replayLogoShown)
        WORLD_drawReplayLogo();
    if (scene->captionShown)
        WORLD_drawBlinkCaption();
}

// The picture read back into the render target instead of presented.
void still()
{
    SceneManagerState &m = WORLD_manager();
    // Ends a running fade and releases a held black screen. The fade is not drawn in a still, so
    // the picture comes out at full brightness.
    WORLD_fadeReset();
    draw3d();
    WEATHER_update();
    BLINTH_flushwindow();
    BLINTH_window(HIDDEN_PAGE);
    if (Window *target = m.target) {
        // The target may have been made at another display size, so the smaller of each dimension
        // keeps the copy inside both.
        int32_t width = std::min(target->width, DISPLAY_width());
        int32_t height = std::min(target->height, DISPLAY_height());
        BLINTH_readrect(0, 0, width, height, target->pixels);
    }
    WINDOW_setnone();
    // Cleared even when there is no target, so one request costs one frame and normal drawing
    // resumes.
    m.stillRequest = 0;
}

} // namespace

void WORLD_setView()
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    const SceneViewSettings &view = WORLD_view();
    // Copied by value, so the later matrix calls cannot change it before the light direction is
    // worked out.
    Matrix34 camera = *R3D_cameraMatrix(scene->cameraPitch, scene->cameraHeading, 0.0f, scene->cameraPosition[0],
                                        scene->cameraPosition[1], scene->cameraPosition[2]);
    R3D_setView(0, 0, DISPLAY_width(), DISPLAY_height(), scene->fieldOfView, ASPECT);
    R3D_setViewMatrix(0, &camera);
    RenderLight *light = WORLD_manager().light;
    // The camera is already set at this point. Without a light, or with both lighting details off,
    // only the light settings are skipped.
    if (!light || !(WORLD_detail(DETAIL_BALLLIGHT) || WORLD_detail(DETAIL_PLAYERLIGHT)))
        return;
    int night = scene->timeOfDay == 1 ? 1 : 0;
    const float *colour = view.lightColour[night];
    const int32_t *ambient = view.lightAmbient[night];
    R3D_setLightColour(light, colour[0], colour[1], colour[2]);
    R3D_setLightAmbient(light, ambient[0], ambient[1], ambient[2]);
    if (CUTSCENE_getState() == CUTSCENE_SEQUENCE) {
        // In a cut-scene the light comes from behind the camera's shoulder.
        const Matrix34 *turn = R3D_matrixFromAngles(view.cutSceneLightAngles[0], view.cutSceneLightAngles[1], 0.0f,
                                                    0.0f, 0.0f, 0.0f);
        float d[3] = {-turn->m[6], -turn->m[7], -turn->m[8]};
        float out[3];
        // Turns the direction from camera space into world space by weighting the camera matrix's
        // three rows. A d of (0, 0, -1), for example, gives the third row negated.
        for (int j = 0; j < 3; j++)
            out[j] = d[0] * camera.m[j] + d[1] * camera.m[3 + j] + d[2] * camera.m[6 + j];
        R3D_setLightDirection(light, out[0], out[1], out[2]);
    } else {
        R3D_setLightAngles(light, view.lightAngles[0], view.lightAngles[1], view.lightAngles[2]);
    }
}

// Control leaves at the first case that applies: a still, pending front end requests, the front
// end alone, then the full scene. The open menu and the count are recorded before any of them.
void WORLD_render()
{
    SceneManagerState &m = WORLD_manager();
    m.openMenu = MATCH_getOpenMenu();
    m.renders++;
    if (m.stillRequest) {
        still();
        return;
    }
    // Nothing is drawn or presented on this path, and firstFrame stays set for the next real
    // frame.
    if (FE_requestsPending())
        return;
    int32_t mode = WORLD_sceneDescription()->menuMode;
    if (mode == MENU_SCREEN) {
        SCREEN_setBackdropEnabled(1);
        FEDRAW_beginFrame();
        topscreen();
        FEDRAW_endFrame();
        m.firstFrame = 0;
        return;
    }
    int32_t width = DISPLAY_width(), height = DISPLAY_height();
    draw3d();
    // The flares are clipped to the last pixel, 639 on a display 640 wide. The 2-D drawing below
    // gets the full 640, so its far edges are not cut.
    CLIP_setview(0.0f, 0.0f, (float)(width - 1), (float)(height - 1), 1.0f, FAR_RHW);
    FLARE_drawAll();
    WEATHER_update();
    BLINTH_clip(0, 0, width, height);
    CLIP_setview(0.0f, 0.0f, (float)width, (float)height, 1.0f, FAR_RHW);
    WINDOW_setclip(0, 0, width, height);
    if (mode == MENU_OVERLAY) {
        SCREEN_setBackdropEnabled(0);
        topscreen();
    } else {
        POPUP_drawCurrent();
        // The first frame after a load goes without overlays, though the popup and the fade are
        // still drawn.
        if (!m.firstFrame)
            overlays();
        // Drawn last so that it covers the overlays too. This call also advances the fade, so a
        // fade stands still while the overlay menu is up.
        WORLD_fadeDraw();
    }
    R3D_present();
    m.firstFrame = 0;
}

// Only sets a flag; the next WORLD_render takes the picture. Several requests before then give one
// still, and WORLD_load or WORLD_openView cancels it.
void WORLD_requestStill()
{
    WORLD_manager().stillRequest = 1;
}

// Change the mode through here, since the front end's 3-D flag has to agree with it; the flag is
// on only for the overlay menu.
void WORLD_setMenuMode(int32_t mode)
{
    WORLD_sceneDescription()->menuMode = mode;
    FEDRAW_set3DMode(mode == MENU_OVERLAY ? 1 : 0);
}

int32_t WORLD_isPersonShown(int32_t person)
{
    (void)person;
    return 1;
}

// Counts calls to WORLD_render since the last load, including those that drew nothing.
uint32_t WORLD_renderCount()
{
    return WORLD_manager().renders;
}
