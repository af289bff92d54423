// Rain and lightning: the ground distances and the far limits they give,
// drops put back in the strip the camera uncovered, the fall, and the
// lightning's flashes and the palette they borrow and give back.
#include "game/present/weather/weatherstate.h"

#include "engine/sys/rand.h"
#include "game/present/scene/scenerandom.h"
#include "game/present/scene/sceneobjects.h"
#include "tests/game/present/camera/camfixture.h"
#include "tests/game/present/stadium/surroundings.h"

#include <array>
#include <set>
#include <vector>

namespace {

constexpr float PI = 3.14159265f;

// Puts a rain scene of 640 x 480 on top of the stadium surroundings. The random seed is fixed so
// that the places drawn for the drops are the same in each run.
class Rain : public Surroundings {
protected:
    void SetUp() override
    {
        Surroundings::SetUp();
        WORLD_view().viewWidth = 640;
        WORLD_view().viewHeight = 480;
        WORLD_view().viewX = WORLD_view().viewY = 0;
        // The near and far planes are render state, so they are applied here before a test aims
        // the camera.
        RenderStateBlock range;
        R3D_setStatef(&range, R3D_CORE + R3D_STATE_NEARZ, 10.0f);
        R3D_setStatef(&range, R3D_CORE + R3D_STATE_FARZ, 15000.0f);
        R3D_applyStates(&range);
        WORLD_sceneDescription()->weather = 2;
        WORLD_seedRandom(1);
    }
    void TearDown() override
    {
        WEATHER_free();
        Surroundings::TearDown();
    }
    // The writable state, which lets tests set corners, drops and lightning by hand.
    static WeatherState &state() { return weather::state(); }
};

TEST_F(Rain, GroundDistancesGiveTheFarLimitOfEachRow)
{
    look(0.35f, 0, 0, 600, -3000);
    float a = WEATHER_groundDistance(320, 240), b = WEATHER_groundDistance(320, 480);
    EXPECT_LT(a, WEATHER_FAR);
    EXPECT_LT(b, a) << "the bottom of the screen sees nearer ground";
    // The limit is a straight line over the rows through a at 240 and b at 480. At row 0 that
    // gives a + (a - b) = 2a - b, cut off at WEATHER_FAR.
    EXPECT_NEAR(WEATHER_farLimit(a, b, 0), std::min(WEATHER_FAR, 2 * a - b), 1.0f);
    EXPECT_NEAR(WEATHER_farLimit(a, b, 480), b, 1.0f);
    EXPECT_NEAR(WEATHER_farLimit(a, b, 240), a, 1.0f);
    // Looking at the sky: no ground anywhere.
    look(-1.2f, 0, 0, 600, -3000);
    a = WEATHER_groundDistance(320, 240), b = WEATHER_groundDistance(320, 480);
    EXPECT_EQ(a, WEATHER_FAR);
    EXPECT_EQ(b, WEATHER_FAR);
    for (float y : {0.0f, 100.0f, 479.0f})
        EXPECT_EQ(WEATHER_farLimit(a, b, y), WEATHER_FAR) << y;
}

TEST_F(Rain, ADropComesBackInTheStripItsEdgeUncovered)
{
    look(0.35f, 0, 0, 600, -3000);
    WEATHER_init();
    ASSERT_TRUE(WEATHER_state().rain);
    // The corners tell where the previous view now lies on the screen. With its top left at (100,
    // 50), the 100 columns on the left and the 50 rows at the top are new. A drop lost at one edge
    // returns in the strip at the opposite edge: WEATHER_BOTTOM fills rows 0 to 50, WEATHER_LEFT
    // columns 500 to 640.
    struct Case {
        int32_t code;
        float topLeft[2], bottomRight[2];
        int32_t left, top, right, bottom; // the strip, inclusive
    };
    const Case cases[] = {
        {WEATHER_BOTTOM, {100, 50}, {640, 480}, 0, 0, 640, 50},
        {WEATHER_RIGHT, {100, 50}, {640, 480}, 0, 0, 100, 480},
        {WEATHER_TOP, {0, 0}, {500, 400}, 0, 400, 640, 480},
        {WEATHER_LEFT, {0, 0}, {500, 400}, 500, 0, 640, 480},
        // Nothing uncovered: the whole view.
        {WEATHER_BOTTOM, {0, 0}, {640, 480}, 0, 0, 640, 480},
        {WEATHER_ANYWHERE, {100, 50}, {500, 400}, 0, 0, 640, 480},
    };
    for (const Case &c : cases) {
        WeatherState &s = state();
        // Set by hand in place of a camera move, so each case has exact strip borders to check
        // against.
        s.cornersNow[0][0] = c.topLeft[0], s.cornersNow[0][1] = c.topLeft[1], s.cornersNow[0][2] = 0.001f;
        s.cornersNow[1][0] = c.bottomRight[0], s.cornersNow[1][1] = c.bottomRight[1], s.cornersNow[1][2] = 0.001f;
        float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
        // Places are random, so one drop proves little; sixty give a range whose ends can be held
        // against the strip.
        for (int32_t n = 0; n < 60; n++) {
            WEATHER_spawnDrop(0, c.code);
            // Spawning sets the place in the world; projecting it back gives the screen position
            // and depth checked below.
            weather::project(0);
            const RainDrop &d = s.drops[0];
            lowX = std::min(lowX, d.screen[0]), highX = std::max(highX, d.screen[0]);
            lowY = std::min(lowY, d.screen[1]), highY = std::max(highY, d.screen[1]);
            float distance = d.screen[2] * WEATHER_DEPTHSCALE;
            EXPECT_GE(distance, WEATHER_NEAR - 1) << c.code;
            EXPECT_LE(distance, WEATHER_farLimit(s.a, s.b, d.screen[1]) + 1) << c.code;
            EXPECT_EQ(d.speed, 15.0f);
        }
        EXPECT_GE(lowX, (float)c.left - 0.5f) << c.code;
        EXPECT_LE(highX, (float)c.right + 0.5f) << c.code;
        EXPECT_GE(lowY, (float)c.top - 0.5f) << c.code;
        EXPECT_LE(highY, (float)c.bottom + 0.5f) << c.code;
        // The drops spread over most of the strip.
        EXPECT_GT(highX - lowX, 0.5f * (float)(c.right - c.left)) << c.code;
        // Bounds alone would also pass if all drops landed on one spot, so the range must cover
        // more than half the strip.
        EXPECT_GT(highY - lowY, 0.5f * (float)(c.bottom - c.top)) << c.code;
    }
}

TEST_F(Rain, DropsFallByTheStepAndComeBackFromTheGround)
{
    look(0.35f, 0, 0, 600, -3000);
    WEATHER_init();
    WEATHER_update(); // every drop placed
    WeatherState &s = state();
    // With a speed of 15 a step of 2 lowers a drop by 30: from 100 to 70, still in the air, and
    // from 20 to below the ground, which sends it back to a new place.
    s.drops[0].position[1] = 100;
    s.drops[1].position[1] = 20;
    float x1 = s.drops[1].position[0];
    WEATHER_fall(0);
    EXPECT_EQ(s.drops[0].position[1], 100) << "a paused game moves nothing";
    WEATHER_fall(2);
    EXPECT_EQ(s.drops[0].position[1], 70);
    EXPECT_NE(s.drops[1].position[0], x1) << "the drop that reached the ground is put back";
    weather::project(1);
    EXPECT_NE(WEATHER_classify(s.drops[1]), WEATHER_TOONEAR);
}

// The camera as the rain reads it: a cut to another camera, a new user
// camera or a jump of either angle by more than 4096 puts every drop back
// on the frame after it; a smaller turn moves none.
TEST_F(Rain, ACameraCutPutsEveryDropBackOnTheNextFrame)
{
    std::vector<uint8_t> cameras = CAMW_bytes(plainSource());
    ASSERT_EQ(CAM_init(cameras.data(), (uint32_t)cameras.size(), 0), 1u);
    look(0.35f, 0, 0, 600, -3000);
    WEATHER_init();
    // The first update places every drop. The second leaves no placing pending, so the case
    // "nothing" starts from a settled rain.
    WEATHER_update();
    WEATHER_update();
    struct Case {
        const char *what;
        // Amounts added to the camera, not absolute values. They pile up from case to case, so
        // each change is measured against the camera of the update before it.
        int32_t heading, pitch, camera, user;
        bool all;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, false},
        {"a turn of 4096", 4096, 0, 0, 0, false},
        {"a tilt of -4096", 0, -4096, 0, 0, false},
        {"a turn of 4097", 4097, 0, 0, 0, true},
        {"a tilt of -4097", 0, -4097, 0, 0, true},
        {"another camera", 0, 0, 1, 0, true},
        {"another user camera", 0, 0, 0, 1, true},
    };
    const WeatherState &s = WEATHER_state();
    for (const Case &c : cases) {
        CameraState &cam = *CAM_state();
        cam.heading += c.heading;
        cam.pitch += c.pitch;
        cam.current += c.camera;
        cam.userCamera += c.user;
        WEATHER_update(); // sees the change
        // Copied after the update that notices the cut, because the drops are only put back by the
        // next one.
        std::vector<std::array<float, 3>> before;
        for (int32_t i = 0; i < s.dropCount; i++)
            before.push_back({s.drops[i].position[0], s.drops[i].position[1], s.drops[i].position[2]});
        WEATHER_update();
        int32_t moved = 0;
        // Compared exactly. An update does not make drops fall, that is WEATHER_fall's work, so a
        // drop that was not put back keeps the very same position.
        for (int32_t i = 0; i < s.dropCount; i++)
            moved += before[(size_t)i] != std::array<float, 3>{s.drops[i].position[0], s.drops[i].position[1],
                                                                 s.drops[i].position[2]};
        EXPECT_EQ(moved, c.all ? s.dropCount : 0) << c.what;
    }
    CAM_shutdown();
}

TEST_F(Rain, OnlyARainSceneHasDropsAndOnlyTheSoftwareDriverLightning)
{
    look(0.35f, 0, 0, 600, -3000);
    WORLD_sceneDescription()->weather = 0;
    WEATHER_init();
    EXPECT_FALSE(WEATHER_state().rain);
    WORLD_sceneDescription()->weather = 2;
    WEATHER_init();
    // 200 drops and no lightning here; the software driver below gets half the drops and may get
    // lightning.
    EXPECT_EQ(WEATHER_state().dropCount, 200);
    EXPECT_EQ(WEATHER_state().lightning.period, 0);
    stub_.clearlog();
    WEATHER_update();
    EXPECT_EQ(count("drawlinemesh"), 1u);
    std::set<int32_t> periods;
    profile().word[0] = 1; // the software driver
    // The lightning period is picked at random when the weather starts, so many seeds are tried
    // until each of the three values, 0 for none among them, has turned up.
    for (uint32_t seed = 0; seed < 40; seed++) {
        RAND_seed(seed);
        WEATHER_init();
        EXPECT_EQ(WEATHER_state().dropCount, 100);
        periods.insert(WEATHER_state().lightning.period);
    }
    EXPECT_EQ(periods, (std::set<int32_t>{0, 500, 2000}));
}

TEST_F(Rain, AWideDisplayDrawsEveryDropTwice)
{
    for (int32_t width : {640, 1024}) {
        DISPLAY_setsize(width, width * 3 / 4, 16);
        look(0.35f, 0, 0, 600, -3000);
        WEATHER_init();
        // Cleared after the start so that only the drawing of the update is counted.
        stub_.clearlog();
        WEATHER_update();
        EXPECT_EQ(count("drawlinemesh"), width >= 1024 ? 2u : 1u) << width;
    }
}

TEST_F(Rain, AFlashSequenceBorrowsThePaletteAndGivesItBack)
{
    std::set<int32_t> flashes;
    // The number of flashes is random. Seeds are tried until all four counts have been seen, with
    // a limit so that a missing count fails below and does not loop for ever.
    for (uint32_t seed = 1; flashes.size() < 4 && seed < 200; seed++) {
        WORLD_seedRandom(seed);
        WeatherLightning &l = state().lightning;
        l = WeatherLightning{};
        // Idle, with the next flash already due: the first step has to start a sequence.
        l.period = 500, l.next = 0, l.phase = -1;
        // A grey ramp with full alpha: entry i has i in its three colour channels, so every
        // brightness is covered, including those that hit the ceiling.
        for (int32_t i = 0; i < 256; i++)
            l.saved[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
        std::vector<intptr_t> handed;
        int32_t frames = 0;
        WEATHER_lightningStep(); // the first frame past the flash time
        ASSERT_GE(l.phase, 0);
        int32_t phases = l.phases;
        // Each phase but the last holds for one or two frames. The last one only gives the palette
        // back, so its duration is 0.
        for (int32_t k = 0; k < phases - 1; k++) {
            EXPECT_GE(l.durations[k], 1);
            EXPECT_LE(l.durations[k], 2);
        }
        EXPECT_EQ(l.durations[phases - 1], 0);
        handed.push_back(BLINTH_getstate(BLINTH_STATE_PALETTE));
        // The frame limit only guards against a sequence that never ends; eight phases take at
        // most 7 * 2 = 14 frames.
        while (l.phase >= 0 && frames < 40) {
            WEATHER_lightningStep();
            intptr_t p = BLINTH_getstate(BLINTH_STATE_PALETTE);
            // Only changes are kept, so the list holds one entry per phase however long the phase
            // lasted.
            if (p != handed.back())
                handed.push_back(p);
            frames++;
        }
        ASSERT_EQ(l.phase, -1) << "the sequence ends";
        EXPECT_LT(l.next, 500);
        EXPECT_EQ(l.counter, 0);
        int32_t expectedFrames = 0;
        for (int32_t k = 0; k < phases; k++)
            expectedFrames += l.durations[k];
        EXPECT_EQ(frames, expectedFrames) << "each phase lasts its duration";
        // Phases come in pairs of on and off, so 2, 4, 6 or 8 phases are 1 to 4 flashes.
        flashes.insert(phases / 2);
        // On, off, on, off...: the brightened copy, then the saved palette.
        ASSERT_EQ((int32_t)handed.size(), phases);
        for (size_t k = 0; k < handed.size(); k++)
            EXPECT_EQ(handed[k], k % 2 == 0 ? (intptr_t)l.bright : (intptr_t)l.saved) << k;
        // Read from entry 0, which is black in the saved palette; a raise below 100 cannot reach
        // the ceiling there.
        uint32_t raise = (l.bright[0] & 255) - (l.saved[0] & 255);
        EXPECT_GE(raise, 20u);
        EXPECT_LT(raise, 100u);
        for (int32_t i = 0; i < 256; i++)
            for (int32_t shift = 0; shift < 32; shift += 8) {
                // All four bytes are raised, alpha too, and sums from 254 up become 253. With a
                // raise of 60, 150 gives 210 and 200 gives 253.
                uint32_t v = (l.saved[i] >> shift & 255) + raise;
                EXPECT_EQ(l.bright[i] >> shift & 255, v >= 254 ? 253 : v);
            }
    }
    EXPECT_EQ(flashes, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(Rain, FreeingDuringAFlashGivesThePaletteBack)
{
    look(0.35f, 0, 0, 600, -3000);
    WEATHER_init();
    WeatherLightning &l = state().lightning;
    // Set after WEATHER_init, which chooses a period of its own.
    l.period = 500, l.next = 0, l.phase = -1;
    WEATHER_lightningStep();
    ASSERT_EQ(BLINTH_getstate(BLINTH_STATE_PALETTE), (intptr_t)l.bright);
    WEATHER_free();
    // The palette state holds the address of the array, not a copy, so the saved palette has to
    // stay in place after the weather is freed.
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_PALETTE), (intptr_t)state().lightning.saved);
}

} // namespace
