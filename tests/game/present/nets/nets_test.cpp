// The goal nets in the match scene over the stub driver: the builder's net
// gets a cloth, a net model of another size is drawn without one, a strike
// moves the net only with the goal-net option on, and the replay state is
// written only while a cloth exists.
#include "game/present/nets/nets.h"
#include "game/present/nets/netcloth.h"

#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/match/matchtime.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/world.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/printcapture.h"
#include "tests/support/refz_driver.h"
#include "tools/zantdata/scenery/nets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t g_clock;
uint32_t clock()
{
    return g_clock;
}

class Nets : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        ASSERT_EQ(stub_.open(), 1);
        RES_init();
        EVENT_reset();
        PITCH_init(0);
        SETTINGS_setDetailToggleE(SETTINGS_get(), 1);
        g_clock = 0;
        MATCH_setTimeSource(clock, 1000); // milliseconds
        R3D_setOption(R3D_OPTION_LAYERS, 14);
        R3D_beginScene();
    }
    void TearDown() override
    {
        WORLD_freeNets();
        R3D_endScene();
        WORLD_closeFiles();
        RES_record(13)->data = nullptr;
        RES_unloadall();
        MATCH_setTimeSource(nullptr, 0);
        MATCH_resetTiming(); // the frames' delta, which the rain's fall reads
        BLINTH_setdriver(nullptr);
        MEM_shutdown();
    }
    void plant(const RavFile &file)
    {
        std::string error;
        ASSERT_TRUE(RAVW_write(file, &bytes_, &error)) << error;
        ResRecord *r = RES_record(13);
        r->data = RES_relocate(bytes_.data(), (uint32_t)bytes_.size());
        r->size = (uint32_t)bytes_.size() - 4;
    }
    // Game frames pass and layer 11 is drawn.
    void frames(uint32_t n)
    {
        g_clock += (n * 1000 + 59) / 60;
        MATCH_updateFrameTime();
        R3D_getLayer(11)->preDraw(11);
    }
    void strike()
    {
        const PitchGeometry *pitch = PITCH_get();
        int32_t payload[7] = {0, 0, 10 << 16, 0, 60 << 16, (pitch->halfLength + 40) << 16, 3};
        EVENT_raise(60, payload);
    }
    std::vector<float> drawn()
    {
        const NetCloth *c = NETS_cloth();
        std::vector<float> out;
        for (int32_t i = 0; c && i < CLOTH_NODES; i++)
            out.insert(out.end(), c->positions[i], c->positions[i] + 3);
        return out;
    }

    HeldStub stub_;
    std::vector<uint8_t> bytes_;
};

} // namespace

TEST_F(Nets, TheBuildersNetGetsItsClothAndSagsOnTheFirstDraw)
{
    plant(NETS_model());
    WORLD_loadNets();
    ASSERT_NE(NETS_cloth(), nullptr);
    ASSERT_NE(NETS_instance(0), nullptr);
    ASSERT_NE(NETS_instance(1), nullptr);
    EXPECT_NE(R3D_getLayer(11)->preDraw, nullptr);
    std::vector<float> before = drawn();
    frames(0);
    std::vector<float> settled = drawn();
    EXPECT_NE(before, settled);
    frames(30);
    EXPECT_EQ(drawn(), settled) << "still until a strike";
}

TEST_F(Nets, AStrikeMovesTheNetOnlyWithTheOptionOn)
{
    const struct {
        int32_t option;
        bool moves;
    } cases[] = {{1, true}, {0, false}};
    for (const auto &c : cases) {
        plant(NETS_model());
        WORLD_loadNets();
        frames(0);
        std::vector<float> settled = drawn();
        SETTINGS_setDetailToggleE(SETTINGS_get(), c.option);
        strike();
        frames(10);
        EXPECT_EQ(drawn() != settled, c.moves) << c.option;
        WORLD_freeNets();
        R3D_endScene();
        WORLD_closeFiles();
        R3D_beginScene();
        EVENT_reset();
    }
}

TEST_F(Nets, ReplayStateIsWrittenOnlyWhileAClothExists)
{
    std::vector<uint8_t> out(3 * CLOTH_CELLS, 0xAB);
    WORLD_getNetState(out.data());
    EXPECT_EQ(out[0], 0xAB) << "no nets loaded";
    plant(NETS_model());
    WORLD_loadNets();
    frames(0);
    WORLD_getNetState(out.data());
    EXPECT_NE(std::count(out.begin(), out.end(), 0xAB), (long)out.size());
}

// A net model whose mesh holds another number of vertices than the cloth's
// nodes: reported on the 3D channel and drawn as it is, with no cloth (no
// strike, nothing written past the model's vertices).
TEST_F(Nets, ANetOfAnotherSizeIsDrawnWithoutCloth)
{
    RavFile file = NETS_model();
    file.meshes[0].vertices.pop_back();
    for (RavOutput &o : file.meshes[0].outputs)
        if (o.vertex >= file.meshes[0].vertices.size())
            o.vertex = 0;
    plant(file);
    startprintcapture(PRINT_3D);
    WORLD_loadNets();
    EXPECT_TRUE(printedline("156 vertices")) << (capturedprints().empty() ? "" : capturedprints()[0]);
    PRINT_shutdown();
    EXPECT_EQ(NETS_cloth(), nullptr);
    EXPECT_NE(NETS_instance(0), nullptr) << "still drawn";
    strike();
    std::vector<uint8_t> out(3 * CLOTH_CELLS, 0xAB);
    WORLD_getNetState(out.data());
    EXPECT_EQ(out[0], 0xAB);
}

// A frame that passes 20 game frames runs the most steps a frame may: the
// net is where a frame of 11 leaves it, and not where one of 10 does.
TEST_F(Nets, AFrameOfManyGameFramesRunsElevenSteps)
{
    std::vector<float> after[3];
    const uint32_t passed[3] = {20, 11, 10};
    for (int32_t k = 0; k < 3; k++) {
        plant(NETS_model());
        WORLD_loadNets();
        frames(0);
        strike();
        frames(passed[k]);
        after[k] = drawn();
        WORLD_freeNets();
        R3D_endScene();
        WORLD_closeFiles();
        R3D_beginScene();
        EVENT_reset();
    }
    EXPECT_EQ(after[0], after[1]) << "20 frames: 11 steps";
    EXPECT_NE(after[1], after[2]) << "10 frames: 10 steps";
}

// Each strike runs the cloth for 300 frames from its own frame.
TEST_F(Nets, AStrikeRestartsTheClothsPeriod)
{
    plant(NETS_model());
    WORLD_loadNets();
    frames(0);
    strike();
    frames(100);
    strike();
    for (int32_t i = 0; i < 19; i++)
        frames(10); // 290 frames since the first strike
    std::vector<float> before = drawn();
    frames(10);
    frames(10);
    EXPECT_NE(drawn(), before) << "still running past the first strike's 300 frames";
    for (int32_t i = 0; i < 10; i++)
        frames(10); // 410 since the first, 310 since the second
    std::vector<float> still = drawn();
    frames(10);
    EXPECT_EQ(drawn(), still) << "still once 300 frames have passed since the last strike";
}
