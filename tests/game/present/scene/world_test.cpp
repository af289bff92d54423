// The match scene manager: the detail table and what the driver and the
// processor make of it, the render core's set-up, the scene light, the
// fade, and the frame's paths (pending screens, still capture, menu modes)
// over the recording stub driver.
#include "game/present/world.h"

#include "engine/gfx/display.h"
#include "engine/blinth/blinth.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/core/screen.h"
#include "game/match/event.h"
#include "game/match/matchtime.h"
#include "game/match/scenes.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/worldparts.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Gives write access to the display's machine profile by casting away the const of what
// DISPLAY_machineprofile returns. Every test shares that one object: SetUp saves a copy,
// hardware() and the cases change its words, and TearDown puts the copy back. A word takes effect
// only when the code under test next reads it, so change the profile before the WORLD call that is
// meant to see it.
MachineProfile &profile()
{
    return const_cast<MachineProfile &>(*DISPLAY_machineprofile());
}

// Indexes into MachineProfile::word, so they have to match the layout of that array.
enum : int { W_SOFTWARE = 0, W_MHZ = 1, W_VIDEOKB = 6, W_BOARD = 7, W_CLASS = 8, W_MODES = 9, W_FEATURES = 11 };

// Gives a float's bit pattern as a state value, not its rounded number: 1.0f becomes 0x3F800000.
// The step through int32_t sign-extends the pattern where intptr_t is wider, so a negative float
// would come out as a negative value.
intptr_t fw(float f)
{
    return (intptr_t)(int32_t)std::bit_cast<uint32_t>(f);
}

// Marks a core state's code, so that core state 10 and driver state 10 can be separate keys in one
// map. The tables below add it and pairs() ORs it in, which agree as long as a plain code shares
// no bit with it.
constexpr uint32_t C = R3D_CORE;

// Turns a state block into a map that can be compared whole. The first coreCount pairs are core
// states and get the C mark; the rest are driver states. A code set twice keeps its last value and
// the order is lost, so a comparison checks the final states, not the sequence that set them.
std::map<uint32_t, intptr_t> pairs(const RenderStateBlock &b)
{
    std::map<uint32_t, intptr_t> out;
    for (uint32_t i = 0; i < b.pairs.size(); i++)
        out[b.pairs[i].code | (i < b.coreCount ? C : 0)] = b.pairs[i].value;
    return out;
}

// Counts where the text occurs in the log. The search restarts one character after each hit, so
// overlapping matches count too, and a bare command name such as "readrect" counts that command
// whatever its arguments.
size_t count(const std::string &log, const std::string &what)
{
    size_t n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
        n++;
    return n;
}

// Runs each test on a fresh 8 MB heap with the stub driver, whose text log shows what was drawn.
// The state outside the fixture (profile, render options, cutscene state, step count, menu mode)
// survives a test, so whatever a new test changes there needs a matching reset in TearDown.
class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        ASSERT_EQ(stub_.open(), 1);
        r3dforget({2, 10});
        // The copy has to be taken before hardware() overwrites the profile, or TearDown would
        // restore the test's values.
        saved_ = profile();
        hardware();
        DISPLAY_setsize(640, 480, 16);
        RES_init();
        EVENT_reset();
        *WORLD_sceneDescription() = MatchSceneDescription{};
        WORLD_sceneDescription()->fieldOfView = 0.8f;
        // No tactic or set-play label up, as the match's own update leaves it.
        WORLD_sceneDescription()->teamTactic[0] = WORLD_sceneDescription()->teamTactic[1] = 3;
        WORLD_sceneDescription()->shownSetPlay[0] = WORLD_sceneDescription()->shownSetPlay[1] = -1;
        WORLD_sceneDescription()->cameraPosition[2] = -100.0f;
        stub_.clearlog();
    }
    void TearDown() override
    {
        FEDRAW_freeZones();
        // Tests that never load a scene, and the one that destroys it itself, arrive here with
        // nothing loaded.
        if (WORLD_manager().loaded)
            WORLD_destroy();
        R3D_endScene();
        *R3D_defaultStates() = RenderStateBlock{};
        // One value for each option, by index. The array is sized by R3D_OPTIONS, so an option
        // added without a value here would be reset to 0.
        const uint32_t defaults[R3D_OPTIONS] = {1, 2, 0, 0, 1, 2};
        for (uint32_t i = 0; i < (uint32_t)R3D_OPTIONS; i++)
            R3D_setOption(i, defaults[i]);
        CUTSCENE_setState(0);
        MATCH_setStepsDone(0);
        WORLD_setMenuMode(0);
        FE_update();
        EVENT_reset();
        RES_unloadall();
        profile() = saved_;
        BLINTH_setdriver(nullptr);
        // The heap goes last, since the steps above still release what was allocated from it.
        MEM_shutdown();
    }
    // Writes the baseline machine: a hardware driver, 16 MB of video memory, board and class 0.
    // The whole profile is zeroed first, so a case that calls this starts without the words the
    // case before it changed.
    void hardware(int32_t mhz = 450)
    {
        profile() = MachineProfile{};
        profile().word[W_MHZ] = mhz;
        profile().word[W_VIDEOKB] = 16384;
        profile().word[W_MODES] = 16;
        profile().word[W_FEATURES] = 0x400;
    }
    // Brings up the full scene at detail level 100 and then empties the log, so a test counts only
    // the driver calls it causes itself.
    void loadAndOpen()
    {
        WORLD_setDetailLevel(100);
        // As the match loads it: the names first, which also forget the
        // objects of a scene loaded before.
        WORLD_initNames();
        WORLD_load();
        WORLD_create();
        WORLD_openView();
        stub_.clearlog();
    }
    // Raises a fade event: 118 fades out to black, 119 fades back in. The handler gets the address
    // of this parameter, which is valid only until the call returns.
    void fade(uint32_t event, int32_t duration)
    {
        EVENT_raise(event, &duration);
    }

    HeldStub stub_;
    MachineProfile saved_;
    // Must stay declared before userdir_, whose initialiser takes this folder's path. Members are
    // destroyed in reverse order, so the variable is dropped before the folder.
    TempFolder user_;
    EnvValue userdir_{"ZANT_USER_DIR", user_.path().c_str()};
};

TEST_F(World, TheDetailTableGivesEachLevelItsValues)
{
    // Entry, then its value from level 0-9, 10-19, ..., 90-99 and at 100.
    const std::vector<std::vector<int32_t>> table = {
        {1, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1},           {2, 50, 60, 70, 70, 80, 90, 90, 100, 100, 100, 110},
        {3, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},           {5, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {6, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},           {8, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},           {10, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
        {11, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},          {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
        {13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},          {14, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2},
        {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},          {16, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
        {17, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},          {25, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {26, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1},          {27, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 100},       {30, 0, 0, 0, 0, 40, 40, 40, 40, 80, 80, 100},
        {31, 0, 0, 0, 0, 40, 40, 40, 40, 80, 80, 100},  {32, 0, 0, 0, 0, 0, 50, 50, 100, 100, 100, 100},
        {33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100},      {34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100},
        {35, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100},    {36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100},
        {37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100},        {38, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100},
        {39, 0, 0, 0, 0, 0, 100, 100, 100, 100, 100, 100}, {40, 0, 0, 0, 0, 30, 30, 50, 50, 100, 100, 100},
        {41, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1},          {43, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {44, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2},
    };
    // The column is level / 10 + 1, because row[0] holds the entry number: level 45 reads column
    // 5, so entry 2 is 80, and level 100 alone reaches column 11. The table is applied directly,
    // before any adjustment for the driver: entry 12 is 1 at level 100 here, but 0 for the
    // baseline board in TheDriverAdjustsTheDetailAndTheLight.
    for (int32_t level = 0; level <= 100; level++) {
        WORLD_applyDetailTable(level);
        int32_t column = level / 10 + 1;
        for (const std::vector<int32_t> &row : table)
            ASSERT_EQ(WORLD_detail(row[0]), row[column]) << "entry " << row[0] << " at level " << level;
    }
    EXPECT_EQ(WORLD_detail(46), 0);
    EXPECT_EQ(WORLD_detail(-1), 0);
}

// In the first cases the processor sets the rate: 3 below 300 MHz, 2 below 400 and 1 from there
// on. The cases at level 50 and 100 take one off, but never go below 1: 299 MHz gives 3 at level 0
// and 2 at level 50, while 400 MHz stays at 1.
TEST_F(World, TheAiRateFollowsTheProcessorOrTheRegistry)
{
    struct Case {
        int32_t mhz, level, rate;
    } cases[] = {
        {299, 0, 3}, {299, 50, 2}, {299, 100, 2}, {300, 0, 2}, {300, 50, 1},
        {300, 100, 1}, {400, 0, 1}, {400, 50, 1}, {400, 100, 1}, {399, 0, 2},
    };
    for (const Case &c : cases) {
        hardware(c.mhz);
        WORLD_setDetailLevel(c.level);
        EXPECT_EQ(WORLD_getAIUpdateRate(), (uint32_t)c.rate) << c.mhz << " MHz at level " << c.level;
    }
    // The registry's number is cut to a signed byte and then held to 1 to 3. So 9 gives 3, 258
    // leaves its low byte 2, and 255 reads as -1 and gives 1; held to the range without the cut,
    // both 258 and 255 would give 3.
    struct Registry {
        const char *value;
        uint32_t rate;
    } values[] = {{"0", 1}, {"9", 3}, {"2", 2}, {"-4", 1}, {"258", 2}, {"255", 1}, {"x", 3}, {"", 1}};
    for (const Registry &r : values) {
        std::string line = std::string("AI Update Rate=") + r.value + "\n";
        user_.write("registry.ini", std::vector<uint8_t>(line.begin(), line.end()));
        // At 200 MHz and level 0 the processor alone would give 3, so a rate of 1 or 2 can only
        // come from the registry line.
        hardware(200);
        WORLD_setDetailLevel(0);
        EXPECT_EQ(WORLD_getAIUpdateRate(), r.rate) << "\"" << r.value << "\"";
    }
}

TEST_F(World, TheDriverAdjustsTheDetailAndTheLight)
{
    // Each case lists only the entries that matter to it, to be read against the table's last
    // column. Entry 15 is 1 there, and drops to 0 without feature 0x400 or with class 14; entry 27
    // is 0 there, and rises to 1 in both cases with little video memory.
    struct Case {
        const char *what;
        int32_t software, videokb, board, cls, features;
        std::map<int32_t, int32_t> detail;
        uint32_t shadow;
        float centre;
    } cases[] = {
        {"hardware", 0, 16384, 0, 0, 0x400, {{5, 0}, {25, 1}, {26, 1}, {27, 0}, {8, 0}, {12, 0}, {15, 1}, {3, 1}},
         0x40000000u, 0.5f},
        {"under 4 MB", 0, 3500, 1, 0, 0x400, {{27, 1}, {8, 0}, {12, 1}}, 0x40000000u, 0.5f},
        {"under 3 MB", 0, 2048, 0, 0, 0x400, {{27, 1}, {8, 1}}, 0x40000000u, 0.5f},
        {"no blend feature", 0, 16384, 0, 0, 0, {{15, 0}}, 0x40000000u, 0.5f},
        {"board class 14", 0, 16384, 0, 14, 0x400, {{15, 0}}, 0x40000000u, 0.5f},
        {"software", 1, 16384, 0, 0, 0x400,
         {{3, 0}, {6, 0}, {12, 0}, {13, 0}, {15, 0}, {16, 0}, {17, 0}, {38, 0}, {44, 0}, {5, 0}, {26, 1}},
         254, 0.0f},
    };
    for (const Case &c : cases) {
        hardware();
        profile().word[W_SOFTWARE] = c.software;
        profile().word[W_VIDEOKB] = c.videokb;
        profile().word[W_BOARD] = c.board;
        profile().word[W_CLASS] = c.cls;
        profile().word[W_FEATURES] = c.features;
        // No case sets a level: the viewport reset applies the adjustments, and the check below
        // expects it to leave level 100.
        WORLD_resetViewport();
        for (auto [entry, value] : c.detail)
            EXPECT_EQ(WORLD_detail(entry), value) << c.what << ": entry " << entry;
        const SceneViewSettings *v = WORLD_viewSettings();
        EXPECT_EQ(v->detailLevel, 100);
        EXPECT_EQ(v->shadowColour, c.shadow) << c.what;
        EXPECT_EQ(v->pixelCentreX, c.centre) << c.what;
        EXPECT_EQ(v->viewWidth, 640);
        EXPECT_EQ(v->viewHeight, 480);
        if (!c.software) {
            EXPECT_EQ(v->lightColour[1][0], 2.5f);
            EXPECT_EQ(v->lightAmbient[0][2], 23);
            EXPECT_EQ(v->lightAngles[1], -0.7f);
        }
    }
}

TEST_F(World, TheRenderCoreIsSetUpForTheDriver)
{
    using Pairs = std::map<uint32_t, intptr_t>;
    // The default states that all three cases share. Whole maps are compared, so a state that is
    // set but not listed fails the test just as a missing one does.
    const Pairs common = {{9, 0},         {C + 3, 0},   {4, 0},       {67, fw(1.0f)}, {40, 3},
                          {C + 2, 0},     {2, 2},       {C + 0, 1},   {11, 0},        {8, 0},
                          {10, 0},        {C + 10, fw(10.0f)}, {C + 11, fw(15000.0f)}, {41, 0}, {36, 16},
                          {C + 14, 0},    {C + 16, 0},  {C + 20, 0},  {C + 6, 1},     {C + 12, 0},
                          {C + 13, 0}};
    struct Case {
        const char *what;
        int32_t software, board, cls;
        Pairs defaults, layer0, layer8, layer10, layer11;
        uint32_t indexed, noindexed;
    } cases[] = {
        {"hardware", 0, 0, 0, {{6, 1}, {C + 9, 1}, {C + 8, 3}}, {{C + 11, fw(20000.0f)}},
         {{C + 0, 0}, {10, 2}, {41, 2}}, {{C + 15, 0}, {10, 2}, {4, 1}, {2, 0}},
         {{C + 0, 0}, {C + 15, 0}, {4, 1}, {40, 3}, {13, 0}, {C + 13, fw(0.0f)}}, 1, 0},
        {"a 3dfx board of class 3", 0, 1, 3, {{6, 1}, {C + 9, 1}, {C + 8, 3}}, {{C + 11, fw(20000.0f)}, {4, 1}},
         {{C + 0, 0}, {10, 2}, {41, 2}}, {{C + 15, 0}, {10, 2}, {4, 1}, {2, 0}},
         {{C + 0, 0}, {C + 15, 0}, {4, 1}, {40, 3}, {13, 0}, {C + 13, fw(350.0f)}}, 1, 1},
        {"software", 1, 1, 0, {{C + 9, 0x10001}, {C + 8, 0}}, {{C + 11, fw(20000.0f)}}, {{C + 0, 0}, {10, 1}},
         {{C + 15, 0}, {10, 1}, {2, 0}}, {{C + 0, 0}, {C + 15, 0}, {C + 2, 1}}, 0, 1},
    };
    for (const Case &c : cases) {
        hardware();
        profile().word[W_SOFTWARE] = c.software;
        profile().word[W_BOARD] = c.board;
        profile().word[W_CLASS] = c.cls;
        WORLD_setDetailLevel(0);
        // Cleared first, so that a 1 read afterwards was set by WORLD_setupRender and not left by
        // the case before.
        R3D_setOption(R3D_OPTION_INDEXEDMESH, 0);
        WORLD_setupRender();
        Pairs defaults = common;
        // insert does not replace a key that is already there, so a state whose value differs
        // between cases must be left out of common, as C + 8 and C + 9 are.
        defaults.insert(c.defaults.begin(), c.defaults.end());
        EXPECT_EQ(pairs(*R3D_defaultStates()), defaults) << c.what;
        EXPECT_EQ(pairs(R3D_getLayer(0)->states), c.layer0) << c.what;
        EXPECT_EQ(pairs(R3D_getLayer(8)->states), c.layer8) << c.what;
        EXPECT_EQ(pairs(R3D_getLayer(10)->states), c.layer10) << c.what;
        EXPECT_EQ(pairs(R3D_getLayer(11)->states), c.layer11) << c.what;
        EXPECT_EQ(R3D_layerCount(), 14u);
        EXPECT_EQ(R3D_option(R3D_OPTION_PRIVATEBUFFERS), 1u);
        EXPECT_EQ(R3D_option(R3D_OPTION_RESETEVERYFRAME), 1u);
        EXPECT_EQ(R3D_option(R3D_OPTION_INDEXEDMESH), c.indexed) << c.what;
        EXPECT_EQ(R3D_option(R3D_OPTION_NOINDEXEDMESH), c.noindexed) << c.what;
        EXPECT_EQ(R3D_option(R3D_OPTION_INDEXMODE), 1u);
        EXPECT_NE(WORLD_manager().light, nullptr);
        R3D_endScene();
        // Empties the checked layers, so that states left by one case cannot complete the next
        // one's expected set.
        for (uint32_t layer : {0u, 8u, 10u, 11u})
            if (RenderLayer *l = R3D_getLayer(layer))
                l->states = RenderStateBlock{};
    }
}

TEST_F(World, TheSceneLightFollowsTheCameraInCutScenes)
{
    WORLD_setDetailLevel(100);
    WORLD_setupRender();
    RenderLight *light = WORLD_manager().light;
    // A second light, set to the expected angles through the renderer's own function, supplies the
    // direction to compare with, so the test does not repeat that maths.
    RenderLight *reference = R3D_createLight();
    R3D_setLightAngles(reference, -0.8f, -0.7f, -0.3f);
    MatchSceneDescription *scene = WORLD_sceneDescription();
    WORLD_setView();
    for (int j = 0; j < 3; j++)
        EXPECT_FLOAT_EQ(light->direction[j], reference->direction[j]);
    EXPECT_EQ(light->colour[0], 1.3f) << "by day";
    scene->timeOfDay = 1;
    WORLD_setView();
    EXPECT_EQ(light->colour[0], 2.5f) << "at night";
    EXPECT_EQ(light->ambient[2], 62);

    CUTSCENE_setState(8);
    // The matrix is copied out of the returned pointer, so later calls cannot change it. Its third
    // row, m[6] to m[8], divided by its length, is the direction expected in a cut scene.
    Matrix34 turn = *R3D_matrixFromAngles(0.55f, -0.8f, 0.0f, 0.0f, 0.0f, 0.0f);
    float length = std::sqrt(turn.m[6] * turn.m[6] + turn.m[7] * turn.m[7] + turn.m[8] * turn.m[8]);
    // Facing along the world's axes the camera only mirrors x: the negated
    // row comes out with x turned back.
    WORLD_setView();
    EXPECT_NEAR(light->direction[0], turn.m[6] / length, 1e-6);
    EXPECT_NEAR(light->direction[1], -turn.m[7] / length, 1e-6);
    EXPECT_NEAR(light->direction[2], -turn.m[8] / length, 1e-6);
    scene->cameraHeading = 1.0f;
    WORLD_setView();
    // A turn of heading is about the vertical axis, so y must stay as it was while x moves.
    float turned[3] = {light->direction[0], light->direction[1], light->direction[2]};
    EXPECT_NEAR(turned[1], -turn.m[7] / length, 1e-6) << "a turn of heading keeps the height";
    EXPECT_GT(std::fabs(turned[0] - turn.m[6] / length), 0.1f) << "and turns the rest";

    WORLD_setDetailLevel(0); // neither players nor ball lit
    // The value 7 is a marker that WORLD_setView would overwrite if it still set the light at this
    // detail level.
    light->colour[0] = 7.0f;
    WORLD_setView();
    EXPECT_EQ(light->colour[0], 7.0f);
}

TEST_F(World, TheFadeDrawsItsAlphasFrameByFrame)
{
    loadAndOpen();
    MATCH_setStepsDone(2);
    // Draws one frame of the fade and sums it up from the log. The quad's line ends in an
    // eight-digit hex colour, whose first two digits are the alpha. "none" means that the blend
    // state was set but no quad followed, as at alpha 0; "-" means that neither appeared.
    auto frame = [&]() {
        stub_.clearlog();
        WORLD_fadeDraw();
        std::string log = stub_.log();
        size_t at = log.find("drawquad");
        if (at == std::string::npos)
            return std::string(count(log, "setstate 10 2") ? "none" : "-");
        return log.substr(log.find('\n', at) - 8, 2);
    };
    EXPECT_EQ(frame(), "-") << "no fade at first";
    fade(118, 30);
    fade(119, 30);
    EXPECT_EQ(WORLD_fadeState().ignoreCount, 0);
    EXPECT_EQ(frame(), "-") << "the first two events are ignored";
    fade(118, 30);
    std::vector<std::string> alphas;
    // Frame i shows 2 * i of 30 steps: frame 1 gives 255 * 2 / 30 = 17, which is 0x11, and frame
    // 15 reaches 0xff. The last two frames check that the alpha stays there.
    for (int i = 0; i < 18; i++)
        alphas.push_back(frame());
    const std::vector<std::string> expected = {"none", "11", "22", "33", "44", "55", "66", "77", "88",
                                               "99", "aa", "bb", "cc", "dd", "ee", "ff", "ff", "ff"};
    EXPECT_EQ(alphas, expected) << "2 steps a frame over 30, then black stays";
    fade(119, 0);
    EXPECT_EQ(frame(), "none") << "a fade-in of no duration is clear at once";
    EXPECT_EQ(frame(), "-");
    fade(118, -5);
    EXPECT_EQ(WORLD_fadeState().duration, 0) << "a negative duration counts as 0";
    EXPECT_EQ(frame(), "ff");
    WORLD_fadeReset();
    EXPECT_EQ(frame(), "-") << "a still capture clears the black";

    uint32_t from[256], to[256] = {}, out[256];
    // Red rises with the index, green falls and blue is always 3, so swapped channels would show.
    // Halves are cut, not rounded: 255 gives 0x7F and 3 gives 1. The alpha byte is blended like
    // the others.
    for (int i = 0; i < 256; i++)
        from[i] = 0xFF000000u | (uint32_t)i << 16 | (uint32_t)(255 - i) << 8 | 3;
    WORLD_blendPalette(from, to, 0.5f, out);
    EXPECT_EQ(out[0], 0x7F007F01u);
    EXPECT_EQ(out[255], 0x7F7F0001u);
    WORLD_blendPalette(to, from, 0.5f, out);
    EXPECT_EQ(out[200], 0x7F641B01u);
}

// Writes over the stack below its caller, where a returned frame's locals were.
__attribute__((noinline)) void scribble()
{
    // Volatile keeps the writes from being dropped as unused, and noinline above keeps the array
    // in a frame of its own below the caller's.
    volatile uint8_t junk[16384];
    for (size_t i = 0; i < sizeof junk; i++)
        junk[i] = 0xEE;
}

TEST_F(World, AnEightBitFadeLeavesTheDriverAPaletteThatOutlivesTheFrame)
{
    DISPLAY_setsize(640, 480, 8);
    // The global palette outlives the test, so it is saved here and put back at the end.
    const std::vector<uint32_t> saved(PAL_global(), PAL_global() + 256);
    uint32_t game[256];
    for (uint32_t i = 0; i < 256; i++)
        game[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 7 & 255);
    PAL_setentries32(0, 256, game);
    loadAndOpen();
    ASSERT_EQ(WORLD_fadeState().paletteMode, 1);
    // With 15 steps a frame and a duration of 30, the first draw shows step 0 and the second step
    // 15, a blend of 0.5. The first two of the three fade events are ignored, as after any load
    // here.
    MATCH_setStepsDone(15);
    fade(118, 30);
    fade(119, 30);
    fade(118, 30);
    WORLD_fadeDraw();
    WORLD_fadeDraw(); // half way to black
    // If the driver had been given a palette in WORLD_fadeDraw's own frame, its entries would now
    // read 0xEE bytes and the comparison below would fail.
    scribble();
    const auto *shown = reinterpret_cast<const uint32_t *>(BLINTH_getstate(BLINTH_STATE_PALETTE));
    ASSERT_NE(shown, nullptr);
    uint32_t black[256] = {}, half[256];
    WORLD_blendPalette(game, black, 0.5f, half);
    EXPECT_EQ(std::vector<uint32_t>(shown, shown + 256), std::vector<uint32_t>(half, half + 256));
    PAL_setentries32(0, 256, saved.data());
}

TEST_F(World, AFramePresentsAndAStillIsReadWithoutAFlip)
{
    loadAndOpen();
    ASSERT_NE(WORLD_getRenderTarget(), nullptr);
    EXPECT_EQ(WORLD_manager().firstFrame, 1);
    // The request serves one frame: the render reads the picture back instead of flipping and
    // clears the request, so the next render is an ordinary one.
    WORLD_requestStill();
    WORLD_render();
    std::string still = stub_.log();
    EXPECT_EQ(count(still, "readrect 0 0 640 480"), 1u);
    EXPECT_EQ(count(still, "pageflip"), 0u);
    EXPECT_EQ(WORLD_manager().stillRequest, 0);
    EXPECT_EQ(WORLD_manager().firstFrame, 1) << "a still is no live frame";
    stub_.clearlog();
    WORLD_render();
    std::string live = stub_.log();
    EXPECT_EQ(count(live, "readrect"), 0u);
    EXPECT_EQ(count(live, "pageflip"), 1u);
    EXPECT_EQ(WORLD_manager().firstFrame, 0);

    FE_gotoScreen("next", 0);
    stub_.clearlog();
    // Set back to 1 so that the check below can tell that the render returned before it touched
    // the flag.
    WORLD_manager().firstFrame = 1;
    WORLD_render();
    EXPECT_EQ(stub_.log(), "") << "a pending screen change draws nothing";
    EXPECT_EQ(WORLD_manager().firstFrame, 1);
    // Lets the pending screen change go through, so that it does not outlast the test.
    FE_update();
}

TEST_F(World, MenuModesDrawTheFrontEndOverOrInsteadOfTheScene)
{
    loadAndOpen();
    // Only the fade's quads are counted, not the ground detail's or the lines'.
    R3D_getLayer(2)->preDraw = nullptr;
    R3D_getLayer(4)->preDraw = nullptr;
    // The first two events are ignored and the third, of no duration, is black at once. A finished
    // fade-out is therefore in force throughout the test, and the menu modes have something to
    // hide.
    fade(118, 0);
    fade(118, 0);
    fade(118, 0);
    // The match load starts the 2D layer's zones for the menus drawn over it.
    FEDRAW_initZones();
    // The count runs on from earlier activity, so the checks are relative to it: each render in
    // menu mode 2 or 1 adds two sends, and one in mode 0 adds none.
    uint32_t sends = FE_topScreenSends();
    WORLD_setMenuMode(2);
    EXPECT_EQ(FEDRAW_get3DMode(), 1);
    EXPECT_EQ(WORLD_sceneDescription()->menuMode, 2);
    WORLD_render();
    std::string over = stub_.log();
    EXPECT_EQ(FE_topScreenSends(), sends + 2);
    EXPECT_EQ(SCREEN_backdropEnabled(), 0);
    EXPECT_EQ(count(over, "drawquad"), 0u) << "no fade over a menu";
    EXPECT_EQ(count(over, "pageflip"), 1u);

    WORLD_setMenuMode(1);
    EXPECT_EQ(FEDRAW_get3DMode(), 0);
    stub_.clearlog();
    WORLD_render();
    EXPECT_EQ(FE_topScreenSends(), sends + 4);
    EXPECT_EQ(SCREEN_backdropEnabled(), 1);
    // Mode 1 draws the front end instead of the scene, so no meshes reach the driver and the
    // backdrop is on; in mode 2 the backdrop is off and the scene lies behind.
    EXPECT_EQ(count(stub_.log(), "drawtrimesh"), 0u);

    WORLD_setMenuMode(0);
    stub_.clearlog();
    WORLD_render();
    EXPECT_EQ(FE_topScreenSends(), sends + 4);
    EXPECT_EQ(count(stub_.log(), "drawquad"), 1u) << "the finished fade-out keeps the screen black";
}

TEST_F(World, TheRenderTargetTakesTheDisplayDepth)
{
    // A 16-bit display gives a 16-bit target only if the profile's modes word holds 16; with 0
    // there it gives 15. At 32 bits the target is 32 deep even with that word at 0.
    struct Case {
        int32_t bits, modes, depth;
    } cases[] = {{16, 16, 16}, {16, 0, 15}, {32, 0, 32}};
    for (const Case &c : cases) {
        DISPLAY_setsize(640, 480, c.bits);
        profile().word[W_MODES] = c.modes;
        WORLD_openView();
        ASSERT_NE(WORLD_getRenderTarget(), nullptr);
        EXPECT_EQ(WORLD_getRenderTarget()->bits, c.depth) << c.bits << " " << c.modes;
        EXPECT_EQ(WORLD_getRenderTarget()->width, 640);
    }
    // The view is opened here without a loaded scene, so TearDown will not call WORLD_destroy. The
    // target is freed by hand, and its pointer cleared so that nothing later uses the freed
    // window.
    WINDOW_free(WORLD_getRenderTarget());
    WORLD_manager().target = nullptr;
}

TEST_F(World, DestroyingTheSceneFreesWhatItsLoadTook)
{
    // Measured after SetUp, so its allocations do not count. Rendering a frame before the destroy
    // brings in what drawing allocates as well, and the check that free memory fell shows that the
    // final equality is not met merely because nothing was taken.
    int32_t before = MEM_totalfree();
    loadAndOpen();
    WORLD_render();
    EXPECT_LT(MEM_totalfree(), before);
    WORLD_destroy();
    EXPECT_EQ(MEM_totalfree(), before);
    EXPECT_EQ(WORLD_getRenderTarget(), nullptr);
    EXPECT_EQ(WORLD_manager().loaded, 0);
}

} // namespace
