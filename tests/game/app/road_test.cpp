// The main road through the program's own loop: intro, notice and title,
// a friendly started from the title, the controller screen at kick-off with
// the keyboard pushed to the home side, the pause menu and its resume, and
// after the match "sell" and the title again. Input comes from a scripted
// keyboard and mouse the input-device manager samples like any other.
#include "game/app/app.h"

#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/timer/timer.h"
#include "game/app/apptrace.h"
#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/cupsetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/fetrace.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/res/tex.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/match.h"
#include "game/match/matchhash.h"
#include "game/match/matchtime.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/ai.h"
#include "game/present/cam.h"
#include "game/present/world.h"
#include "game/sim/rng.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tools/zantdata/camera_writer.h"
#include "tools/zantdata/chore/camrep_writer.h"
#include "tools/zantdata/fe/fe_command.h"
#include "tests/support/match_install.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The keyboard: a special key pressed, held and released over three
// samples (the release sends it), and directions held for a few samples.
struct Keyboard {
    std::atomic<int> keySamples{0};
    std::atomic<int> key{0};
    std::atomic<int> padSamples{0};
    std::atomic<int> pad{0};
    std::atomic<int> typed{0}; // the key word while a key is down
    std::atomic<uint32_t> mouse{0};
};
Keyboard g_keys;

uint32_t pointerWord(int32_t x, int32_t y, bool left)
{
    return ((uint32_t)x & 0x7FF) | ((uint32_t)y & 0x7FF) << 11 | (left ? 1u << 22 : 0);
}

void mouseReader(InputDevice *, PadSample *sample)
{
    sample->mouse = g_keys.mouse.load();
    sample->updated = 1;
}

void keyboardReader(InputDevice *, PadSample *sample)
{
    sample->updated = 1;
    int left = g_keys.keySamples.load();
    if (left > 0) {
        g_keys.keySamples.store(left - 1);
        sample->specialkey = (uint8_t)(left > 1 ? g_keys.key.load() : 0);
    }
    // Held for four samples, then released for three: left and right count
    // when they are let go.
    int held = g_keys.padSamples.load();
    if (held > 0) {
        g_keys.padSamples.store(held - 1);
        sample->padstate = (uint16_t)(held > 3 ? g_keys.pad.load() : 0);
    }
    sample->key = (uint16_t)g_keys.typed.load();
}

void pressKey(int key)
{
    if (g_keys.keySamples.load() > 0)
        return;
    g_keys.key.store(key);
    g_keys.keySamples.store(3);
}

void holdPad(int directions)
{
    if (g_keys.padSamples.load() > 0)
        return;
    g_keys.pad.store(directions);
    g_keys.padSamples.store(7);
}

struct Road {
    std::vector<std::string> screens;
    std::vector<int32_t> enteredAt; // timer ticks
    std::vector<uint8_t> startRecord;
    int32_t homeCount = -1;
    uint32_t matchFrames = 0;
    uint32_t pausedFrames = 0; // of the pause menu now open
    int pauses = 0;
    int resumes = 0; // play came back from the pause menu
    bool paused = false; // the pause key was pressed
    int titles = 0;
    uint64_t hash = 0;
    // The pause screen's "BACK": shown over the whole display with the
    // frozen picture as its texture.
    bool stillBehindPause = false;
    // The menus visited from the second pause before it resumes: the
    // statistics and back, then the custom cameras and back.
    bool visitMenus = false;
    int menuStep = 0;
    uint32_t menuFrames = 0;
    uint32_t menuGuard = 0;
    // Live frames the kick-off shot was the camera, and live frames whose
    // view had no field of view (a black screen in the window).
    uint32_t kickoffShotFrames = 0;
    uint32_t blindFrames = 0;
    bool clockHeld = false; // the match's frames tick the timer themselves
};
Road g_road;

const char *top()
{
    Screen *screen = SCREEN_depth() ? SCREEN_at(SCREEN_depth() - 1) : nullptr;
    return screen ? screen->name : "";
}

void noteScreen(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t, intptr_t)
{
    // The page at the bottom of every stack is no screen of the road.
    if (!screen || object || message != SMSG_ENTER || std::strcmp(screen->name, "backgnd") == 0)
        return;
    g_road.screens.push_back(screen->name);
    g_road.enteredAt.push_back(TIMER_ticks());
    if (std::strcmp(screen->name, "fload") == 0 && FETM_getCup()) {
        g_road.startRecord.assign(TOURN_SETUP_SIZE, 0);
        TOURN_writeSetup(&FETM_getCup()->setup, g_road.startRecord.data());
    }
    if (std::strcmp(screen->name, "title") == 0 && ++g_road.titles == 2)
        FE_setExitCode(FE_EXIT_QUIT); // the road is done
}

// The front end's turns: any key on the title (not Escape, which the menus'
// stand-in input takes as the quit).
void frontEndStep(const char *step)
{
    if (std::strcmp(step, "feloop turn") == 0 && std::strcmp(top(), "title") == 0 && g_road.titles == 1)
        pressKey(2);
}

bool stillBehind(Screen *screen)
{
    const FrontEndObject *back = FEOBJ_findChild(screen, FEID("BACK"));
    const Window *still = WORLD_getRenderTarget();
    const Picture *picture = back ? static_cast<const Picture *>(back->kindPart) : nullptr;
    return picture && still && !(back->flags & FEOBJ_HIDDEN) && back->width == (float)DISPLAY_width() &&
           back->height == (float)DISPLAY_height() && picture->frames[0].texture &&
           picture->frames[0].texture->shape == still->shape;
}

// The pause menu's "RESM" focused as the menu opens, taken with Return the
// first time and with a click on it the second: a key down then up, the
// pointer moved onto the button, then its left button down and up.
void resumeFromPause()
{
    uint32_t n = ++g_road.pausedFrames;
    if (n > 100) {
        MATCH_setExitCode(MATCHEXIT_LEAVE); // the menu did not take it: end the road here
        return;
    }
    if (n == 1) {
        g_road.pauses++;
        if (g_road.pauses == 1)
            g_road.stillBehindPause = stillBehind(SCREEN_top());
    }
    if (g_road.pauses == 1) {
        g_keys.typed.store(n >= 10 && n < 20 ? 13 : 0);
        return;
    }
    int32_t x = 320, y = 100; // the middle of "RESM"
    g_keys.mouse.store(n < 10 ? pointerWord(40, 40, false) : pointerWord(x, y, n >= 20 && n < 30));
}

// A click on a point of the menu: the pointer away, onto it, pressed, let go.
void clickAt(int32_t x, int32_t y)
{
    uint32_t n = ++g_road.menuFrames;
    g_keys.mouse.store(n < 10 ? pointerWord(40, 40, false) : pointerWord(x, y, n >= 20 && n < 30));
}

// On the second pause: "FACT" to the statistics, their "IBAC" back, "CAMS"
// to the custom cameras, their "FORW" back; false once done.
bool visitMenus(const char *screen)
{
    struct Step {
        const char *screen;
        int32_t x, y;
    };
    static constexpr Step STEPS[] = {{"pmpausg", 320, 140},
                                     {"pmmatch", 425, 419},
                                     {"pmpausg", 320, 260},
                                     {"pmcustom", 445, 419},
                                     {"pmpausg", 0, 0}};
    if (!g_road.visitMenus || g_road.pauses < 2 || g_road.menuStep >= 4)
        return false;
    if (std::strcmp(screen, STEPS[g_road.menuStep + 1].screen) == 0) {
        g_road.menuFrames = 0;
        if (++g_road.menuStep == 4)
            g_road.pausedFrames = 1; // the pause screen's own click on "RESM" from its start
    } else if (std::strcmp(screen, STEPS[g_road.menuStep].screen) == 0) {
        clickAt(STEPS[g_road.menuStep].x, STEPS[g_road.menuStep].y);
    }
    if (++g_road.menuGuard > 400)
        MATCH_setExitCode(MATCHEXIT_LEAVE); // a menu did not open or close: end the road here
    return true;
}

// The cameras are offered once play began: the menus' pause waits for it.
bool secondPauseReady()
{
    return !g_road.visitMenus || g_road.pauses == 0 || AI_getState()->phase != 0;
}

void noteView()
{
    if (MATCH_isMenuActive() || !CAM_isrunning())
        return;
    int32_t position[3], heading, pitch, fov, extra;
    CAM_getView(position, &heading, &pitch, &fov, &extra);
    g_road.kickoffShotFrames += CAM_getCurrent() == 22 ? 1 : 0;
    g_road.blindFrames += fov <= 0 ? 1 : 0;
}

// The match runs on a clock of its own: the timer stands still from its
// first frame and ticks once at the start of every frame, so the keyboard
// is sampled in step with the frames. On the timer's own thread a pause key
// reached the match a tick or two later under load, and the match differed.
void runTheClock()
{
    if (!g_road.clockHeld) {
        TIMER_hold();
        g_road.clockHeld = true;
        MATCH_resetTiming(); // no tick of the running timer counts
    }
    TIMER_simulatetick();
}

// The front end after the match runs on the timer again.
void releaseTheClock(uint32_t)
{
    if (g_road.clockHeld)
        TIMER_release();
    g_road.clockHeld = false;
}

// The match's frames: the controller screen, the pause key, the resume.
void matchFrame()
{
    g_road.matchFrames++;
    noteView();
    const char *screen = top();
    if (g_road.pausedFrames && !MATCH_isMenuActive()) {
        g_road.pausedFrames = 0;
        g_keys.typed.store(0);
        g_road.resumes++;
    }
    runTheClock();
    if (std::strcmp(screen, "pmcontr") == 0) {
        if (CONTROLLER_sideCount(0) == 0) {
            holdPad(PAD_LEFT);
            // What the input dispatcher sends while the manager is in its
            // controller mode.
            SCREEN_send(nullptr, SMSG_CONTROLLER, 0, 0);
        } else {
            g_road.homeCount = CONTROLLER_sideCount(0);
            SCREEN_send(nullptr, SMSG_RELEASE, 0, 0x40000);
        }
    } else if (visitMenus(screen)) {
    } else if (std::strcmp(screen, "pmpausg") == 0) {
        resumeFromPause();
    } else if (!MATCH_isMenuActive() && g_road.homeCount > 0 && g_road.pauses == g_road.resumes &&
               g_road.pauses < 2 && (!g_road.paused || g_road.matchFrames % 60 == 0) && secondPauseReady()) {
        // A pause pressed while a fade runs (the kick-off fades in as the
        // controller screen closes) is dropped: like a player, press again
        // until the menu comes.
        pressKey(1);
        g_road.paused = true;
    } else if (g_road.paused && g_keys.keySamples.load() == 0 && MATCH_isMenuActive()) {
        g_road.paused = false; // the menu took the key
    } else if (g_road.resumes == 2 && !MATCH_isMenuActive() && g_road.matchFrames > 300) {
        g_road.hash = MATCH_stateHash();
        MATCH_setExitCode(MATCHEXIT_LEAVE);
    }
}

// The front end draws a gameplay random value every frame it runs (the
// network glue's frame byte), and its frames follow the wall clock: the
// kick-off's draw, the match's seed, is whatever that many frames left. The
// road starts its match from one seed of its own, as the headless runner
// does, so that two runs compare the match and not the frames before it.
constexpr uint32_t ROAD_SEED = 5;

void seedTheMatch()
{
    RNG_seed(ROAD_SEED);
}

void watch(const char *step)
{
    frontEndStep(step);
}

class MainRoad : public MatchInstallTest {
protected:
    static void SetUpTestSuite()
    {
        sdldummy();
        ASSERT_EQ(TIMER_init(100), 100);
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        CTRL_registerDevice(1, 1, 0, keyboardReader, nullptr);
        CTRL_registerDevice(2, 2, 1, mouseReader, nullptr);
        APP_settracehook(watch);
    }
    static void TearDownTestSuite()
    {
        APP_settracehook(nullptr);
        CTRL_command(1, nullptr, 0);
        TIMER_shutdown();
    }
    void SetUp() override
    {
        MatchInstallTest::SetUp();
        ASSERT_TRUE(installrefz(matchInstallFolder()));
        // The screens' layouts, texts and art: input reaches only a screen
        // with objects.
        static std::string feData = [] {
            std::string error;
            return FE_writeinstall(matchInstallFolder(), &error) ? std::string() : error;
        }();
        ASSERT_EQ(feData, "");
        // The cameras and the director's data, as the game installs them.
        static std::string presentData = [] {
            std::string error;
            bool ok = CAMW_writeInstall(matchInstallFolder(), &error) &&
                      CAMREPW_writeInstall(matchInstallFolder(), &error);
            return ok ? std::string() : error;
        }();
        ASSERT_EQ(presentData, "");
        APP_installfilehooks();
        // The program's permanent pool: every language image is held there
        // from the front end's start, leaving the temporary pool to the rest.
        FERES_init(1024 * 1024, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
        APP_resetloop();
        MSETUP_clearSides();
        g_road = Road{};
        FETRACE_set(noteScreen);
        MatchHooks hooks{};
        hooks.frameStart = matchFrame;
        hooks.noRender = 1;
        hooks.afterKickoffSeed = seedTheMatch;
        hooks.afterFrameLoop = releaseTheClock;
        MATCH_setHooks(&hooks);
    }
    void TearDown() override
    {
        FETRACE_set(nullptr);
        releaseTheClock(0);
        MATCH_setHooks(nullptr);
        kvdbReleaseAll();
        MSETUP_clearSides();
        MatchInstallTest::TearDown();
    }
};

TEST_F(MainRoad, TitleToAFriendlyWithTheKeyboardAtHomeTwoPausesAndBackToTheTitle)
{
    uint32_t matches = MATCH_playCount();
    APP_turn(); // the front end to "fload", then the match
    EXPECT_EQ(MATCH_playCount(), matches + 1);
    APP_turn(); // "sell", then the title ends the road
    EXPECT_EQ(APP_quitflag(), 1);

    const std::vector<std::string> road = {"fevideo", "legalscr", "title",   "fload", "pmcontr",
                                           "pmpausg", "pmpausg",  "sell",    "title"};
    EXPECT_EQ(g_road.screens, road);
    if (g_road.screens.size() >= 3) {
        EXPECT_GE(g_road.enteredAt[2] - g_road.enteredAt[1], 500) << "the notice stays 500 ticks";
    }
    ASSERT_EQ(g_road.startRecord.size(), (size_t)TOURN_SETUP_SIZE);
    EXPECT_EQ(g_road.startRecord[0], 0);
    EXPECT_EQ(g_road.startRecord[1], 1);
    EXPECT_EQ(g_road.startRecord[2], 2);
    EXPECT_EQ(g_road.startRecord[4] | g_road.startRecord[5] << 8, 11);
    EXPECT_EQ(g_road.startRecord[6] | g_road.startRecord[7] << 8, 1);
    EXPECT_EQ(g_road.homeCount, 1) << "the keyboard went to the home side";
    EXPECT_EQ(g_road.resumes, 2) << "Return on the focused Resume, then a click on it";
    EXPECT_TRUE(g_road.stillBehindPause) << "a translucent panel over whatever the page held before";
    EXPECT_EQ(MSETUP_getSide(0)->teamRecord->id, 11);
    EXPECT_NE(g_road.hash, 0u);
    // Two runs of the program compare it (road_twice.cmake).
    RecordProperty("match_hash", std::to_string(g_road.hash));
    EXPECT_GT(g_road.kickoffShotFrames, 0u) << "the director shows the kick-off from a shot";
    EXPECT_EQ(g_road.blindFrames, 0u) << "every live frame has a view";
}

TEST_F(MainRoad, TheSecondPauseVisitsTheStatisticsAndTheCamerasBeforeItResumes)
{
    g_road.visitMenus = true;
    APP_turn();
    APP_turn();
    const std::vector<std::string> road = {"fevideo", "legalscr", "title",    "fload",   "pmcontr", "pmpausg",
                                           "pmpausg", "pmmatch",  "pmpausg",  "pmcustom", "pmpausg", "sell",
                                           "title"};
    EXPECT_EQ(g_road.screens, road);
    EXPECT_EQ(g_road.menuStep, 4);
    EXPECT_EQ(g_road.resumes, 2) << "the pause screen resumes after the menus";
}

} // namespace
