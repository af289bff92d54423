// The pitch and ball objects in the match scene over the stub driver: the
// pitch and, by clear day only, its shadow; the ball and its light by detail.
#include "game/present/world.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/instance.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/worldparts.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/refz_driver.h"
#include "tools/zantdata/players/enviro.h"

#include <gtest/gtest.h>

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
        for (int32_t entry : {8, 61, 71})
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
