// The pitch and ball objects in the match scene over the stub driver: the
// pitch and, by clear day only, its shadow, its ground detail; the ball and
// its light by detail.
#include "game/present/world.h"
#include "game/present/y3d/y3d.h"

#include "engine/clip/clip.h"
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
#include "game/motion/motion.h"
#include "game/present/players/pmodel.h"
#include "game/present/scene/sceneview.h"
#include "tools/zantdata/big_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/players/enviro.h"
#include "tools/zantdata/players/playermodels.h"
#include "tools/zantdata/scenery/stadia.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
        StadiumSource stadium;
        stadium.stands[0] = {2, 260, 1000, 520, 10, 260};
        shadow_.plant(71, STADIA_pitchShadow(stadium));
        ball_.plant(8, ENVIRO_ball());
    }
    void TearDown() override
    {
        if (WORLD_manager().loaded)
            WORLD_destroy();
        R3D_endScene();
        for (int32_t entry : {8, 9, 10, 61, 71, 85, 86})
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
    // The builder's player archive (entry 86) or head archive (85), loaded.
    void plantArchive(int32_t entry)
    {
        PlayerSkeleton skeleton;
        std::vector<BigMember> player, head;
        std::string error;
        ASSERT_TRUE(PSKEL_loadDefault(&skeleton, &error)) << error;
        ASSERT_TRUE(PLAYERS_archives(skeleton, &player, &head, &error)) << error;
        ASSERT_TRUE(BIGW_write(2, entry == 85 ? head : player, &archive_, &error)) << error;
        RES_record(entry)->data = archive_.data();
        RES_record(entry)->size = (uint32_t)archive_.size();
    }

    HeldStub stub_;
    MachineProfile saved_;
    Planted pitch_, shadow_, ball_;
    std::vector<uint8_t> archive_;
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

// The ground detail draws only cells that some corner makes visible: none
// from high above or with detail 15 off, a few under a camera near the grass.
TEST_F(SceneObjects, TheGroundDetailDrawsTheCellsNearTheCamera)
{
    WORLD_sceneDescription()->pitchSize[0] = 3400;
    WORLD_sceneDescription()->pitchSize[1] = 5000;
    load(0, 0);
    auto drawnCells = [&](float height, int32_t level) {
        WORLD_setDetailLevel(level);
        R3D_setView(0, 0, 640, 480, WORLD_sceneDescription()->fieldOfView, 4.0f / 3);
        R3D_setViewMatrix(0, R3D_cameraMatrix(1.2f, 0, 0, 0, height, -300));
        CLIP_setview(0, 0, 640, 480, 1 / 10.0f, 1 / 15000.0f); // as the layer's draw sets it
        stub_.clearlog();
        R3D_getLayer(2)->preDraw(2);
        std::string log = stub_.log();
        int32_t n = 0;
        for (size_t at = 0; (at = log.find("draw", at)) != std::string::npos; at += 4)
            n++;
        return n;
    };
    EXPECT_EQ(drawnCells(30000, 100), 0) << "every corner transparent";
    int32_t near = drawnCells(300, 100);
    EXPECT_GT(near, 0);
    EXPECT_LT(near, 9 * 19 / 4) << "the far cells are left out";
    EXPECT_EQ(drawnCells(300, 0), 0) << "detail 15 off";
}

// The players from the builder's archive: 25 instances in layer 11 with their
// shadow copies in layer 8, whose states follow detail 6; at detail level 25
// the referee is still shown and the assistants are not.
TEST_F(SceneObjects, PlayersShadowStatesFollowDetailAndOfficialsTheLevel)
{
    plantArchive(86);
    MatchSceneDescription *d = WORLD_sceneDescription();
    d->personCount = 25;
    d->shadowSourceCount = 1;
    for (ScenePerson &p : d->persons)
        p.visible = 1;
    d->persons[22].group = d->persons[23].group = d->persons[24].group = 2;
    load(0, 0);
    size_t people = entries(11) - 1; // and the ball
    EXPECT_EQ(people, 25u);
    auto layer8 = [] {
        std::map<uint32_t, intptr_t> out;
        const RenderStateBlock &b = R3D_getLayer(8)->states;
        for (uint32_t i = 0; i < b.pairs.size(); i++)
            out[b.pairs[i].code | (i < b.coreCount ? R3D_CORE : 0)] = b.pairs[i].value;
        return out;
    };
    const struct {
        int32_t level;
        intptr_t depth, write, core14;
    } cases[] = {{100, 1, 3, 1}, {0, 0, 7, 0}};
    for (const auto &c : cases) {
        WORLD_setDetailLevel(c.level);
        PMODEL_frame();
        std::map<uint32_t, intptr_t> s = layer8();
        EXPECT_EQ(WORLD_detail(DETAIL_BLENDSHADOWS) != 0, c.depth == 1) << c.level;
        EXPECT_EQ(s[4], c.depth) << c.level;
        EXPECT_EQ(s[40], c.write) << c.level;
        EXPECT_EQ(s[R3D_CORE + 0x0E], c.core14) << c.level;
    }
    // The scene's update shows everybody again each frame; the players' frame hides by detail.
    for (ScenePerson &p : d->persons)
        p.visible = 1;
    WORLD_setDetailLevel(25);
    PMODEL_frame();
    EXPECT_EQ(d->persons[22].visible, 1) << "the referee";
    EXPECT_EQ(d->persons[23].visible, 0);
    EXPECT_EQ(d->persons[24].visible, 0);
}

// The front end asks the head archive whether a head exists.
TEST_F(SceneObjects, AHeadFileIsFoundInTheHeadArchive)
{
    EXPECT_EQ(PMODEL_loadHeadFile("hhead001.rav"), nullptr) << "no archive loaded";
    plantArchive(85);
    void *found = PMODEL_loadHeadFile("hhead001.rav");
    ASSERT_NE(found, nullptr);
    EXPECT_GT(found, static_cast<void *>(archive_.data()));
    EXPECT_EQ(PMODEL_loadHeadFile("hhead001.rav"), found) << "asked again";
    EXPECT_EQ(PMODEL_loadHeadFile("hhead032.rav"), nullptr) << "no such head";
    EXPECT_EQ(PMODEL_loadHeadFile(nullptr), nullptr);
}

// The front end's preview: one person in layer 0 under the preview's own
// states; the look setters mark only what changed, the keeper and kit
// setters always; a preview frame reaches the driver.
TEST_F(SceneObjects, ThePreviewDrawsOnePersonAndItsSettersMarkWhatChanged)
{
    plantArchive(86);
    MatchSceneDescription *d = WORLD_sceneDescription();
    d->personCount = 1;
    d->persons[0].visible = 1;
    R3D_beginScene();
    PMODEL_load();
    ASSERT_EQ(R3D_getLayer(0)->entries.size(), 1u);
    EXPECT_EQ(d->persons[0].headNumber, 1);
    EXPECT_EQ(d->persons[0].dirty, 0u) << "refreshed at load";
    const RenderStateBlock &defaults = *R3D_defaultStates();
    float farZ = 0;
    for (uint32_t k = 0; k < defaults.coreCount; k++)
        if (defaults.pairs[k].code == R3D_STATE_FARZ)
            farZ = std::bit_cast<float>((uint32_t)defaults.pairs[k].value);
    EXPECT_FLOAT_EQ(farZ, 400.0f) << "the preview's depth range";
    ScenePerson &p = d->persons[0];
    PMODEL_setPreviewNumber(p.shirtNumber);
    PMODEL_setPreviewHead(p.headNumber);
    EXPECT_EQ(p.dirty, 0u) << "unchanged values mark nothing";
    PMODEL_setPreviewNumber(p.shirtNumber + 1);
    EXPECT_EQ(p.dirty, 1u);
    PMODEL_setPreviewHairStyle(p.hairStyle == 3 ? 4 : 3);
    EXPECT_EQ(p.dirty, 5u) << "the hair model and its texture";
    p.dirty = 0;
    PMODEL_setPreviewKeeper(1);
    EXPECT_EQ(p.gloves, 1);
    EXPECT_EQ(p.longSleeves, 1);
    EXPECT_EQ(p.dirty, 4u);
    PMODEL_setPreviewShirt(d->kitSets[0].kitNumber);
    EXPECT_EQ(p.dirty, 6u) << "a kit part always changes";
    const float at[3] = {0, -90, 300};
    stub_.clearlog();
    PMODEL_drawPreview(MOTION_getReferencePose(), at, 0);
    EXPECT_EQ(p.dirty, 0u);
    EXPECT_NE(stub_.log().find("draw"), std::string::npos) << stub_.log();
    PMODEL_free();
    EXPECT_EQ(R3D_getLayer(0), nullptr) << "the preview's scene is emptied";
}
