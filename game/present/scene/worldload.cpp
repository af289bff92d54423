// The match scene's life: its file names, the objects loaded, created and
// freed in their fixed orders, the render target, and the render core's
// options, states and layers for the match.
#include "game/present/world.h"
#include "game/present/scene/worldparts.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/window.h"
#include "engine/pal/pal.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/renderparams.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/scenerandom.h"
#include "game/present/tpage/tpage.h"

namespace {

// The page and slot numbers WORLD_load hands to TPAGE_init.
constexpr int32_t SCENE_PAGES = 70, SCENE_SLOTS = 1000;
constexpr int32_t LAYERS = 14;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
enum : int { W_SOFTWARE = 0, W_BOARD = 7, W_CLASS = 8, W_MODES = 9 };
constexpr int32_t BOARD_3DFX = 1;
constexpr int32_t CLASS_SPLIT = 3;
constexpr int32_t MODE_565 = 16; // a 16-bit 5:6:5 mode among the driver's

SceneManagerState g_manager;

int32_t profileword(int n)
{
    return DISPLAY_machineprofile()->word[n];
}

constexpr uint32_t core(uint32_t n)
{
    return R3D_CORE + n;
}

// For integer values only; float states go through R3D_setStatef, since the value here is an
// intptr_t and would lose the fraction.
void set(RenderStateBlock *block, uint32_t code, intptr_t value)
{
    R3D_setState(block, code, value);
}

// Clears the whole block first, so nothing from an earlier load remains. The near and far planes
// come from g_manager, which must be filled before this runs.
void defaultstates(bool soft)
{
    RenderStateBlock *d = R3D_defaultStates();
    *d = RenderStateBlock{};
    set(d, 9, 0);
    set(d, core(R3D_STATE_CLEAR), 0);
    set(d, 4, 0);
    R3D_setStatef(d, 67, 1.0f);
    set(d, 40, 3);
    set(d, core(R3D_STATE_SORTED), 0);
    set(d, 2, 2);
    set(d, core(R3D_STATE_MESHTEST), 1);
    set(d, 11, 0);
    set(d, 8, 0);
    set(d, 10, 0);
    if (!soft)
        set(d, 6, 1);
    R3D_setStatef(d, core(R3D_STATE_NEARZ), g_manager.nearPlane);
    R3D_setStatef(d, core(R3D_STATE_FARZ), g_manager.farPlane);
    set(d, 41, 0);
    set(d, 36, 16);
    set(d, core(R3D_STATE_DEPTHSTEP), 0);
    set(d, core(R3D_STATE_DEPTHBIAS), 0);
    set(d, core(R3D_STATE_FOLLOW), 0);
    set(d, core(R3D_STATE_VERTEXFORMAT), soft ? 0x10001 : 1);
    set(d, core(R3D_STATE_CLIPMODE), soft ? 0 : 3);
    set(d, core(R3D_STATE_TRAILS), 1);
    set(d, core(R3D_STATE_TRAILSTRENGTH), 0);
    set(d, core(R3D_STATE_SPLIT), 0);
}

// Writes only where a layer differs from the defaults. The detail entries are read once, here, so
// a level set later does not reach these states until WORLD_setupRender runs again. The highest
// layer used is 11, within the 14 asked for.
void layerstates(bool soft, bool threedfx)
{
    int32_t shadowdepth = WORLD_detail(DETAIL_SHADOWDEPTH);
    RenderStateBlock *sky = &R3D_getLayer(0)->states;
    // Layer 0 reaches to 20000 where the default far plane is 15000, so it can hold things beyond
    // the other layers' range.
    R3D_setStatef(sky, core(R3D_STATE_FARZ), g_manager.layer0Far);
    if (threedfx && !soft)
        set(sky, 4, 1);

    RenderStateBlock *stadium = &R3D_getLayer(10)->states;
    set(stadium, core(R3D_STATE_SORTBYSTATE), shadowdepth);
    set(stadium, 10, soft ? 1 : 2);
    if (!soft)
        set(stadium, 4, 1);
    set(stadium, 2, 0);

    RenderStateBlock *shadows = &R3D_getLayer(8)->states;
    set(shadows, core(R3D_STATE_MESHTEST), 0);
    // With the software driver, state 10 is written only when the simple shadows detail is on;
    // otherwise this layer gets no value of its own for it.
    if (!soft) {
        set(shadows, 10, 2);
        set(shadows, 41, 2);
    } else if (WORLD_detail(DETAIL_SIMPLESHADOWS)) {
        set(shadows, 10, 1);
    }

    RenderStateBlock *objects = &R3D_getLayer(11)->states;
    set(objects, core(R3D_STATE_MESHTEST), 0);
    set(objects, core(R3D_STATE_SORTBYSTATE), shadowdepth);
    if (!soft) {
        set(objects, 4, 1);
        set(objects, 40, 3);
        set(objects, 13, 0);
        // The value is 0 except for the one driver class that WORLD_setupRender gives 350, so
        // elsewhere layer 11 is drawn in a single pass.
        R3D_setStatef(objects, core(R3D_STATE_SPLIT), g_manager.layer11Split);
    } else {
        set(objects, core(R3D_STATE_SORTED), 1);
    }
}

} // namespace

SceneManagerState &WORLD_manager()
{
    return g_manager;
}

void WORLD_initNames()
{
    PMODEL_initKitNames();
    STADIUM_initNames();
    SKY_initNames();
    PROPS_initNames();
    WORLD_namePitch();
    WORLD_nameBoards();
    WORLD_nameMiscShapes();
    TROPHY_initNames();
}

// The planes are set first because defaultstates() and layerstates() copy them; moved later, the
// states would take the zeros left by WORLD_load. The layer count is set before the scene begins,
// and layerstates() then looks layers up by number.
void WORLD_setupRender()
{
    bool soft = profileword(W_SOFTWARE) != 0;
    bool threedfx = profileword(W_BOARD) == BOARD_3DFX;
    g_manager.nearPlane = 10.0f;
    g_manager.farPlane = 15000.0f;
    g_manager.layer0Far = 20000.0f;
    g_manager.layer11Split = profileword(W_CLASS) == CLASS_SPLIT ? 350.0f : 0.0f;
    R3D_setOption(7, 1);
    R3D_setOption(R3D_OPTION_RESETEVERYFRAME, 1);
    if (!soft)
        R3D_setOption(R3D_OPTION_INDEXEDMESH, 1);
    R3D_setOption(1, 1);
    R3D_setOption(R3D_OPTION_LAYERS, LAYERS);
    R3D_setOption(R3D_OPTION_NOINDEXEDMESH, threedfx ? 1 : 0);
    R3D_setOption(R3D_OPTION_INDEXMODE, 1);
    R3D_beginScene();
    g_manager.light = R3D_createLight();
    defaultstates(soft);
    layerstates(soft, threedfx);
}

// The order is fixed: TPAGE_init and the render set-up come before the objects load, and
// R3D_finishLoading after the last of them. A new object's load call belongs between those points.
void WORLD_load()
{
    // The old target goes before the state is wiped, or its only pointer here would be lost.
    WINDOW_free(g_manager.target);
    // The wipe also restarts the render count and drops a pending still request.
    g_manager = SceneManagerState{};
    g_manager.firstFrame = 1;
    // A constant seed starts the scene's random sequence at the same point on every load.
    WORLD_seedRandom(1);
    WORLD_initTextureTint();
    TPAGE_init(SCENE_PAGES, SCENE_SLOTS);
    WORLD_setupRender();
    WORLD_loadRenderParams();
    WORLD_loadLogos();
    WORLD_loadBall();
    WORLD_loadNets();
    WORLD_loadPitch();
    WORLD_loadLines();
    PMODEL_load();
    ICON_load();
    WORLD_loadCornerFlags();
    WORLD_initReplayLogo();
    STADIUM_load();
    WORLD_loadBoards();
    // Gives the fade a fresh state, so the count of ignored events starts again with each load.
    WORLD_fadeInit();
    SKY_load();
    WORLD_loadArrow();
    GAUGE_init();
    TROPHY_load();
    WORLD_loadLinesmanFlags();
    PROPS_load();
    WORLD_initClock();
    RADAR_init();
    WORLD_initLabels();
    MARKER_init();
    R3D_finishLoading();
    g_manager.loaded = 1;
    WEATHER_init();
}

// The second stage, after WORLD_load has initialised the texture pages. The palette is built
// first, and the colour and remap steps follow it.
void WORLD_create()
{
    // The tint function is passed only when a tint is set; otherwise the palette build gets null.
    PAL_build(WORLD_getTextureTint() ? WORLD_tintColour : nullptr);
    TPAGE_createPages();
    TPAGE_upload();
    WORLD_colourBoards();
    SKY_initColours();
    ICON_buildRemaps();
    WORLD_preparePitch();
    PMODEL_initShadowRemap();
    WORLD_colourLinesmanFlags();
    GAUGE_initColours();
}

// Fits the scene to the display as it is now: view size, palette, textures, clear colour and
// render target. It can run again after a change of mode, since the former target is freed before
// a new one is made.
void WORLD_openView()
{
    WORLD_setViewSize();
    PAL_upload();
    FEDRAW_setFont(0);
    FM_setColour(WHITE);
    TPAGE_loadTextures();
    // In an 8-bit mode the clear colour is a palette index, so black has to be looked up there;
    // other depths take the colour word itself.
    uint32_t clear = DISPLAY_bits() == 8 ? PAL_nearest(OPAQUE_BLACK) : OPAQUE_BLACK;
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)clear);
    // A 16-bit display whose driver lists no 5:6:5 mode gets a 15-bit target, so that the picture
    // read back has the same pixel layout. Depths such as 8 or 32 pass through unchanged.
    int32_t depth = DISPLAY_bits();
    if (depth == 16 && !(profileword(W_MODES) & MODE_565))
        depth = 15;
    WINDOW_free(g_manager.target);
    g_manager.target = WINDOW_create(DISPLAY_width(), DISPLAY_height(), depth, 0);
    // A request made for the former target is dropped.
    g_manager.stillRequest = 0;
}

void WORLD_destroy()
{
    WORLD_freeNets();
    PMODEL_free();
    WORLD_freePitch();
    WEATHER_free();
    WORLD_freePitch();
    PROPS_free();
    TPAGE_shutdown();
    WORLD_freeLinesmanFlags();
    R3D_endScene();
    WORLD_closeFiles();
    // WORLD_setView tests this pointer, so clearing it keeps a later call from using a light of
    // the ended scene.
    g_manager.light = nullptr;
    WINDOW_free(g_manager.target);
    // WORLD_load and WORLD_openView both free whatever is stored here, so a stale pointer would be
    // freed twice.
    g_manager.target = nullptr;
    g_manager.loaded = 0;
}

// Null before WORLD_openView and after WORLD_destroy. The next open or load frees the window, so
// callers should fetch the pointer anew instead of keeping it.
Window *WORLD_getRenderTarget()
{
    return g_manager.target;
}
