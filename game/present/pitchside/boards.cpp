// The advertising boards round the pitch, facing the other way from their
// model, and by clear day their baked shadow on the grass.
#include "game/present/pitchside/pitchside.h"

#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/stadium/stadium.h"
#include "game/present/tpage/tpage.h"

#include <cstdio>

namespace {

// Names, loads, colours and shows the advertising boards, with a shadow model only in clear
// daytime. Naming must come before loading, which opens the files by their entries and fills
// g_boards; colouring and showing then work on whatever was created and skip what is null.
constexpr float PI = 3.14159265358979323846f;
constexpr int32_t kModel = 24, kShadow = 25, kShapes = 26, kLayout = 27;
constexpr uint32_t kGrey = 0xFF808080u;
// Drawn a little in front of the grass they stand on, for the software depth.
constexpr intptr_t kSoftwareBias = 167;

struct BoardObjects {
    RenderInstance *boards, *boardShadow;
    // Kept from loading because the software colour is set later, in WORLD_colourBoards.
    MeshGroup *boardMeshes;
};
BoardObjects g_boards;

// Naming and loading share this test, so the shadow is opened under just the conditions that gave
// it a file name.
bool clearDay(const MatchSceneDescription *d)
{
    return d->weather == 0 && d->timeOfDay == 0;
}

} // namespace

void WORLD_nameBoards()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    char name[32];
    std::snprintf(name, sizeof name, "adbd%02d%c%c.rav", d->stadium, WORLD_weatherLetter(d->weather),
                  WORLD_timeLetter(d->timeOfDay));
    RES_setname(kModel, name);
    // Empties the buffer, which still holds the boards' model name; without this the shadow entry
    // would receive that name whenever it is not a clear day.
    name[0] = 0;
    if (clearDay(d))
        std::snprintf(name, sizeof name, "adbds%02dcd.rav", d->stadium);
    RES_setname(kShadow, name);
    std::snprintf(name, sizeof name, "adbord%02d.fsh", d->adBoardSet);
    RES_setname(kShapes, name);
}

void WORLD_loadBoards()
{
    g_boards = BoardObjects{};
    ModelFile *file = WORLD_openModel(kModel);
    if (!file || !(g_boards.boards = R3D_createInstance(file, "", 11, 0, 0, 0)))
        return;
    // A half turn about the vertical, copied by value because it is used again for the shadow
    // after several other calls. Both must get the same turn, or the shadow would lie on the wrong
    // side.
    const Matrix34 turn = *R3D_matrixFromAngles(0, PI, 0, 0, 0, 0);
    R3D_setNodeMatrix(g_boards.boards, 0, &turn);
    if (DISPLAY_issoftware())
        R3D_setState(R3D_getInstanceStates(g_boards.boards), R3D_CORE + R3D_STATE_DEPTHBIAS, kSoftwareBias);
    g_boards.boardMeshes = R3D_addMeshes(file, "", g_boards.boards, 0, 0);
    // The record supplies the text's length, which the data pointer alone does not give, so the
    // layout is loaded only when both are present. It goes in before the shapes are applied to the
    // model.
    const ResRecord *r = RES_record(kLayout);
    if (const char *text = static_cast<const char *>(RES_data(kLayout)); text && r)
        TPAGE_load(text, r->size, 0);
    if (void *shapes = RES_data(kShapes))
        TPAGE_applyToModel(g_boards.boards, shapes, 1);
    // Returning here leaves boardShadow null, which the visibility loop tolerates.
    if (!clearDay(WORLD_sceneDescription()))
        return;
    ModelFile *shadow = WORLD_openModel(kShadow);
    if (!shadow || !(g_boards.boardShadow = R3D_createInstance(shadow, "", 8, 0, 0, 0)))
        return;
    R3D_setNodeMatrix(g_boards.boardShadow, 0, &turn);
    if (MeshGroup *meshes = R3D_addMeshes(shadow, "", g_boards.boardShadow, 0, 0))
        R3D_setGroupColour(meshes, WORLD_viewSettings()->shadowColour);
}

void WORLD_colourBoards()
{
    // The software driver takes a palette index as the colour, found in the palette as it stands
    // now, so this has to run again if the palette changes.
    if (DISPLAY_issoftware() && g_boards.boardMeshes)
        R3D_setGroupColour(g_boards.boardMeshes, PAL_nearest(kGrey));
}

void WORLD_showBoards()
{
    // Any nonzero detail setting shows the boards, and the shadow goes on and off with them.
    uint32_t on = WORLD_detail(DETAIL_BOARDS) ? 1 : 0;
    for (RenderInstance *i : {g_boards.boards, g_boards.boardShadow})
        if (i)
            R3D_setVisible(i, on);
}

RenderInstance *BOARDS_instance(int32_t k)
{
    return k == 0 ? g_boards.boards : k == 1 ? g_boards.boardShadow : nullptr;
}
