#include "game/match/match.h"

#include "engine/timer/timer.h"
#include "engine/win/graph.h"
#include "engine/win/msgqueue.h"
#include "platform/sdl/winmsg.h"
#include "game/comm/netgame.h"
#include "game/match/ai.h"
#include "game/app/ctrl.h"
#include "game/match/matchhash.h"
#include "game/match/matchtime.h"
#include "game/match/player/offball.h"
#include "game/match/shell.h"
#include "game/sim/rng.h"
#include "tests/support/match_install.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/kickoff_controllers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the hooks do and see: exit codes to set at the first frame of each
// frame loop (0: let it run), and each loop's result with where it ended.
struct Plan {
    std::vector<uint32_t> exits;
    size_t loop = 0;
    bool loopStarted = false;
    int32_t halfMinutes = 0;
    struct Seen {
        uint32_t result, period, tick, clock, flags;
    };
    std::vector<Seen> seen;
    uint32_t quitAtFrame = 0; // a window close posted at that frame of the first loop (0: none)
    uint32_t frames = 0;
};
Plan g_plan;

void afterFixedSettings(SettingsRecord *settings)
{
    SETTINGS_setTieType(settings, 0); // a level match is drawn after its halves
    static const int32_t kMinutes[] = {2, 4, 6, 8, 10, 20, 45};
    for (int32_t option = 0; option < 7; option++)
        if (kMinutes[option] == g_plan.halfMinutes)
            SETTINGS_setHalfLength(settings, option);
}

// One due tick and one input tick a frame, as the headless runner does.
void frameStart()
{
    closeKickoffControllers();
    if (!g_plan.loopStarted) {
        g_plan.loopStarted = true;
        if (g_plan.loop < g_plan.exits.size() && g_plan.exits[g_plan.loop])
            MATCH_setExitCode(g_plan.exits[g_plan.loop]);
    }
    if (g_plan.quitAtFrame && ++g_plan.frames == g_plan.quitAtFrame) {
        // As the window's pump delivers a close or a termination signal.
        GRAPH_queuepost(WINMSG_QUIT, 0, 0);
        GRAPH_pump();
    }
    TIMER_simulatetick();
}

void afterFrameLoop(uint32_t result)
{
    const MatchStateBlock *b = AI_getState();
    g_plan.seen.push_back({result, b->periodIndex, b->tickCount, MATCH_getDisplayClock(nullptr), b->periodFlags});
    g_plan.loop++;
    g_plan.loopStarted = false;
}

class MatchPlay : public MatchInstallTest {
protected:
    void SetUp() override
    {
        MatchInstallTest::SetUp();
        sdldummy();
        TIMER_shutdown(); // the virtual clock alone makes the ticks due
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        SETTINGS_selectMatchCopy(0);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        g_plan = Plan{};
        MatchHooks hooks{};
        hooks.afterFixedSettings = afterFixedSettings;
        hooks.frameStart = frameStart;
        hooks.afterFrameLoop = afterFrameLoop;
        hooks.stepFrames = 1;
        hooks.noInterpolation = 1;
        MATCH_setHooks(&hooks);
    }
    void TearDown() override
    {
        MATCH_setHooks(nullptr);
        CTRL_command(1, nullptr, 0);
        SETTINGS_selectMatchCopy(0);
        MatchInstallTest::TearDown();
    }
    int32_t play(uint32_t seed)
    {
        RNG_seed(seed);
        MATCH_prepare();
        EXPECT_EQ(MATCH_isLoaded(), 1);
        int32_t quit = MATCH_play();
        return quit;
    }
};

struct ExitCase {
    std::vector<uint32_t> exits;
    int32_t quit;
    size_t loops;
};

TEST_F(MatchPlay, FrameLoopResultsDecideWhatPlayReturns)
{
    const ExitCase cases[] = {
        {{4}, 1, 1},
        {{1}, 0, 1}, // no period over: nothing to play on to
        {{2}, 0, 1},
        {{3}, 0, 1},
        {{5}, 0, 1},
        {{7, 3}, 0, 2},
    };
    for (const ExitCase &c : cases) {
        g_plan = Plan{};
        g_plan.exits = c.exits;
        EXPECT_EQ(play(5), c.quit) << c.exits[0];
        ASSERT_EQ(g_plan.seen.size(), c.loops) << c.exits[0];
        for (size_t i = 0; i < c.loops; i++)
            EXPECT_EQ(g_plan.seen[i].result, c.exits[i]) << c.exits[0];
        MATCH_unload();
    }
}

// A quit that arrives in the middle of play ends the match with the quit
// exit code, and play then asks the program to end.
TEST_F(MatchPlay, AWindowCloseDuringPlayEndsTheMatchAndAsksTheProgramToEnd)
{
    g_plan.halfMinutes = 2;
    g_plan.quitAtFrame = 300;
    EXPECT_EQ(play(5), 1);
    ASSERT_EQ(g_plan.seen.size(), 1u);
    EXPECT_EQ(g_plan.seen[0].result, (uint32_t)MATCHEXIT_QUIT);
    EXPECT_EQ(g_plan.seen[0].period, 0u) << "ended in the first half";
    EXPECT_GT(g_plan.seen[0].tick, 0u);
    MATCH_unload();
}

TEST_F(MatchPlay, ARestartPlaysAgainFromTheKickOff)
{
    g_plan.exits = {7, 3};
    play(5);
    ASSERT_EQ(g_plan.seen.size(), 2u);
    EXPECT_EQ(g_plan.seen[1].period, 0u);
    EXPECT_LE(g_plan.seen[1].tick, g_plan.seen[0].tick + 1); // the restart reset the ticks
    MATCH_unload();
}

TEST_F(MatchPlay, TwoHalvesOfTwoMinutesPlayOnToTheFinalResult)
{
    g_plan.halfMinutes = 2;
    EXPECT_EQ(play(5), 0);
    ASSERT_EQ(g_plan.seen.size(), 2u);
    EXPECT_EQ(g_plan.seen[0].result, (uint32_t)MATCHEXIT_OVER);
    EXPECT_EQ(g_plan.seen[0].period, 0u);
    EXPECT_EQ(g_plan.seen[0].clock, 2700u);
    // The clock stands while a kick-off is set up and taken, and the
    // period runs on by its added time and while an attack is on.
    EXPECT_GE(g_plan.seen[0].tick, 2u * 60 * 60);
    EXPECT_LT(g_plan.seen[0].tick, 2u * 2 * 60 * 60);
    EXPECT_EQ(g_plan.seen[1].period, 1u);
    EXPECT_EQ(g_plan.seen[1].clock, 5400u);
    EXPECT_EQ(g_plan.seen[1].flags & (PERIOD_FINAL | PERIOD_OVER), PERIOD_FINAL | PERIOD_OVER);
    uint64_t hash = MATCH_stateHash();
    MATCH_unload();
    // The same seed and step again: the same bits.
    g_plan = Plan{};
    g_plan.halfMinutes = 2;
    play(5);
    EXPECT_EQ(MATCH_stateHash(), hash);
    MATCH_unload();
}

// A marking player's first speed is given without working it out where the
// marking step sets it again: whole matches play to the same bits either way.
TEST_F(MatchPlay, AMarkingPlayersFirstSpeedUnworkedLeavesEveryBit)
{
    uint64_t hashes[2] = {};
    for (int32_t shortcut : {0, 1}) {
        PLAYER_setMarkingStartShortcut(shortcut);
        g_plan = Plan{};
        g_plan.halfMinutes = 2;
        EXPECT_EQ(play(29), 0);
        hashes[shortcut] = MATCH_stateHash();
        MATCH_unload();
    }
    PLAYER_setMarkingStartShortcut(1);
    EXPECT_EQ(hashes[0], hashes[1]);
}

struct RateCase {
    int32_t gameSpeed;
    uint32_t step;
    uint32_t tickRate;
};

TEST_F(MatchPlay, TickRateIsTheGameSpeedsRateOverTheStep)
{
    MATCH_setInputRate(30); // it starts at 30 and only ever falls
    g_plan.exits = {3};
    play(5);
    EXPECT_EQ(MATCH_getTickRate(), 60u); // speed 1, step 1
    EXPECT_EQ(MATCH_getInputRate(), 30u);
    EXPECT_EQ(MATCH_getTickRate() / 2, 30u); // the frame's budget
    const RateCase cases[] = {{0, 1, 55}, {1, 2, 30}, {2, 3, 21}, {3, 1, 70}, {3, 3, 23}};
    for (const RateCase &c : cases) {
        SETTINGS_setGameSpeed(SETTINGS_get(), c.gameSpeed);
        MatchHooks hooks{};
        hooks.stepFrames = c.step;
        hooks.noInterpolation = 1;
        MATCH_setHooks(&hooks);
        MATCH_setFrameRates();
        EXPECT_EQ(MATCH_getTickRate(), c.tickRate) << c.gameSpeed << " " << c.step;
        EXPECT_EQ(MATCH_getStepFrames(), c.step);
        EXPECT_LE(MATCH_getInputRate(), 30u); // never grows
        EXPECT_EQ(MATCH_getInterpolation(), 0u);
    }
    MATCH_unload();
}

// Without the motion archive no match can be played: the load reports it
// and ends, and play returns at once.
class MatchWithoutMotions : public FileSysTest {};

TEST_F(MatchWithoutMotions, TheLoadReportsAndEnds)
{
    std::filesystem::path cwd = std::filesystem::current_path();
    std::string install = folder.file("install");
    std::filesystem::create_directories(install + "/data/cmn/be");
    std::filesystem::copy_file(matchInstallFolder() + "/data/cmn/be/aiseqs.tbi", install + "/data/cmn/be/aiseqs.tbi");
    ASSERT_TRUE(REGFILE_set("Install Dir", install.c_str()));
    ASSERT_TRUE(REGFILE_set("Language", "english"));
    INSTALL_locate();
    sdldummy();
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    MATCH_prepare();
    EXPECT_EQ(MATCH_isLoaded(), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_NE(capturedaborts()[0].find("MATCH_load"), std::string::npos);
    EXPECT_EQ(MATCH_play(), 0);
    MATCH_unload();
    SETTINGS_selectMatchCopy(0);
    FERES_shutdown();
    INSTALL_shutdown();
    std::filesystem::current_path(cwd);
}

} // namespace
