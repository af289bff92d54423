// The pitch and ball objects in the match scene over the stub driver: the
// pitch and, by clear day only, its shadow; the ball and its light by detail.
#include "game/present/world.h"
#include "game/present/y3d.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/dtex/dtex.h"
#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/instance.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/worldparts.h"
#include "game/present/tpage/tpage.h"
#include "engine/shape/shapetype.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/players/enviro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

MachineProfile &profile()
{
    return const_cast<MachineProfile &>(*DISPLAY_machineprofile());
}

// A model written by the builder, held as a loaded relocatable record.
struct Planted {
    std::vector<uint8_t> bytes;
    void plant(int32_t entry, const RavFile &file)
    {
        std::string error;
        ASSERT_TRUE(RAVW_write(file, &bytes, &error)) << error;
        ResRecord *r = RES_record(entry);
        r->data = RES_relocate(bytes.data(), (uint32_t)bytes.size());
        r->size = (uint32_t)bytes.size() - 4;
    }
};

class SceneObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        ASSERT_EQ(stub_.open(), 1);
        r3dforget({2, 10});
        saved_ = profile();
        profile() = MachineProfile{};
        profile().word[1] = 450;
        profile().word[6] = 16384;
        profile().word[9] = 16;
        profile().word[11] = 0x400;
        DISPLAY_setsize(640, 480, 16);
        RES_init();
        *WORLD_sceneDescription() = MatchSceneDescription{};
        WORLD_sceneDescription()->fieldOfView = 0.8f;
        pitch_.plant(61, ENVIRO_pitch());
        shadow_.plant(71, ENVIRO_pitchShadow());
        ball_.plant(8, ENVIRO_ball());
    }
    void TearDown() override
    {
        if (WORLD_manager().loaded)
            WORLD_destroy();
        R3D_endScene();
        for (int32_t entry : {8, 9, 10, 61, 71})
            RES_record(entry)->data = nullptr;
        RES_unloadall();
        profile() = saved_;
        BLINTH_setdriver(nullptr);
        MEM_shutdown();
    }
    void load(int32_t weather, int32_t time, int32_t level = 100)
    {
        WORLD_sceneDescription()->weather = weather;
        WORLD_sceneDescription()->timeOfDay = time;
        WORLD_setDetailLevel(level);
        WORLD_load();
    }
    size_t entries(uint32_t layer) { return R3D_getLayer(layer)->entries.size(); }

    HeldStub stub_;
    MachineProfile saved_;
    Planted pitch_, shadow_, ball_;
};

} // namespace

TEST_F(SceneObjects, ThePitchHasItsShadowOnlyByClearDay)
{
    const struct {
        int32_t weather, time;
        size_t shadows;
    } cases[] = {{0, 0, 1}, {0, 1, 0}, {2, 0, 0}};
    for (const auto &c : cases) {
        load(c.weather, c.time);
        EXPECT_EQ(entries(1), 1u) << c.weather << c.time;
        EXPECT_EQ(entries(6), c.shadows) << c.weather << c.time;
        EXPECT_NE(R3D_getLayer(2)->preDraw, nullptr);
        EXPECT_NE(R3D_getLayer(3)->preDraw, nullptr);
        WORLD_destroy();
    }
}

TEST_F(SceneObjects, TheBallIsPlacedEachFrameAndLitByDetail)
{
    load(0, 0);
    ASSERT_GE(entries(11), 1u);
    RenderInstance *ball = R3D_getLayer(11)->entries[0].instance;
    WORLD_sceneDescription()->ballPosition[0] = 120;
    WORLD_sceneDescription()->ballPosition[1] = 30;
    WORLD_updateBall();
    EXPECT_FLOAT_EQ(ball->local[0].m[9], 120);
    EXPECT_FLOAT_EQ(ball->local[0].m[10], 30);
    uint32_t lit = ball->lightCount;
    WORLD_setDetailLevel(0); // detail 17 off: the scene light leaves the ball
    WORLD_updateBall();
    EXPECT_EQ(ball->lightCount + 1, lit);
    WORLD_setDetailLevel(100);
    WORLD_updateBall();
    EXPECT_EQ(ball->lightCount, lit);
}

// The ball's shapes and layout as the builder writes them: a load that gives
// slots their images must draw them into page textures of a real format.
TEST_F(SceneObjects, SlotImagesAreDrawnIntoTheirPagesAtCreate)
{
    TempFolder temp; // parallel runs of this test each write a folder of their own
    ASSERT_TRUE(temp.ok());
    std::string folder = temp.path(), error;
    ASSERT_TRUE(ENVIRO_write(folder, &error)) << error;
    std::vector<uint8_t> files[2];
    const char *names[2] = {"/ball.fsh", "/ball.tpl"};
    for (int32_t k = 0; k < 2; k++) {
        std::ifstream in(folder + names[k], std::ios::binary);
        files[k].assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(files[k].empty()) << names[k];
        ResRecord *r = RES_record(9 + k);
        r->data = files[k].data();
        r->size = (uint32_t)files[k].size();
    }
    // The match loads under the front end's display mode, whose driver
    // gives the pages their formats (here refz's offer: 8-bit with an ARGB
    // table, 1:5:5:5, 5:6:5, 8888 and 4:4:4:4).
    BlinthTextureFormats &offer = stub_.control()->formats;
    for (int32_t type : {2, 3, 4, 6, 7})
        offer.typeflags[type] = BLINTH_FORMAT_NATIVE;
    offer.highesttype = 7;
    offer.clutflags[4] = BLINTH_FORMAT_NATIVE;
    offer.highestclut = 4;
    stub_.control()->texturelimit = 100;
    DTEX_reset();
    sdldummy();
    TIMER_init(100);
    ASSERT_EQ(Y3D_openDisplay(640, 480, 16, 2, 16, 0), 1);
    load(0, 0);
    WORLD_create();
    int32_t withImage = 0;
    for (int32_t i = 0; i < TPAGE_slotCount(); i++) {
        const TextureSlot *slot = TPAGE_getSlot(i);
        if (!slot || !slot->shape)
            continue;
        withImage++;
        EXPECT_EQ(slot->flags & TPAGE_PENDING, 0u) << slot->name;
    }
    EXPECT_GT(withImage, 0);
    for (int32_t p = 0; p < TPAGE_pageCount(); p++) {
        const TexturePage *page = TPAGE_getPage(p);
        if (!page->texture)
            continue;
        const ShapeHeader *pixels = TPAGE_pageShape(p);
        ASSERT_NE(pixels, nullptr) << page->name;
        EXPECT_NE(SHAPE_type(pixels), 0) << page->name; // a pixel format was chosen
    }
    WORLD_destroy();
    Y3D_closeDisplay();
    DISPLAY_close();
    TIMER_shutdown();
}
