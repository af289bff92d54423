// The match scene's frame through refz: three cubes in layers 1, 8 and 11,
// each textured from its own slot of one page of four slots (the last one
// 64 wide at u = 224, cut to 32 by the page's edge), under a half fade.
// Each cube shows its slot's colour alone, halved: nothing of a neighbour
// slot bleeds in at the slot edges.
#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/match/matchtime.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/tpage/tpage.h"
#include "game/present/world.h"
#include "tests/support/heap_zero.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_shapes.h"

#include <cstring>
#include <map>
#include <set>

namespace {

const char *const PAGE = "TPAGE\n{\nNAME=cubes\nWIDTH=256\nHEIGHT=64\nTYPE=RGB_565\n"
                         "TSLOT\n{\nNAME=sa\nWIDTH=64\nHEIGHT=64\nUOFFSET=0\n}\n"
                         "TSLOT\n{\nNAME=sb\nWIDTH=96\nHEIGHT=64\nUOFFSET=64\n}\n"
                         "TSLOT\n{\nNAME=sc\nWIDTH=64\nHEIGHT=64\nUOFFSET=160\n}\n"
                         "TSLOT\n{\nNAME=sd\nWIDTH=64\nHEIGHT=64\nUOFFSET=224\n}\n}\n}\n";

// Each slot one colour: red, green, blue, yellow.
std::vector<uint8_t> slotshapes()
{
    const struct {
        const char *name;
        int32_t width;
        uint32_t colour;
    } slots[] = {{"sa", 64, 0xFFFF0000u}, {"sb", 96, 0xFF00FF00u}, {"sc", 64, 0xFF0000FFu}, {"sd", 64, 0xFFFFFF00u}};
    std::vector<FshShape> shapes;
    for (const auto &s : slots) {
        FshShape shape;
        shape.name = s.name;
        shape.type = 120;
        shape.width = s.width;
        shape.height = 64;
        shape.pixels = FSHW_pixels(120, s.width, 64, std::vector<uint32_t>((size_t)s.width * 64, s.colour));
        shapes.push_back(shape);
    }
    std::vector<uint8_t> file;
    std::string error;
    FSHW_write("SHPI", "CUBE", shapes, &file, &error);
    return file;
}

std::vector<uint8_t> cubefile()
{
    RavFile f;
    f.textures = {"face"};
    f.materials = {RavMaterial{}};
    f.models = {RAVS_model("cube")};
    RavMesh box = RAVS_box("cube", {12, 12, 12}, 0);
    box.groups[0].texture = 0;
    f.meshes = {box};
    std::vector<uint8_t> out;
    std::string error;
    RAVW_write(f, &out, &error);
    return out;
}

// Which of the four colours a pixel is, halved by the fade (-1 for black,
// 4 for anything else).
int32_t colourclass(uint32_t argb)
{
    auto on = [](uint32_t c) { return c >= 100 && c <= 140; };
    auto off = [](uint32_t c) { return c <= 12; };
    uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    if (off(r) && off(g) && off(b))
        return -1;
    const bool want[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int32_t k = 0; k < 4; k++) {
        bool ok = true;
        for (int j = 0; j < 3; j++) {
            uint32_t c = j == 0 ? r : j == 1 ? g : b;
            ok = ok && (want[k][j] ? on(c) : off(c));
        }
        if (ok)
            return k;
    }
    return 4;
}

class WorldFrame : public HeapZeroTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WorldFrame, CubesShowTheirOwnSlotsUnderAHalfFade)
{
    const int32_t bits = GetParam();
    std::string error;
    ASSERT_TRUE(LAB_open(bits, &error)) << error;
    DISPLAY_setsize(640, 480, bits);
    RES_init();
    EVENT_reset();
    MatchSceneDescription *scene = WORLD_sceneDescription();
    *scene = MatchSceneDescription{};
    scene->fieldOfView = 0.5f;
    // No tactic or set-play label up, as the match's own update leaves it.
    scene->teamTactic[0] = scene->teamTactic[1] = 3;
    scene->shownSetPlay[0] = scene->shownSetPlay[1] = -1;
    WORLD_setDetailLevel(100);
    WORLD_load();
    R3D_getLayer(0)->preDraw = nullptr; // no sky: the cubes stand on the cleared page
    std::vector<uint8_t> shapes = slotshapes(), cube = cubefile();
    ASSERT_EQ(TPAGE_load(PAGE, (uint32_t)std::strlen(PAGE), 0), 1);
    ASSERT_EQ(TPAGE_fillFromShapes(shapes.data()), 1);
    void *data = RES_relocate(cube.data(), (uint32_t)cube.size());
    ModelFile *model = R3D_openModel(data, (uint32_t)cube.size() - 4);
    ASSERT_NE(model, nullptr);
    const uint32_t layers[3] = {1, 8, 11};
    const char *const slots[3] = {"sb", "sc", "sd"};
    RenderInstance *cubes[3];
    for (int i = 0; i < 3; i++) {
        cubes[i] = R3D_createInstance(model, "", layers[i], 0, 0, 0);
        R3D_addMeshes(model, "", cubes[i], 0, 0);
        Matrix34 at = *R3D_matrixFromAngles(0.5f, 0.6f, 0.0f, -45.0f + 45.0f * i, 0.0f, 200.0f);
        R3D_setNodeMatrix(cubes[i], 0, &at);
    }
    WORLD_create();
    WORLD_openView();
    for (int i = 0; i < 3; i++)
        TPAGE_bindToInstance(cubes[i], "face", TPAGE_findSlot(slots[i]));

    int32_t duration = 30;
    for (int i = 0; i < 3; i++)
        EVENT_raise(118, &duration); // the first two are the match's own and ignored
    MATCH_setStepsDone(15);
    BLINTH_setstate(BLINTH_STATE_CULL, 2);
    LAB_clear(0xFF000000u);
    WORLD_render(); // the fade at 0, then 15 steps on
    LAB_clear(0xFF000000u);
    WORLD_render();
    ImagePicture picture = LAB_capture(1);
    ASSERT_EQ(picture.width, 640);

    // Runs of columns between empty ones, one cube each: one colour apiece.
    std::vector<std::set<int32_t>> cubesSeen;
    std::map<int32_t, int32_t> counts;
    bool inside = false;
    for (int32_t x = 0; x < 640; x++) {
        std::set<int32_t> column;
        for (int32_t y = 0; y < 480; y++) {
            int32_t k = colourclass(picture.argb[(size_t)y * 640 + x]);
            if (k >= 0) {
                column.insert(k);
                counts[k]++;
            }
        }
        if (!column.empty() && !inside)
            cubesSeen.emplace_back();
        inside = !column.empty();
        if (inside)
            cubesSeen.back().insert(column.begin(), column.end());
    }
    ASSERT_EQ(cubesSeen.size(), 3u);
    for (const std::set<int32_t> &seen : cubesSeen)
        EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(counts.count(0), 0u) << "nothing of the first slot";
    EXPECT_EQ(counts.count(4), 0u) << "no colour of two slots, no unfaded colour";
    for (int32_t k = 1; k <= 3; k++)
        EXPECT_GT(counts[k], 2000) << "cube of slot " << k;

    std::string report;
    std::string name = std::string("world_cubes_") + (bits == 16 ? "565" : "8888");
    EXPECT_TRUE(IMAGEIO_golden(name, picture, 1, 640 * 480 / 1000, &report)) << report;

    WORLD_destroy();
    R3D_closeModel(model);
    RES_unloadall();
    EVENT_reset();
    MATCH_setStepsDone(0);
    LAB_close();
}

INSTANTIATE_TEST_SUITE_P(Depths, WorldFrame, ::testing::Values(16, 32));

} // namespace
