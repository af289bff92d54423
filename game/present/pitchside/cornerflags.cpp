// The four corner flags: placed where the match's corner-flag records put
// them and fluttering by one texture-animation track shared by all four.
#include "game/present/pitchside/pitchside.h"

#include "engine/gfx/displayprofile.h"
#include "game/app/resmanifest.h"
#include "game/match/matchtime.h"
#include "game/match/props.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tanim.h"
#include "game/present/tpage/tpage.h"

namespace {

// Creates the four corner flags, places each once at load and animates their textures together.
// The update advances the single track by the frames the match has stepped and then applies the
// result to all the flags that exist. g_corners holds the instances and the animation between
// calls; without a track the flags stand still.
constexpr int32_t kModel = 11, kAnimation = 74, kMiscShapes = 72;

struct CornerFlags {
    // Filled from index 0 without gaps, because loading stops at the first flag that cannot be
    // created.
    RenderInstance *cornerFlags[4];
    TanimBlock *animation;
    TanimAnimation *track;
};
CornerFlags g_corners;

} // namespace

void WORLD_loadCornerFlags()
{
    g_corners = CornerFlags{};
    ModelFile *file = WORLD_openModel(kModel);
    for (int32_t i = 0; file && i < 4; i++) {
        RenderInstance *flag = R3D_createInstance(file, "", 11, 0, 0, 1);
        if (!flag)
            break;
        g_corners.cornerFlags[i] = flag;
        RenderStateBlock *states = R3D_getInstanceStates(flag);
        R3D_setState(states, 10, DISPLAY_issoftware() ? 1 : 2);
        R3D_setState(states, 2, 0);
        R3D_addMeshes(file, "", flag, 0, 0);
        int32_t position[3];
        float angle = 0;
        MATCH_getCornerFlag(i, position, &angle, nullptr);
        // The match gives positions in 16.16 fixed point, so 98304 becomes 1.5. The matrix is set
        // only here; a flag moved later in the match's records would not follow.
        R3D_setNodeMatrix(flag, 0,
                          R3D_matrixFromAngles(0, angle, 0, (float)position[0] / 65536.0f,
                                               (float)position[1] / 65536.0f, (float)position[2] / 65536.0f));
        if (void *shapes = RES_data(kMiscShapes))
            TPAGE_applyToModel(flag, shapes, 0);
    }
    // The file holds the one flutter: its first animation.
    g_corners.animation = WORLD_openTanim(kAnimation);
    // The list is tested before its first element is read. A file without animations leaves track
    // null, which turns the update off.
    if (g_corners.animation && !g_corners.animation->animations.empty())
        g_corners.track = TANIM_find(g_corners.animation, g_corners.animation->animations[0].name);
}

void WORLD_updateCornerFlags()
{
    if (!g_corners.track)
        return;
    // Advanced once per update, outside any loop over the flags; once per flag would run the
    // flutter four times too fast.
    TANIM_update(g_corners.track, MATCH_getFramesStepped());
    int32_t count = 0;
    // Counts up to the first null, which is enough since the array has no gaps, so no null
    // instance is passed on.
    while (count < 4 && g_corners.cornerFlags[count])
        count++;
    TANIM_applyMany(g_corners.cornerFlags, count, g_corners.animation);
}

RenderInstance *CORNERFLAG_instance(int32_t i)
{
    return i >= 0 && i < 4 ? g_corners.cornerFlags[i] : nullptr;
}
