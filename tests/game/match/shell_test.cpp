#include "game/match/shell.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/pause/pause.h"
#include "game/app/ctrl.h"
#include "game/fe/res/feres.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/replay.h"
#include "game/match/settings.h"
#include "game/present/chore.h"
#include "game/present/cam.h"
#include "game/present/world.h"
#include "tests/game/present/camera/camfixture.h"
#include "tests/game/match/match_fixture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/kickoff_controllers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The in-match front end takes its records from the front end's pool.
class Shell : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        bareMatch();
        FE_init(1);
        b.phase = PHASE_IN_PLAY;
        MATCH_resetShell();
        MATCH_unfreezeAI();
        MATCH_registerPauseMenus();
    }
    void TearDown() override
    {
        MATCH_resetShell();
        MATCH_unfreezeAI();
        EVENT_reset();
        FE_shutdown();
        // The pause package's record goes with the heap the case ends.
        FERES_shutdown();
        selectFrontEnd();
        HeapZeroTest::TearDown();
    }
    // The screen the pause menus asked for, once the front end's next frame
    // has made the change.
    std::string lastScreen() const
    {
        FE_update();
        return SCREEN_depth() ? FE_currentScreenName() : "";
    }
    MatchStateBlock &b = *AI_getState();
};

TEST_F(Shell, EachMenuOpensItsScreen)
{
    struct Case {
        uint32_t menu;
        uint32_t periodFlags;
        int32_t gameMode;
        const char *screen; // null: none opens
    } cases[] = {
        {1, 0, 0, "pmpausg"},   {1, PERIOD_FINAL, 0, "pmpostg"}, {1, 0, 4, "pmpaust"}, {2, 0, 0, "pmscene"},
        {6, 0, 0, nullptr},     {11, 0, 0, "pmendg"},            {12, 0, 0, "pmreplay"}, {16, 0, 0, "pmcontr"},
        {20, 0, 0, "pmcustom"}, {25, 0, 0, "pmconfirm"},         {26, 0, 0, nullptr},    {400, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        b.periodFlags = c.periodFlags;
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        PAUSE_openMenu(c.menu, 7);
        EXPECT_EQ(MATCH_getOpenMenu(), c.menu);
        EXPECT_EQ(FE_requestsPending(), c.screen ? 1 : 0) << c.menu;
        if (c.screen) {
            EXPECT_EQ(lastScreen(), c.screen) << c.menu;
        }
    }
}

TEST_F(Shell, RequestsDecideFromTheOldModeAndAFifthIsDropped)
{
    MATCH_pushRequest3(SHELLREQ_MENU, 12, 0);
    MATCH_pushRequest(SHELLREQ_RESUME);
    EXPECT_EQ(MATCH_processRequests(), 0u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
    for (int i = 0; i < 4; i++)
        MATCH_pushRequest(SHELLREQ_REPLAY);
    MATCH_openMenu(1, 0);
    EXPECT_EQ(MATCH_requestCount(), 4u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_REPLAY);
    EXPECT_EQ(lastScreen(), "pmreplay"); // the pause menu was the fifth
}

// The replay's start (126) and stop (114) events, with the shell's request
// pass after the frames marked: a replay that stops before the shell has
// entered it must not leave the match frozen in replay mode.
TEST_F(Shell, AReplayThatStopsBeforeTheShellTakesItUpLeavesPlayRunning)
{
    constexpr uint32_t kPass = 0;
    struct Case {
        const char *name;
        std::vector<uint32_t> steps; // event ids, kPass for a request pass
        uint32_t mode, frozen, queued;
    } cases[] = {
        {"started and stopped in one frame", {126, 114, kPass}, SHELL_LIVE, 0, 0},
        {"stopped a frame later", {126, kPass, 114, kPass}, SHELL_LIVE, 0, 0},
        {"still running", {126, kPass}, SHELL_REPLAY, 1, 0},
        {"a stop with no replay", {114}, SHELL_LIVE, 0, 0},
        {"a menu queued between them stays", {126, 1, 114}, SHELL_LIVE, 0, 1},
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        MATCH_unfreezeAI();
        for (uint32_t step : c.steps) {
            if (step == kPass)
                MATCH_processRequests();
            else if (step == 1)
                MATCH_openMenu(1, 0);
            else
                MATCH_onReplayEvent(step, nullptr);
        }
        EXPECT_EQ(MATCH_getShellMode(), c.mode) << c.name;
        EXPECT_EQ(MATCH_isFrozen(), c.frozen) << c.name;
        EXPECT_EQ(MATCH_requestCount(), c.queued) << c.name;
    }
    MATCH_resetShell();
}

TEST_F(Shell, APauseRequestOpensThePauseMenuUntilItsScreenCloses)
{
    // Outside a fade, a replay and a scene, a skip is the pause request.
    ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    CHORE_registerEvents();
    EVENT_raise(35, nullptr);
    CHORE_shutdown();
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_MENU);
    EXPECT_EQ(MATCH_isFrozen(), 1u);
    for (int i = 0; i < 3; i++) {
        PAUSE_update(0x10000);
        EXPECT_EQ(MATCH_requestCount(), 0u);
        EXPECT_STREQ(FE_currentScreenName(), "pmpausg");
        EXPECT_EQ(PAUSE_isPauseOpen(), 1u);
    }
    // Leaving the last screen by back: the stored exit code and the resume.
    PAUSE_storeExitCode(4);
    FE_gotoScreen(nullptr, 0);
    PAUSE_update(0x10000);
    EXPECT_EQ(PAUSE_isPauseOpen(), 0u);
    EXPECT_EQ(MATCH_requestCount(), 1u);
    EXPECT_EQ(MATCH_getExitCode(), 4u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
    EXPECT_EQ(MATCH_isFrozen(), 0u);
}

TEST_F(Shell, OnlyTheOwnersPauseKeyResumesAndResumingAtAPeriodsEndEndsIt)
{
    struct Case {
        int32_t owner;
        uint32_t periodFlags;
        uint32_t requests, exitCode;
    } cases[] = {
        {3, 0, 0, 0},                          // another port's key does nothing
        {0, 0, 1, 0},                          // the owner's resumes
        {0, PERIOD_OVER, 1, 1},                // at a period's end play ends
        {0, PERIOD_OVER | PERIOD_FINAL, 1, 0}, // after the final whistle it does not
    };
    for (const Case &c : cases) {
        MATCH_resetShell();
        b.periodFlags = c.periodFlags;
        MATCH_openMenu(1, 0);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        // The end of the match the flags tell of is not this case's.
        MATCH_setExitCode(0);
        CTRL_command(10, nullptr, c.owner);
        SCREEN_send(nullptr, SMSG_SPECIALKEY, 0, 1);
        EXPECT_EQ(MATCH_requestCount(), c.requests) << c.owner << " " << c.periodFlags;
        EXPECT_EQ(MATCH_getExitCode(), c.exitCode) << c.owner << " " << c.periodFlags;
        MATCH_processRequests();
        PAUSE_openMenu(0, 0);
    }
}

TEST_F(Shell, TheControllersMenuClosesOnTheActivateCodeBackToWhereItCameFrom)
{
    struct Case {
        uint32_t argument;
        uint32_t request; // what closing queues: the pause screen or the resume
    } cases[] = {{0, SHELLREQ_MENU}, {1, SHELLREQ_RESUME}};
    for (const Case &c : cases) {
        MATCH_resetShell();
        MATCH_openMenu(MENU_CONTROLLERS, c.argument);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        EXPECT_STREQ(FE_currentScreenName(), "pmcontr");
        EXPECT_EQ(MATCH_requestCount(), 0u);
        SCREEN_send(nullptr, SMSG_RELEASE, 0, 0x40000);
        ASSERT_EQ(MATCH_requestCount(), 1u) << c.argument;
        MATCH_processRequests();
        if (c.request == SHELLREQ_RESUME) {
            EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
            EXPECT_EQ(SCREEN_depth(), 0);
        } else {
            EXPECT_EQ(MATCH_getOpenMenu(), 1u) << "back to the pause screen";
            EXPECT_EQ(lastScreen(), "pmpausg");
        }
        PAUSE_openMenu(0, 0);
    }
}

TEST_F(Shell, EachPeriodsPeopleComeBackAsItsControllersMenuCloses)
{
    MATCH_clearFirstResume();
    for (int period = 0; period < 3; period++) {
        MATCH_hidePeopleUntilResume();
        EXPECT_EQ(WORLD_getOption(1), 0) << period;
        MATCH_openMenu(MENU_CONTROLLERS, 1);
        MATCH_processRequests();
        PAUSE_update(0x10000);
        SCREEN_send(nullptr, SMSG_RELEASE, 0, 0x40000);
        MATCH_processRequests();
        ASSERT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE) << period;
        EXPECT_EQ(WORLD_getOption(1), 1) << "period " << period << " is played with its people";
        PAUSE_openMenu(0, 0);
    }
}

TEST_F(Shell, ThePassThroughScreenResumesAsItOpens)
{
    MATCH_openMenu(1, 0);
    MATCH_processRequests();
    PAUSE_update(0x10000);
    EXPECT_EQ(MATCH_requestCount(), 0u);
    FE_gotoScreen("pmdummy", 0);
    PAUSE_update(0x10000);
    EXPECT_EQ(MATCH_requestCount(), 1u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
}

} // namespace

namespace {

// The director turns to the turntable at the final whistle, before its
// statistics and the end-of-match menu: a user's match ends on it only once
// that menu was shown and answered; the self-running match, which nobody
// answers, ends on it at once.
TEST_F(Shell, TheTurntableEndsTheMatchOnlyOnceTheEndOfMatchMenuWasAnswered)
{
    const struct Case {
        const char *what;
        int32_t gameMode; // 2 a friendly (match type 0), 1 the self-running match (type 2)
        bool menuShown, answered;
        uint32_t exitCode;
    } cases[] = {
        {"whistle, no menu yet", 2, false, false, 0},
        {"menu open", 2, true, false, 0},
        {"menu answered", 2, true, true, MATCHEXIT_OVER},
        {"self-running", 1, false, false, MATCHEXIT_OVER},
    };
    std::vector<uint8_t> cameras = CAMW_bytes(plainSource());
    for (const Case &c : cases) {
        MATCH_resetShell();
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        b.periodFlags = PERIOD_OVER | PERIOD_FINAL;
        ASSERT_EQ(CAM_init(cameras.data(), (uint32_t)cameras.size(), 0), 1u);
        CAM_select(18, 1);
        if (c.menuShown) {
            EVENT_raise(120, nullptr);
            MATCH_processRequests();
            PAUSE_update(0x10000);
            EXPECT_EQ(lastScreen(), "pmpostg") << c.what;
        }
        if (c.answered) {
            closeKickoffControllers(); // its resume button, as the user would
            MATCH_processRequests();
            PAUSE_update(0x10000);
            MATCH_processRequests();
            EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE) << c.what;
        }
        MATCH_cameraStep(1 << 16);
        EXPECT_EQ(MATCH_getExitCode(), c.exitCode) << c.what;
        CAM_shutdown();
        PAUSE_openMenu(0, 0);
    }
    SETTINGS_setGameMode(SETTINGS_get(), 2);
}

} // namespace
