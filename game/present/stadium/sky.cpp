// The sky: a flat clear colour, a two-band colour gradient or the sky model,
// painted before layer 0 draws. Where the pitch fills the screen nothing is
// painted: the horizon found from four far ground points bounds the sky.
#include "game/present/stadium/stadium.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/tpage/tpage.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kSkyModel = 79, kStadiumShapes = 82;
constexpr int32_t kHiddenPage = 2, kDepthPage = 3;
enum : int32_t { kBoardClass = 8 };
// Board classes whose driver keeps its pages apart: the hidden page is
// cleared first, whatever the mode; and one that clips a pixel short.
constexpr int32_t kClearsFirst = 20, kClipsShort = 22;
enum : int32_t { kFlat = 0, kGradient = 1, kModel = 2 };

struct SkyState {
    uint32_t colours[3]; // top, middle, bottom; kept from one match to the next
    uint32_t topIndex;   // the top colour's nearest palette entry
    int32_t halfHeight;
    float horizon[4][3];
    RenderInstance *sky;
};
SkyState g_sky;

struct SkyRow {
    int32_t time, weather;
    uint32_t colours[3];
};
constexpr SkyRow kSkyRows[] = {
    {0, 0, {0xFF5A94C5u, 0xFF78A5DCu, 0xFFCDE6FFu}},
    {1, 0, {0xFF281E46u, 0xFF1E0A3Cu, 0xFF501E3Cu}},
    {0, 2, {0xFF78788Cu, 0xFF5A5A64u, 0xFF5A5A64u}},
    {1, 2, {0xFF323250u, 0xFF323250u, 0xFF323250u}},
};

bool software()
{
    return DISPLAY_issoftware() != 0;
}

void clearPage(int32_t page)
{
    BLINTH_window(page);
    BLINTH_clearwindow();
}

void clipWhole()
{
    int32_t w = DISPLAY_width(), h = DISPLAY_height();
    if (DISPLAY_machineprofile()->word[kBoardClass] == kClipsShort)
        BLINTH_clip(0, 0, w - 1, h - 1);
    else
        BLINTH_clip(0, 0, w, h);
}

BlinthVertex corner(float x, float y, uint32_t colour)
{
    // Just inside the layer's far plane: behind everything, yet not clipped.
    float far = R3D_coreStatef(R3D_STATE_FARZ) * 0.999f;
    BlinthVertex v{};
    v.x = x, v.y = y;
    v.z = 0.999f, v.w = 1.0f / far;
    v.colour = colour;
    return v;
}

void band(float top, float bottom, uint32_t upper, uint32_t lower)
{
    float w = (float)DISPLAY_width();
    BlinthVertex a = corner(w, top, upper), b = corner(0, top, upper);
    BlinthVertex c = corner(0, bottom, lower), d = corner(w, bottom, lower);
    CLIP_drawquad(&a, &b, &c, &d);
}

void gradient(float horizon, bool clearedFirst)
{
    int32_t w = DISPLAY_width(), h = DISPLAY_height(), half = h / 2;
    // The bands are drawn behind everything without writing depth, so the
    // depth under them is cleared first (our drivers' hidden page holds no
    // depth of its own to clear with it).
    if (!clearedFirst) {
        BLINTH_window(kDepthPage);
        BLINTH_clip(0, 0, w, half);
        BLINTH_clearwindow();
        clipWhole();
        BLINTH_window(kHiddenPage);
    }
    R3D_setTexture(0);
    R3D_sendState(BLINTH_STATE_DEPTH, 1);
    R3D_sendState(BLINTH_STATE_DEPTHWRITE, 7);
    band(0, (float)half, g_sky.colours[0], g_sky.colours[1]);
    if (horizon > (float)half) {
        band((float)half, (float)h, g_sky.colours[1], g_sky.colours[2]);
    } else if (!clearedFirst) {
        // Below the middle only the depth needs clearing: the ground covers it.
        BLINTH_window(kDepthPage);
        BLINTH_clip(0, half, w, h);
        BLINTH_clearwindow();
        clipWhole();
        BLINTH_window(kHiddenPage);
    }
    R3D_sendState(BLINTH_STATE_DEPTH, 0);
}

} // namespace

char WORLD_weatherLetter(int32_t weather)
{
    return weather >= 0 && weather <= 3 ? "chrs"[weather] : 'c';
}

char WORLD_timeLetter(int32_t time)
{
    return time == 1 ? 'n' : 'd';
}

void SKY_initNames()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    char name[32] = "";
    if (!software())
        std::snprintf(name, sizeof name, "sky%02d%c%c.rav", d->stadium, WORLD_weatherLetter(d->weather),
                      WORLD_timeLetter(d->timeOfDay));
    RES_setname(kSkyModel, name);
}

void SKY_initColours()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    for (const SkyRow &row : kSkyRows)
        if (row.time == d->timeOfDay && row.weather == d->weather)
            std::memcpy(g_sky.colours, row.colours, sizeof g_sky.colours);
    g_sky.topIndex = PAL_nearest(g_sky.colours[0]);
    g_sky.halfHeight = DISPLAY_height() / 2;
    R3D_setState(&R3D_getLayer(0)->states, BLINTH_STATE_CLEARCOLOUR,
                 (intptr_t)(software() ? g_sky.topIndex : g_sky.colours[0]));
}

void SKY_load()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    for (int32_t i = 0; i < 4; i++)
        for (int32_t k = 0; k < 3; k++)
            g_sky.horizon[i][k] = d->pitchCorners[3 * i + k] * 2;
    g_sky.sky = nullptr;
    R3D_getLayer(0)->preDraw = SKY_draw;
    if (software())
        return;
    ModelFile *file = WORLD_openModel(kSkyModel);
    if (!file || !(g_sky.sky = R3D_createInstance(file, "", 0, 0, 0, 0)))
        return;
    R3D_setState(R3D_getInstanceStates(g_sky.sky), BLINTH_STATE_DEPTH, 0);
    R3D_addMeshes(file, "skycd", g_sky.sky, 0, 0);
    if (void *shapes = RES_data(kStadiumShapes))
        TPAGE_applyToModel(g_sky.sky, shapes, 0);
}

const uint32_t *SKY_colours()
{
    return g_sky.colours;
}

float SKY_horizonLine()
{
    float projected[4][3];
    R3D_transformProject(0, 4, &g_sky.horizon[0][0], &projected[0][0]);
    float line = (float)DISPLAY_height();
    for (const auto &p : projected)
        if (p[2] > 0 && p[1] < line)
            line = p[1];
    return line;
}

void SKY_draw(uint32_t)
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    int32_t mode = WORLD_detail(DETAIL_SKY);
    if ((d->timeOfDay == 1 && d->weather == 2) || software())
        mode = kFlat;
    if (g_sky.sky)
        R3D_setVisible(g_sky.sky, mode == kModel);
    bool clearedFirst = DISPLAY_machineprofile()->word[kBoardClass] == kClearsFirst;
    if (clearedFirst)
        clearPage(kHiddenPage);
    if (mode == kFlat) {
        if (software()) {
            int32_t line = (int32_t)SKY_horizonLine();
            BLINTH_clip(0, 0, DISPLAY_width(), line);
            BLINTH_clearwindow();
            BLINTH_clip(0, 0, DISPLAY_width(), DISPLAY_height());
        } else if (!clearedFirst) {
            // Our drivers keep the depth apart from the hidden page: a flat
            // sky clears both, or last frame's depth would hide what moved.
            clearPage(kDepthPage);
            clearPage(kHiddenPage);
        }
        return;
    }
    if (mode == kGradient) {
        float line = SKY_horizonLine();
        if (line > 0) {
            gradient(line, clearedFirst);
            return;
        }
    }
    if (!clearedFirst) {
        clearPage(kDepthPage);
        BLINTH_window(kHiddenPage);
    }
}
