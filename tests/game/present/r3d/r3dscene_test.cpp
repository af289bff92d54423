// The scene's life cycle and frame with the recording stub driver: layers
// kept across R3D_beginScene, a frame's layers, clears, clip view and
// callbacks, the present, and lights freed at the end.
#include "game/present/r3d/r3d.h"

#include "engine/clip/clip.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by the two callbacks below, which get nothing but a layer number and so need somewhere
// global to write. SetUp empties it, so a test sees only the calls of its own frame.
std::vector<std::string> g_events;

void before(uint32_t layer)
{
    g_events.push_back("before " + std::to_string(layer));
}

void after(uint32_t layer)
{
    g_events.push_back("after " + std::to_string(layer));
}

class R3dScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver stub has to be open first: r3dforget commits states, and the commit sends
        // them to the driver. A failed assertion here also keeps the test body from running.
        ASSERT_EQ(stub_.open(), 1);
        r3dforget({10});
        g_events.clear();
    }
    void TearDown() override
    {
        // Options, default states and clip settings belong to the process, not to the fixture.
        // They are put back here so that the next test starts from one layer, two view slots and
        // no wait at the present.
        R3D_endScene();
        *R3D_defaultStates() = RenderStateBlock{};
        R3D_setOption(R3D_OPTION_LAYERS, 1);
        R3D_setOption(R3D_OPTION_VIEWSLOTS, 2);
        R3D_setOption(R3D_OPTION_SYNCPRESENT, 0);
        BLINTH_setdriver(nullptr);
        CLIP_setmode(0);
        CLIP_setvertexformat(0);
    }
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
    HeldStub stub_;
};

TEST_F(R3dScene, BeginningAgainKeepsTheLayersThatExist)
{
    R3D_setOption(R3D_OPTION_LAYERS, 2);
    R3D_beginScene();
    ASSERT_EQ(R3D_layerCount(), 2u);
    // Each thing a layer holds gets a value a fresh layer would not have, so a layer rebuilt by
    // the second begin would fail the checks below. The callback's last argument picks the slot: 0
    // is before the layer's drawing, 1 after it.
    R3D_setState(&R3D_getLayer(1)->states, 10, 2);
    R3D_setLayerCallback(1, before, 0);
    R3D_setLayerCallback(1, after, 1);
    R3D_getLayer(1)->enabled = 0;
    R3D_getLayer(1)->entries.push_back({nullptr, 1});

    R3D_setOption(R3D_OPTION_LAYERS, 5);
    // No R3D_endScene comes between the two begins, so the list has to grow from 2 layers to 5
    // with the old ones in place.
    R3D_beginScene();
    ASSERT_EQ(R3D_layerCount(), 5u);
    const RenderLayer *kept = R3D_getLayer(1);
    EXPECT_EQ(kept->states.pairs.size(), 1u);
    EXPECT_EQ(kept->preDraw, before);
    EXPECT_EQ(kept->postDraw, after);
    EXPECT_EQ(kept->enabled, 0);
    EXPECT_EQ(kept->entries.size(), 1u);
    const RenderLayer *fresh = R3D_getLayer(4);
    EXPECT_TRUE(fresh->states.pairs.empty());
    EXPECT_EQ(fresh->preDraw, nullptr);
    EXPECT_EQ(fresh->enabled, 1);
    EXPECT_EQ(R3D_getLayer(5), nullptr);
    // Two begins and no frame leave the counter at 1, so beginning again does not count as a
    // frame. The frame test below reads 2 after one R3D_renderFrame.
    EXPECT_EQ(R3D_frameCounter(), 1u);

    R3D_setOption(R3D_OPTION_LAYERS, 0);
    R3D_beginScene();
    EXPECT_EQ(R3D_layerCount(), 0u);
}

TEST_F(R3dScene, AFrameDrawsTheEnabledLayersInOrder)
{
    R3D_setOption(R3D_OPTION_LAYERS, 3);
    R3D_beginScene();
    R3D_setView(0, 0, 640, 480, 0.5f, 4.0f / 3);
    // A null block stands for the default states, which hold for the whole frame beneath each
    // layer's own.
    R3D_setStatef(nullptr, R3D_CORE + R3D_STATE_NEARZ, 10.0f);
    R3D_setStatef(nullptr, R3D_CORE + R3D_STATE_FARZ, 15000.0f);
    R3D_setState(nullptr, 10, 0);
    // Layer 0 clears the window, layer 1 is off, layer 2 clears the depth page
    // with its own far plane and blending, and has both callbacks.
    R3D_setState(&R3D_getLayer(0)->states, R3D_CORE + R3D_STATE_CLEAR, 1);
    R3D_setLayerCallback(0, before, 0);
    R3D_getLayer(1)->enabled = 0;
    R3D_setLayerCallback(1, before, 0);
    RenderStateBlock *two = &R3D_getLayer(2)->states;
    R3D_setState(two, R3D_CORE + R3D_STATE_CLEAR, 2);
    R3D_setStatef(two, R3D_CORE + R3D_STATE_FARZ, 20000.0f);
    R3D_setState(two, 10, 2);
    R3D_setLayerCallback(2, before, 0);
    R3D_setLayerCallback(2, after, 1);
    stub_.clearlog();
    R3D_renderFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"before 0", "before 2", "after 2"}));
    // Layer 1 leaves no trace. Layer 2's blending is sent ahead of its clear, which switches to
    // window 3 and back to 2. Putting state 10 back to 0 changes only the cache, so it waits for
    // the next commit and is not in this log.
    EXPECT_EQ(stub_.log(), "settexture 0\nsetstate 10 0\nclearwindow\n"
                           "setstate 10 2\nwindow 3\nclearwindow\nwindow 2\n");
    const ClipView *view = CLIP_view();
    EXPECT_EQ(view->right, 640.0f);
    EXPECT_EQ(view->bottom, 480.0f);
    EXPECT_EQ(view->nearRhw, 0.1f);
    EXPECT_EQ(view->farRhw, 1.0f / 20000);
    // The frame ends with the default block's depth range and the default block restored.
    EXPECT_EQ(R3D_projection()->farZ, 15000.0f);
    // With the default block lifted as well, the cache shows its own far plane again, not the
    // block's 15000.
    EXPECT_EQ(R3D_coreStatef(R3D_STATE_FARZ), 65535.0f);
    EXPECT_EQ(R3D_frameCounter(), 2u);
    EXPECT_EQ(CLIP_state()->vertexformat, 1u);
}

TEST_F(R3dScene, PresentFlipsAndWaitsWhenAsked)
{
    for (uint32_t wait : {0u, 1u}) {
        R3D_setOption(R3D_OPTION_SYNCPRESENT, wait);
        stub_.clearlog();
        R3D_present();
        EXPECT_EQ(stub_.log(), wait ? "flushwindow\npageflip\nsync 0\n" : "flushwindow\npageflip\n");
    }
}

// The sanitizer build's leak check sees any light or grid left behind.
TEST_F(R3dScene, TheEndFreesEveryLightAndGrid)
{
    static const uint8_t cells[4] = {0, 255, 255, 0};
    R3D_beginScene();
    for (int i = 0; i < 3; i++) {
        RenderLight *light = R3D_createLight();
        R3D_setLightGrid(light, 2, 2, cells);
        R3D_enableLightGrid(light, 0);
        // Set while the first grid is parked, so each light has had two grids by the time it is
        // freed.
        R3D_setLightGrid(light, 2, 2, cells);
    }
    // A balanced pair: the extra reference is given back at once and the light keeps its grid.
    R3D_retainLightGrid(R3D_light(0)->grid);
    R3D_releaseLightGrid(R3D_light(0)->grid);
    // Freeing the scene drops layers and view slots but leaves the three lights, which go only
    // with R3D_endScene.
    R3D_freeScene();
    EXPECT_EQ(R3D_lightCount(), 3u);
    EXPECT_EQ(R3D_layerCount(), 0u);
    EXPECT_EQ(R3D_viewSlotCount(), 0u);
    R3D_endScene();
    EXPECT_EQ(R3D_lightCount(), 0u);
}

} // namespace
