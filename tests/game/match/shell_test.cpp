#include "game/match/shell.h"

#include "game/fe/core/fe.h"
#include "game/fe/screens/interim_pause.h"
#include "game/fe/res/feres.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/settings.h"
#include "game/present/chore.h"
#include "tests/game/match/match_fixture.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <string>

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
        FE_setMenuFrames(120);
        MATCH_resetShell();
        MATCH_unfreezeAI();
        EVENT_reset();
        FE_shutdown();
        // The pause package's record goes with the heap the case ends.
        FERES_shutdown();
        selectFrontEnd();
        HeapZeroTest::TearDown();
    }
    std::string lastScreen() const
    {
        uint32_t n = FE_screenCount();
        return n ? FE_screenName(n - 1) : "";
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
        uint32_t before = FE_screenCount();
        PAUSE_openMenu(c.menu, 7);
        // The headless controllers screen closes the menus at once.
        EXPECT_EQ(MATCH_getOpenMenu(), c.menu == MENU_CONTROLLERS ? 0 : c.menu);
        if (c.screen)
            EXPECT_EQ(lastScreen(), c.screen) << c.menu;
        else
            EXPECT_EQ(FE_screenCount(), before) << c.menu;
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

TEST_F(Shell, APauseRequestOpensThePauseMenuUntilItsScreenCloses)
{
    CHORE_registerEvents();
    FE_setMenuFrames(3);
    EVENT_raise(35, nullptr);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_MENU);
    EXPECT_EQ(MATCH_isFrozen(), 1u);
    EXPECT_EQ(lastScreen(), "pmpausg");
    for (int i = 0; i < 2; i++) {
        PAUSE_update(0x10000);
        EXPECT_EQ(MATCH_requestCount(), 0u);
        EXPECT_EQ(FE_screenOpen(), 1);
    }
    PAUSE_storeExitCode(4);
    PAUSE_update(0x10000);
    EXPECT_EQ(MATCH_requestCount(), 1u);
    EXPECT_EQ(MATCH_getExitCode(), 4u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
    EXPECT_EQ(MATCH_isFrozen(), 0u);
}

TEST_F(Shell, TheControllersMenuClosesAtOnce)
{
    MATCH_openMenu(MENU_CONTROLLERS, 1);
    MATCH_processRequests();
    PAUSE_update(0x10000);
    EXPECT_EQ(MATCH_requestCount(), 1u);
    EXPECT_EQ(MATCH_processRequests(), 1u);
    EXPECT_EQ(MATCH_getShellMode(), (uint32_t)SHELL_LIVE);
}

} // namespace
