#include "game/app/app.h"

#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"
#include "game/app/applobby.h"
#include "game/comm/lobby.h"
#include "game/app/apptrace.h"
#include "game/audio/audio.h"
#include "game/comm/netgame.h"
#include "game/app/appfile.h"
#include "game/data/db/msetup.h"
#include "game/fe/res/feres.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/app/ctrl.h"
#include "game/match/match.h"
#include "game/match/shell.h"
#include "platform/sdl/winmsg.h"
#include "tests/game/app/escape_device.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/support/match_install.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

std::function<void(const std::string &)> g_watch;
std::vector<std::string> g_steps;
void watch(const char *step)
{
    g_steps.push_back(step);
    if (g_watch)
        g_watch(step);
}

int count(const std::string &step)
{
    int n = 0;
    for (const std::string &seen : g_steps)
        n += seen == step;
    return n;
}

// The loop's matches load from a real install and leave for the front end
// in their first frame.
void leaveAtOnce()
{
    MATCH_setExitCode(MATCHEXIT_LEAVE);
}

class MainLoop : public MatchInstallTest {
protected:
    static void SetUpTestSuite()
    {
        sdldummy();
        ASSERT_EQ(TIMER_init(100), 100);
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        CTRL_registerDevice(1, 1, 0, escapereader, nullptr);
        APP_settracehook(watch);
    }
    static void TearDownTestSuite()
    {
        APP_settracehook(nullptr);
        CTRL_command(1, nullptr, 0);
        TIMER_shutdown();
    }
    // The display opens the driver it finds below the install folder, which
    // is current once the install is located.
    void SetUp() override
    {
        MatchInstallTest::SetUp();
        ASSERT_TRUE(installrefz(matchInstallFolder()));
        // The database's files are read through the front end's hooks and folders.
        APP_installfilehooks();
        FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
        g_steps.clear();
        g_watch = nullptr;
        escapesamples().store(0);
        APP_resetloop();
        MSETUP_clearSides();
        MatchHooks hooks{};
        hooks.frameStart = leaveAtOnce;
        MATCH_setHooks(&hooks);
    }
    void TearDown() override
    {
        // A match that did not load would have reported it here.
        EXPECT_TRUE(capturedaborts().empty()) << capturedaborts().front();
        MATCH_setHooks(nullptr);
        // The database's tables live on the heap the next case starts afresh.
        kvdbReleaseAll();
        MSETUP_clearSides();
        MatchInstallTest::TearDown();
    }
};

TEST_F(MainLoop, EscapeAndTheWindowsCloseQuitTheProgramAndSkipTheMatch)
{
    uint32_t matches = MATCH_playCount();
    uint32_t updates = FE_updateCount();
    uint32_t frames = FEDRAW_frameCount();
    armescape();
    APP_turn();
    EXPECT_EQ(APP_quitflag(), 1);
    EXPECT_EQ(MATCH_playCount(), matches);
    EXPECT_GT(FE_updateCount(), updates);
    EXPECT_GT(FEDRAW_frameCount(), frames);
    EXPECT_EQ(count("APP_feenter"), 1);
    EXPECT_EQ(count("APP_feexit"), 1);
}

TEST_F(MainLoop, ClosingTheWindowQuitsTheProgram)
{
    uint32_t matches = MATCH_playCount();
    int turns = 0;
    g_watch = [&](const std::string &step) {
        if (step == "feloop turn" && ++turns == 3)
            GRAPH_postmessage(WINMSG_CLOSE, 0, 0, 0);
    };
    APP_turn();
    EXPECT_EQ(APP_quitflag(), 1);
    EXPECT_EQ(MATCH_playCount(), matches);
}

TEST_F(MainLoop, LobbyIdleThenLaunchedMatchThenFrontEndAgain)
{
    uint32_t matches = MATCH_playCount();
    uint32_t updates = FE_updateCount();
    EXPECT_EQ(APP_lobbyevent(1, 0, nullptr, 0, nullptr), 2);
    EXPECT_EQ(APP_getmode(), APP_MODE_LOBBY);
    // The launch: no launch file names a host, so no session is made and
    // the front end is to run again; neither it nor a match ran meanwhile.
    LOBBY_poll();
    EXPECT_EQ(APP_getmode(), APP_MODE_NORMAL);
    EXPECT_EQ(count("APP_feenter"), 0);
    EXPECT_EQ(MATCH_playCount(), matches);

    APP_setmode(APP_MODE_LAUNCHED); // as the lobby link does from mode 2
    APP_turn();
    EXPECT_EQ(count("APP_feenter"), 0);
    // The front end's loop never ran; the match's kick-off menu ran its one
    // in-match frame before the match left.
    EXPECT_EQ(count("feloop turn"), 0);
    EXPECT_LE(FE_updateCount(), updates + 1);
    EXPECT_EQ(MATCH_playCount(), matches + 1);
    EXPECT_EQ(APP_getmode(), APP_MODE_NORMAL);
    EXPECT_EQ(APP_quitflag(), 0);

    armescape();
    APP_turn();
    EXPECT_EQ(count("APP_feenter"), 1);
    EXPECT_EQ(MATCH_playCount(), matches + 1);
}

TEST_F(MainLoop, QuitModeDuringAFrontEndTurnEndsTheLoopInThatTurn)
{
    uint32_t matches = MATCH_playCount();
    int turns = 0;
    g_watch = [&](const std::string &step) {
        if (step == "feloop turn" && ++turns == 3) {
            EXPECT_EQ(APP_lobbyevent(2, 0, nullptr, 0, nullptr), 35);
        }
    };
    APP_mainloop();
    EXPECT_EQ(APP_getmode(), APP_MODE_QUIT);
    EXPECT_EQ(FE_exitCode(), 2);
    EXPECT_EQ(APP_quitflag(), 0);
    EXPECT_EQ(count("APP_feenter"), 1);
    EXPECT_EQ(MATCH_playCount(), matches);
}

TEST_F(MainLoop, ExitCodeTwoLeavesTheFrontEndForTheMatch)
{
    uint32_t matches = MATCH_playCount();
    g_watch = [](const std::string &step) {
        if (step == "feloop turn")
            FE_setExitCode(2);
    };
    APP_turn();
    EXPECT_EQ(APP_quitflag(), 0);
    EXPECT_EQ(MATCH_playCount(), matches + 1);
    // The match played the database's default teams, 11 and 1, each with a
    // club's match squad.
    EXPECT_EQ(MSETUP_getSide(0)->teamRecord->id, 11);
    EXPECT_EQ(MSETUP_getSide(1)->teamRecord->id, 1);
    EXPECT_EQ(MSETUP_getSide(0)->squadCount, 16u);
    EXPECT_EQ(MSETUP_getSide(1)->squadCount, 16u);
}

TEST_F(MainLoop, WithoutAFreshPortTableTheFrontEndNeitherUpdatesNorDraws)
{
    TIMER_hold(); // no input ticks: no port table arrives
    THREAD_sleep(30); // a tick under way when the hold began has ended
    while (CTRL_command(3, nullptr, 0)) {
    }
    uint32_t updates = FE_updateCount();
    uint32_t frames = FEDRAW_frameCount();
    int turns = 0;
    g_watch = [&](const std::string &step) {
        if (step == "feloop turn" && ++turns == 20)
            FE_setExitCode(1);
    };
    APP_turn();
    TIMER_release();
    EXPECT_EQ(turns, 20);
    EXPECT_EQ(FE_updateCount(), updates);
    EXPECT_EQ(FEDRAW_frameCount(), frames);
}

// The first front-end entry starts the audio; a lobby-started match later
// finds it running.
TEST_F(MainLoop, AudioStartsOnce)
{
    armescape();
    APP_turn();
    int starts = AUD_startcount();
    EXPECT_GE(starts, 1);
    APP_resetloop();
    APP_lobbyevent(1, 0, nullptr, 0, nullptr);
    LOBBY_poll();
    APP_setmode(APP_MODE_LAUNCHED);
    APP_turn();
    APP_setmode(APP_MODE_LAUNCHED);
    APP_turn();
    EXPECT_EQ(AUD_startcount(), starts);
    EXPECT_EQ(AUD_startcount(), 1);
}

TEST(LobbyEvent, OtherRequestsChangeNothing)
{
    APP_resetloop();
    EXPECT_EQ(APP_lobbyevent(7, 0, nullptr, 0, nullptr), 1);
    EXPECT_EQ(APP_getmode(), APP_MODE_NORMAL);
}

} // namespace
