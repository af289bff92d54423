/*
 * Checks the layer that steps the simulation from the render loop: the freeze, the spreading of
 * steps over renders, the exit code set after a step and the frame-rate ratio. MATCH_aiFrame takes
 * a step directly, while MATCH_aiFramesInterpolated uses the ratio set beforehand and returns how
 * much it stepped. The exit code and the freeze are global, so the fixture clears them on both
 * sides of a test.
 */
#include "game/match/match.h"

#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/shell.h"

#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t kOne = AI_ONE;

// The glue's steps over a bare match-state block (no load): a period of
// four minutes in play.
class MatchGlue : public ::testing::Test {
protected:
    void SetUp() override
    {
        bareMatch();
        MATCH_clearRecords();
        AI_getState()->periodDuration = 240;
        MATCH_setExitCode(0);
        MATCH_unfreezeAI();
    }
    void TearDown() override
    {
        MATCH_setExitCode(0);
        MATCH_unfreezeAI();
        selectFrontEnd();
    }
    MatchStateBlock &b = *AI_getState();
};

TEST_F(MatchGlue, AFrozenSimulationDoesNotStep)
{
    MATCH_freezeAI();
    MATCH_aiFrame(kOne);
    EXPECT_EQ(b.tickCount, 0u);
    // The interpolated path must respect the freeze too, returning 0.
    MATCH_setInterpolationRatio(30.0f);
    EXPECT_EQ(MATCH_aiFramesInterpolated(kOne), 0);
    EXPECT_EQ(b.tickCount, 0u);
    MATCH_unfreezeAI();
    MATCH_aiFrame(kOne);
    EXPECT_EQ(b.tickCount, 1u);
}

TEST_F(MatchGlue, AtOneHundredAndTwentyFramesASecondEverySecondRenderSteps)
{
    SETTINGS_setGameSpeed(SETTINGS_get(), 1); // a ball rate of 60 frames a second
    MATCH_unfreezeAI();
    // At 60 steps to 120 renders each call is worth half a step, so any two calls in a row add up
    // to one.
    MATCH_setInterpolationRatio(120.0f);
    int32_t frames[10];
    for (int32_t &f : frames)
        f = MATCH_aiFramesInterpolated(kOne);
    // Whatever the accumulator held, the renders alternate after the first two.
    for (int i = 2; i + 1 < 10; i++)
        EXPECT_EQ(frames[i] + frames[i + 1], kOne) << i;
    // Only multiples of 0x8000 pass, so repeated halves leave no rounding remainder.
    EXPECT_EQ(MATCH_getInterpolationFraction() & 0x7FFF, 0);
}

struct ExitCase {
    int32_t gameMode; // 1 is a self-running match (match type 2)
    bool interpolated;
    uint32_t matchSeconds;
    uint32_t flags;
    uint32_t exit;
};

TEST_F(MatchGlue, EndOfMatchChecksAfterEachStep)
{
    // In a self-running match the time-out comes at 59 seconds, not 58, and PERIOD_OVER wins over
    // it. The same flag gives MATCHEXIT_LEAVE when interpolated.
    const ExitCase cases[] = {
        {0, false, 100, PERIOD_OVER, MATCHEXIT_OVER},
        {0, false, 100, PERIOD_OVER | PERIOD_FINAL, 0},
        {1, false, 58, 0, 0},
        {1, false, 59, 0, MATCHEXIT_TIMED_OUT},
        {1, false, 59, PERIOD_OVER, MATCHEXIT_OVER},
        {1, true, 59, 0, 0}, // interpolated, the time-out is not checked
        {1, true, 10, PERIOD_OVER, MATCHEXIT_LEAVE},
        {0, true, 10, PERIOD_OVER, MATCHEXIT_OVER},
    };
    for (const ExitCase &c : cases) {
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        b.matchSeconds = c.matchSeconds;
        // The held clock keeps the step from moving the period's time.
        b.periodFlags = c.flags | PERIOD_CLOCK_HELD;
        // Cleared for each case, or an exit from the one before could pass for this one's.
        MATCH_setExitCode(0);
        MATCH_setInterpolationRatio(60.0f);
        if (c.interpolated)
            MATCH_aiFramesInterpolated(kOne);
        else
            MATCH_aiFrame(kOne);
        EXPECT_EQ(MATCH_getExitCode(), c.exit) << c.gameMode << " " << c.interpolated << " " << c.matchSeconds;
    }
}

TEST_F(MatchGlue, TheRatioIsTheSpeedOverTheCyclesAtMost800)
{
    EXPECT_FLOAT_EQ(MATCH_ratioFromCycles(600, 10), 60.0f);
    // Counting 0 as 1 avoids a division by zero, and the cap then limits the huge quotient in the
    // next check.
    EXPECT_FLOAT_EQ(MATCH_ratioFromCycles(500, 0), 500.0f); // a difference of 0 counts as 1
    EXPECT_FLOAT_EQ(MATCH_ratioFromCycles(500000000, 0), 800.0f);
}

} // namespace
