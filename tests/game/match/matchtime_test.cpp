#include "game/match/matchtime.h"

#include "engine/gfx/display.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"
#include "game/comm/netgame.h"
#include "game/app/ctrl.h"
#include "game/match/replay.h"
#include "game/match/shell.h"
#include "platform/sdl/winmsg.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

namespace {

uint32_t g_fakeclock = 0;
uint32_t fakeclock()
{
    return g_fakeclock;
}

// The timer runs at 100 ticks a second but is held, so only the test's own
// calls of the tick callback advance the block.
class MatchTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TIMER_init(100), 100);
        TIMER_hold();
        MATCH_setTickRate(30);
        MATCH_setInputRate(30);
        MATCH_resetTiming();
        MATCH_setShellMode(0);
        g_fakeclock = 0;
        MATCH_setTimeSource(fakeclock, 1000);
    }
    void TearDown() override
    {
        MATCH_stopTiming();
        TIMER_release();
        TIMER_shutdown();
    }
};

TEST_F(MatchTiming, ThirtyTicksOfEveryHundredAtRateThirty)
{
    uint32_t before = MATCH_getDueCount();
    std::vector<uint32_t> perten;
    for (int tens = 0; tens < 10; tens++) {
        uint32_t start = MATCH_getDueCount();
        for (int i = 0; i < 10; i++)
            MATCH_timerTick();
        perten.push_back(MATCH_getDueCount() - start);
    }
    EXPECT_EQ(MATCH_getDueCount() - before, 30u);
    for (uint32_t n : perten)
        EXPECT_EQ(n, 3u);
    // Accumulator B starts at the frequency: one input tick at once, then 30.
    EXPECT_EQ(MATCH_getInputTicks(), 31u);
}

TEST_F(MatchTiming, ResetStartsTheDueCountAtOne)
{
    for (int i = 0; i < 20; i++)
        MATCH_timerTick();
    MATCH_resetTiming();
    EXPECT_EQ(MATCH_getDueCount(), 1u);
    EXPECT_EQ(MATCH_getInputTicks(), 0u);
    // Accumulator B starts at the frequency, so the first tick runs the input.
    MATCH_timerTick();
    EXPECT_EQ(MATCH_getInputTicks(), 1u);
}

TEST_F(MatchTiming, TimerTicksCountTheDuePeriodsSinceTheReset)
{
    EXPECT_EQ(MATCH_getTimerTicks(), 1u);
    for (int i = 0; i < 70; i++)
        MATCH_timerTick();
    EXPECT_EQ(MATCH_getTimerTicks(), 22u);
    // A sample consumes the due ticks but does not move the count.
    MATCH_sampleTicks();
    EXPECT_EQ(MATCH_getTimerTicks(), 22u);
    MATCH_resetTiming();
    EXPECT_EQ(MATCH_getTimerTicks(), 1u);
}

TEST_F(MatchTiming, SampleGivesTheTicksSinceThePreviousSample)
{
    MATCH_sampleTicks();
    for (int i = 0; i < 10; i++)
        MATCH_timerTick();
    MATCH_sampleTicks();
    EXPECT_EQ(MATCH_getTicksDue(), 3u);
    MATCH_sampleTicks();
    EXPECT_EQ(MATCH_getTicksDue(), 0u);
}

TEST_F(MatchTiming, InputTickSendsThePortRecord)
{
    CTRL_command(0, nullptr, 0);
    NETGAME_control(0, nullptr, 0);
    uint8_t buffer[250];
    // Records the earlier cases' ticks queued are not this tick's.
    while (NETGAME_control(27, buffer, 0) != 0) {
    }
    EXPECT_EQ(NETGAME_control(27, buffer, 0), 0);
    MATCH_timerTick();
    EXPECT_NE(NETGAME_control(27, buffer, 0), 0);
    CTRL_command(1, nullptr, 0);
}

TEST_F(MatchTiming, MillisecondSourceGivesSixtyFramesASecond)
{
    // 1000 ms in steps of 16 and 17 ms: the fraction carries, no frame is lost.
    uint32_t frames = 0;
    for (int i = 0; i < 60; i++) {
        g_fakeclock += (i % 3 == 0) ? 16 : 17;
        MATCH_updateFrameTime();
        frames += (uint32_t)MATCH_getFramesStepped();
    }
    EXPECT_EQ(g_fakeclock, 1000u);
    EXPECT_EQ(MATCH_getFrameCount(), frames);
    EXPECT_GE(frames, 59u);
    EXPECT_LE(frames, 60u);
    g_fakeclock += 50;
    MATCH_updateFrameTime();
    EXPECT_EQ(MATCH_getFrameDelta(), (int32_t)((50u * 65536u / 1000u) * 60u));
}

TEST_F(MatchTiming, CycleSourceDividesByTheRateOverSixtyFiveThousand)
{
    const uint32_t rate = 500000000; // 500 MHz
    MATCH_setTimeSource(fakeclock, rate);
    g_fakeclock += rate / 60; // one frame of game time
    MATCH_updateFrameTime();
    EXPECT_EQ(MATCH_getFrameDelta(), (int32_t)(((rate / 60) / (rate >> 16)) * 60));
    EXPECT_EQ(MATCH_getFramesStepped(), 0); // just under one frame after truncation
    g_fakeclock += rate / 60;
    MATCH_updateFrameTime();
    EXPECT_EQ(MATCH_getFramesStepped(), 1);
}

TEST_F(MatchTiming, ReplayDeltaFollowsTheFramesSimulated)
{
    MATCH_setShellMode(2); // the replay menu's speed
    MATCH_setReplaySpeed(0x8000); // half speed
    MATCH_setStepsDone(2);
    g_fakeclock += 1000; // a whole second of wall clock: ignored in a replay
    MATCH_updateFrameTime();
    EXPECT_EQ(MATCH_getFrameDelta(), (int32_t)((int64_t)0x8000 * 2 * 60 / 30));
    MATCH_setShellMode(0);
}

TEST_F(MatchTiming, CountsStandWhileTheWindowIsInactive)
{
    sdldummy();
    ASSERT_EQ(openrefz(), 1);
    ASSERT_EQ(DISPLAY_setmode(0), 1);
    GRAPH_postmessage(WINMSG_KILLFOCUS, 0, 0, 1);
    ASSERT_NE(DISPLAY_isinactive(), 0);
    uint32_t due = MATCH_getDueCount();
    uint32_t inputs = MATCH_getInputTicks();
    for (int i = 0; i < 20; i++)
        MATCH_timerTick();
    EXPECT_EQ(MATCH_getDueCount(), due);
    EXPECT_EQ(MATCH_getInputTicks(), inputs);
    GRAPH_postmessage(WINMSG_SETFOCUS, 0, 0, 1);
    ASSERT_EQ(DISPLAY_isinactive(), 0);
    for (int i = 0; i < 20; i++)
        MATCH_timerTick();
    EXPECT_EQ(MATCH_getDueCount(), due + 6);
    DISPLAY_close();
    BLINTH_setdriver(nullptr);
}

TEST_F(MatchTiming, InitAddsTheTickCallbackAndStopRemovesIt)
{
    MATCH_initTiming();
    MATCH_setTimeSource(fakeclock, 1000);
    uint32_t due = MATCH_getDueCount();
    for (int i = 0; i < 10; i++)
        TIMER_simulatetick();
    EXPECT_EQ(MATCH_getDueCount(), due + 3);
    MATCH_stopTiming();
    for (int i = 0; i < 10; i++)
        TIMER_simulatetick();
    EXPECT_EQ(MATCH_getDueCount(), due + 3);
}

} // namespace
