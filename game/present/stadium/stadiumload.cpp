// The stadium, its side stands and the crowd in layer 10, all turned half a
// turn; the crowd's texture animation by the effect level; the cover grid
// the scene light throws over the pitch on clear days. The stadium is left
// out of the frame while the whole display shows ground inside its rectangle.
#include "game/present/stadium/stadium.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/shape/shapeheader.h"
#include "engine/shape/shpdir.h"
#include "game/app/resmanifest.h"
#include "game/match/matchtime.h"
#include "game/match/scenes.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/scene/worldparts.h"
#include "game/present/tpage/tanim.h"
#include "game/present/tpage/tpage.h"

#include <algorithm>
#include <cstdio>

namespace {

// Picks the resource names for the stadium, side stands, crowd and cover, builds the instances
// from them and then decides at each update which are shown. The steps share g_stadium:
// STADIUM_initNames clears it and sets the scale and cover flag, so it must run before
// STADIUM_load, which fills in the instances and the rectangle. STADIUM_update tests the view
// against that rectangle, applies the detail settings and plays the crowd track chosen by the
// scene's effect level.
constexpr float PI = 3.14159265358979323846f;
constexpr int32_t kCrowd = 75, kCrowdShapes = 76, kCrowdLayout = 77, kCrowdAnimation = 78;
constexpr int32_t kSides = 80, kStadium = 81, kShapes = 82, kLayout = 83, kCover = 84;
constexpr uint32_t kLayer = 10;
constexpr uint16_t kCutScenePlaying = 8;
// Indexed by effect level: levels 2 and 3 share a track, and STADIUM_update caps higher levels at
// 3.
constexpr const char *kTracks[4] = {"highx", "medx", "lowx", "lowx"};

struct StadiumState {
    RenderInstance *stadium, *crowd, *sides;
    float rectangle[4]; // x minimum, x maximum, z minimum, z maximum
    TanimBlock *crowdAnimation;
    TanimAnimation *track;
    const char *trackName;
    // The rectangle is the pitch corners times this; coverGrid divides by it to get back to the
    // pitch.
    float scale;
    int32_t cover;
};
StadiumState g_stadium;

void layout(int32_t entry, int32_t option)
{
    const ResRecord *r = RES_record(entry);
    if (const char *text = static_cast<const char *>(RES_data(entry)); text && r)
        TPAGE_load(text, r->size, option);
}

RenderInstance *create(ModelFile *file)
{
    RenderInstance *instance = file ? R3D_createInstance(file, "", kLayer, 0, 0, 0) : nullptr;
    if (!instance)
        return nullptr;
    R3D_setNodeMatrix(instance, 0, R3D_matrixFromAngles(0, PI, 0, 0, 0, 0));
    R3D_addMeshes(file, "", instance, 0, 0);
    return instance;
}

void show(RenderInstance *instance, bool on)
{
    if (instance)
        R3D_setVisible(instance, on ? 1 : 0);
}

// The first image of the cover file as the light's grid of cells.
void coverGrid()
{
    void *file = RES_data(kCover);
    const ShapeHeader *image = file ? static_cast<const ShapeHeader *>(SHPDIR_data(file, 0)) : nullptr;
    RenderLight *light = WORLD_manager().light;
    if (!image || !light)
        return;
    R3D_setLightGrid(light, SHAPE_width(image), SHAPE_height(image), SHAPE_pixels(image));
    const float *r = g_stadium.rectangle;
    float s = g_stadium.scale;
    // Dividing by the scale undoes the margin: at 1.5, a pitch from x -30 to 30 has a rectangle
    // from -45 to 45, and the grid starts at -30 and is 60 wide.
    R3D_placeLightGrid(light, r[0] / s, r[2] / s, (r[1] - r[0]) / s, (r[3] - r[2]) / s);
}

} // namespace

void STADIUM_initNames()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    g_stadium = StadiumState{};
    char w = WORLD_weatherLetter(d->weather), t = WORLD_timeLetter(d->timeOfDay);
    int32_t n = d->stadium;
    char name[32];
    std::snprintf(name, sizeof name, "side%02d%c%c.rav", n, w, t);
    RES_setname(kSides, name);
    std::snprintf(name, sizeof name, "stad%02d%c%c.rav", n, w, t);
    RES_setname(kStadium, name);
    // Cleared so that a scene without a crowd sets an empty name instead of the stadium's, which
    // is still in the buffer.
    name[0] = 0;
    if (d->crowdSetting)
        std::snprintf(name, sizeof name, "crwd%02d%c%c.rav", n, w, t);
    RES_setname(kCrowd, name);
    // The cover is one clear day's picture, thrown only by a hardware light.
    g_stadium.cover = !DISPLAY_issoftware() && d->weather == 0 && d->timeOfDay == 0;
    name[0] = 0;
    // The letters are fixed because the cover requires weather 0 and time 0, which give 'c' and
    // 'd'; stadium 7 reads cov07cd.fsh.
    if (g_stadium.cover)
        std::snprintf(name, sizeof name, "cov%02dcd.fsh", n);
    RES_setname(kCover, name);
    // Only the shapes have a software set: stadium 3 with weather 2 at time 1 gives stsw03rn.fsh
    // in software and stad03rn.fsh otherwise.
    std::snprintf(name, sizeof name, "%s%02d%c%c.fsh", DISPLAY_issoftware() ? "stsw" : "stad", n, w, t);
    RES_setname(kShapes, name);
    std::snprintf(name, sizeof name, "stad%02d%c%c.tpl", n, w, t);
    RES_setname(kLayout, name);
    g_stadium.scale = n == 5 ? 1.2f : 1.5f;
}

void STADIUM_load()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    g_stadium.stadium = create(WORLD_openModel(kStadium));
    g_stadium.sides = create(WORLD_openModel(kSides));
    layout(kLayout, WORLD_detail(DETAIL_REDUCEDSTADIUM));
    if (void *shapes = RES_data(kShapes)) {
        if (g_stadium.stadium)
            TPAGE_applyToModel(g_stadium.stadium, shapes, 1);
        if (g_stadium.sides)
            TPAGE_applyToModel(g_stadium.sides, shapes, 0);
    }
    float *r = g_stadium.rectangle;
    r[0] = r[2] = 1e30f, r[1] = r[3] = -1e30f;
    for (int32_t i = 0; i < 4; i++) {
        float x = d->pitchCorners[3 * i] * g_stadium.scale, z = d->pitchCorners[3 * i + 2] * g_stadium.scale;
        r[0] = std::min(r[0], x), r[1] = std::max(r[1], x);
        r[2] = std::min(r[2], z), r[3] = std::max(r[3], z);
    }
    if (d->crowdSetting && RES_data(kCrowd)) {
        layout(kCrowdLayout, 0);
        if ((g_stadium.crowd = create(WORLD_openModel(kCrowd)))) {
            if (void *shapes = RES_data(kCrowdShapes))
                TPAGE_applyToModel(g_stadium.crowd, shapes, 1);
            g_stadium.crowdAnimation = WORLD_openTanim(kCrowdAnimation);
            RenderStateBlock *states = R3D_getInstanceStates(g_stadium.crowd);
            if (DISPLAY_issoftware()) {
                R3D_setState(states, 10, 1);
            } else {
                R3D_setState(states, 36, 64);
                R3D_setState(states, 10, 0);
            }
        }
    }
    // Must follow the rectangle loop above, since the grid is placed from those bounds.
    if (g_stadium.cover)
        coverGrid();
}

bool STADIUM_isNeeded()
{
    // The rectangle is convex and so is the patch of flat ground seen through the display, so four
    // corners strictly inside it mean that no ground outside is in view.
    const float corners[4][2] = {{0, 0},
                                 {(float)DISPLAY_width(), 0},
                                 {(float)DISPLAY_width(), (float)DISPLAY_height()},
                                 {0, (float)DISPLAY_height()}};
    const float *r = g_stadium.rectangle;
    for (const auto &c : corners) {
        float x, z;
        // x and z are read only after a hit; a corner that misses the ground looks past it, where
        // the stadium may stand.
        if (!R3D_pickGround(0, c[0], c[1], &x, &z))
            return true;
        if (x <= r[0] || x >= r[1] || z <= r[2] || z >= r[3])
            return true;
    }
    return false;
}

void STADIUM_update()
{
    MatchSceneDescription *d = WORLD_sceneDescription();
    if (d->stadium == -1)
        return;
    // While the cut scene state is 8 the view test is skipped and the detail settings alone
    // decide. Otherwise an unneeded stadium is hidden, and the early return also holds back the
    // crowd animation and leaves a pending effect level for later.
    if (CUTSCENE_getState() != kCutScenePlaying) {
        bool needed = STADIUM_isNeeded();
        show(g_stadium.stadium, needed);
        show(g_stadium.sides, needed);
        show(g_stadium.crowd, needed);
        if (!needed)
            return;
    }
    // These override the calls above, so a part switched off by its detail setting stays hidden
    // even when the view needs it.
    show(g_stadium.stadium, WORLD_detail(DETAIL_STADIUM) != 0);
    show(g_stadium.sides, WORLD_detail(DETAIL_STADIUM) != 0);
    show(g_stadium.crowd, WORLD_detail(DETAIL_CROWD) != 0);
    if (!g_stadium.crowdAnimation || !g_stadium.crowd)
        return;
    if (d->effectLevel >= 0) {
        g_stadium.trackName = kTracks[std::min(d->effectLevel, 3)];
        g_stadium.track = TANIM_find(g_stadium.crowdAnimation, g_stadium.trackName);
        // The level is a one-shot request. TANIM_find rewinds the animation it returns, so without
        // this reset the crowd would restart at every update.
        d->effectLevel = -1;
    }
    if (g_stadium.track) {
        TANIM_update(g_stadium.track, MATCH_getFramesStepped());
        TANIM_apply(g_stadium.crowd, g_stadium.crowdAnimation);
    }
}

const float *STADIUM_rectangle()
{
    return g_stadium.rectangle;
}

RenderInstance *STADIUM_instance(int32_t k)
{
    return k == 0 ? g_stadium.stadium : k == 1 ? g_stadium.sides : k == 2 ? g_stadium.crowd : nullptr;
}

const char *STADIUM_crowdTrack()
{
    // The name is stored even when TANIM_find fails, so the track pointer decides.
    return g_stadium.track ? g_stadium.trackName : nullptr;
}
