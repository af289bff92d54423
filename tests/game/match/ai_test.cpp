/*
 * Drives the match clock without a loaded match: ticks made from fractions of time, the queue of
 * deadlines that splits a step, the table of periods, the displayed clock and the set-up of a
 * period. The tests share one match-state block, reached through b, and write its fields directly
 * to set a scene before calling the function under test. Time steps and queue delays are 16.16
 * fixed point with kOne as one tick, while period lengths are in seconds.
 */
#include "game/match/ai.h"

#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t kOne = AI_ONE;

// A match-state block as at a period's start, with no load around it: the
// tick runs over empty records.
class AiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bareMatch();
        MATCH_clearRecords();
        AI_getState()->periodDuration = 240; // the referee's clock does not end it

    }
    void TearDown() override { selectFrontEnd(); }
    // Bound when the fixture is constructed, before SetUp runs, so these tests rely on AI_getState
    // returning the same block throughout.
    MatchStateBlock &b = *AI_getState();
};

TEST_F(AiTest, FrameBelowOne256thOrAfterThePeriodDoesNothing)
{
    // A step of 255 is dropped, not saved up: the fraction stays 0, and the 256 that follows is
    // the first to count.
    AI_frame(255, 255);
    EXPECT_EQ(b.tickFraction, 0u);
    AI_frame(256, 256);
    EXPECT_EQ(b.tickFraction, 256u);
    b.periodFlags |= PERIOD_OVER;
    AI_frame(4 * kOne, 4 * kOne);
    // Time that arrives after the period is over is lost as well; the fraction keeps its old 256.
    EXPECT_EQ(b.tickFraction, 256u);
    EXPECT_EQ(b.tickCount, 0u);
    b.periodFlags = 0;
    b.aiFlags |= AIFLAG_FROZEN;
    AI_frame(4 * kOne, 4 * kOne);
    EXPECT_EQ(b.tickCount, 0u);
}

TEST_F(AiTest, WholeTicksOfAStepRunInOnePass)
{
    // The first argument drives the ticks: 2.5 gives two and leaves half a tick. The next call
    // adds 0.5, which completes the third tick exactly. Its second argument, a whole tick, does
    // not enter the fraction.
    AI_frame(2 * kOne + kOne / 2, 2 * kOne);
    EXPECT_EQ(b.tickCount, 2u);
    EXPECT_EQ(b.frameTicks, 2u);
    EXPECT_EQ(b.clockFrames, 2u);
    EXPECT_EQ(b.tickFraction, (uint32_t)kOne / 2);
    AI_frame(kOne / 2, kOne);
    EXPECT_EQ(b.tickCount, 3u);
    EXPECT_EQ(b.tickFraction, 0u);
}

TEST_F(AiTest, DeadlinesOnOneTickShareAnEntry)
{
    ASSERT_EQ(AI_scheduleTicks(5), 1);
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(AI_scheduleTicks(5), 1);
    // The first deadline and its 30 repeats take one of the 20 entries, which leaves 19.
    EXPECT_EQ(AI_QUEUE_ENTRIES - b.queue.count, 19);
    // Twenty distinct deadlines fill it; the next is refused.
    for (int32_t n = 1; n <= 19; n++)
        ASSERT_EQ(AI_scheduleTicks(n == 5 ? 100 : n), 1) << n;
    EXPECT_EQ(b.queue.count, AI_QUEUE_ENTRIES);
    EXPECT_EQ(AI_scheduleTicks(50), 0);
}

TEST_F(AiTest, DeadlinesOutsideOneTickToThe16Point16RangeAreRefused)
{
    // 32768 ticks would be 2^31 in 16.16, one past the largest signed 32-bit value; 32767 still
    // fits.
    const int32_t refused[] = {0, -1, 32768, 0x7FFFFFFF};
    for (int32_t n : refused)
        EXPECT_EQ(AI_scheduleTicks(n), 0) << n;
    EXPECT_EQ(b.queue.count, 0);
    EXPECT_EQ(AI_scheduleTicks(32767), 1);
}

TEST_F(AiTest, QueueKeepsDelaysAfterOneAnotherFromNow)
{
    // A quarter of the current tick has already passed, so a deadline of n ticks lies n - 0.25
    // away.
    b.tickFraction = kOne / 4;
    ASSERT_EQ(AI_scheduleTicks(3), 1);
    ASSERT_EQ(AI_scheduleTicks(2), 1); // before the head: 2 - 0.25 from now
    ASSERT_EQ(AI_scheduleTicks(6), 1); // after both
    const AiTimerQueue &q = b.queue;
    int32_t head = q.activeHead;
    EXPECT_EQ(q.entries[head].delay, 2 * kOne - kOne / 4);
    int32_t second = q.entries[head].next;
    // Each delay counts from the entry before it. Deadlines 2, 3 and 6 lie 1.75, 2.75 and 5.75
    // away, so they are stored as 1.75, 1 and 3. Putting 2 in front therefore had to shorten the
    // delay already stored for 3.
    EXPECT_EQ(q.entries[second].delay, kOne);
    int32_t third = q.entries[second].next;
    EXPECT_EQ(q.entries[third].delay, 3 * kOne);
    EXPECT_EQ(q.entries[third].next, -1);
    EXPECT_EQ(AI_scheduleTicks(3), 1); // the tick of the second: no new entry
    EXPECT_EQ(q.count, 3);
}

TEST_F(AiTest, AShortDeadlineSplitsTheStepExactly)
{
    ASSERT_EQ(AI_scheduleTicks(1), 1);
    AI_frame(2 * kOne, 2 * kOne);
    // The step stops at the deadline after one tick, and the other tick goes into the carry. The
    // next step runs 2 + 1 = 3 ticks, which makes 4.
    EXPECT_EQ(b.tickCount, 1u);
    EXPECT_EQ(b.queue.count, 0);
    EXPECT_EQ(b.queue.carry, kOne);
    AI_frame(2 * kOne, 2 * kOne); // the rest waited in the carry
    EXPECT_EQ(b.tickCount, 4u);
    EXPECT_EQ(b.queue.carry, 0);
}

// One call of AI_buildPeriodTable and the table it must leave. The entry values are kind, duration
// in seconds, flagA and flagB.
struct TableCase {
    uint32_t code;
    bool shortRule;
    PeriodEntry expected[AI_PERIODS];
    uint32_t index;
};

// Four-minute halves: E is 80 seconds (26 with the short rule, 53 for
// entries 4 and 5). Flag b is the coin flip of seed 1 (r) or 1.
TEST_F(AiTest, PeriodTablesByCode)
{
    SETTINGS_setHalfLength(SETTINGS_get(), 1);
    SETTINGS_setSecondExtraTime(SETTINGS_get(), 0);
    ASSERT_EQ(SETTINGS_getHalfLengthMinutes(SETTINGS_get()), 4);
    // Takes the first random number of seed 1 in advance. The loop seeds again before each build,
    // so the build's coin flip draws the same number and r predicts flagB; the second entry of a
    // pair has the opposite value.
    RNG_seed(1);
    uint32_t r = RNG_next() & 1;
    const TableCase cases[] = {
        {0, false, {{0, 240, 1, r}, {1, 240, 0, !r}, {2, 80, 1, r}, {2, 80, 0, !r}, {3, 0, 1, r}, {3, 0, 0, !r}, {3, 0, 0, 1}}, 0},
        {0, true, {{0, 240, 1, r}, {1, 240, 0, !r}, {2, 26, 1, r}, {2, 26, 0, !r}, {3, 53, 1, r}, {3, 53, 0, !r}, {3, 0, 0, 1}}, 0},
        {1, false, {{0, 240, 1, r}, {1, 240, 0, !r}, {1, 80, 1, r}, {1, 80, 0, !r}, {3, 0, 1, r}, {3, 0, 0, !r}, {3, 0, 0, 1}}, 0},
    };
    for (const TableCase &c : cases) {
        // The durations are shares of a 240-second half: 240 * 15 / 45 = 80, and with the short
        // rule 240 * 5 / 45 = 26 and 240 * 10 / 45 = 53, rounded down.
        SETTINGS_setShortExtraTime(SETTINGS_get(), c.shortRule);
        RNG_seed(1);
        AI_buildPeriodTable(c.index, c.code);
        for (int i = 0; i < AI_PERIODS; i++) {
            const PeriodEntry &e = b.periods[i];
            const PeriodEntry &x = c.expected[i];
            EXPECT_EQ(e.kind, x.kind) << c.code << " " << c.shortRule << " entry " << i;
            EXPECT_EQ(e.duration, x.duration) << c.code << " " << c.shortRule << " entry " << i;
            EXPECT_EQ(e.flagA, x.flagA) << c.code << " " << c.shortRule << " entry " << i;
            EXPECT_EQ(e.flagB, x.flagB) << c.code << " " << c.shortRule << " entry " << i;
        }
    }
    // With this setting on, entries 4 and 5 become extra time; the cases above ran with it off.
    SETTINGS_setSecondExtraTime(SETTINGS_get(), 1);
    AI_buildPeriodTable(0, 0);
    EXPECT_EQ(b.periods[4].kind, PERIODKIND_EXTRA_TIME);
    EXPECT_EQ(b.periods[5].kind, PERIODKIND_EXTRA_TIME);
}

TEST_F(AiTest, PeriodEntriesByTheOtherCodes)
{
    SETTINGS_setHalfLength(SETTINGS_get(), 1);
    for (bool shortRule : {false, true}) {
        SETTINGS_setShortExtraTime(SETTINGS_get(), shortRule);
        b.periods[0] = {0, 240, 1, 0};
        // The first argument is the entry where filling starts and the second the code, so each
        // call here is checked from its own entry on.
        AI_buildPeriodTable(3, 2);
        EXPECT_EQ(b.periods[3].kind, PERIODKIND_SHOOTOUT);
        EXPECT_EQ(b.periods[3].flagB, 1u);
        AI_buildPeriodTable(2, 3);
        EXPECT_EQ(b.periods[2].duration, shortRule ? 26u : 80u);
        EXPECT_EQ(b.periods[2].flagA, 1u);
        EXPECT_EQ(b.periods[3].flagA, 0u);
        EXPECT_EQ(b.periods[3].flagB, 1u);
        AI_buildPeriodTable(4, 4);
        EXPECT_EQ(b.periods[4].kind, PERIODKIND_FIRST_HALF);
        EXPECT_EQ(b.periods[4].duration, 3000u);
        AI_buildPeriodTable(5, 5);
        EXPECT_EQ(b.periods[5].kind, PERIODKIND_GOAL_TARGET);
        EXPECT_EQ(b.periods[5].duration, shortRule ? 26u : 240u);
    }
}

struct ClockCase {
    uint32_t kind, index, duration, seconds;
    bool shortRule;
    uint32_t shown, over;
};

TEST_F(AiTest, DisplayClockOnTheNinetyMinuteScale)
{
    // 240 real seconds show as 2700, a factor of 11.25: 120 s shows 1350, and 30 s over gives
    // 337.5, cut to 337. Time past the duration goes to over while the shown clock stops. Extra
    // time starts from 5400: an 80-second period adds 900, a short one of 26 adds 300.
    const ClockCase cases[] = {
        {0, 0, 240, 120, false, 1350, 0},
        {0, 0, 240, 240, false, 2700, 0},  // a 4-minute half ends at 45:00
        {0, 0, 240, 270, false, 2700, 337}, // 30 s over, on the 45-minute scale
        {1, 1, 240, 240, false, 5400, 0},
        {1, 1, 240, 264, false, 5400, 270},
        {2, 2, 80, 80, false, 6300, 0},
        {2, 2, 80, 90, false, 6300, 112},
        {2, 3, 80, 80, false, 7200, 0},
        {2, 2, 26, 26, true, 5700, 0},
        {2, 3, 26, 26, true, 6000, 0},
        {2, 4, 53, 53, true, 6600, 0},
        {2, 5, 53, 53, true, 7200, 0},
    };
    for (const ClockCase &c : cases) {
        SETTINGS_setShortExtraTime(SETTINGS_get(), c.shortRule);
        b.periodKind = c.kind;
        b.periodIndex = c.index;
        b.periodDuration = c.duration;
        b.periodSeconds = c.seconds;
        b.periodFrames = 0;
        // A value no case expects, so a match shows that the call wrote over, also where the
        // result is 0.
        uint32_t over = 99999;
        EXPECT_EQ(MATCH_getDisplayClock(&over), c.shown) << c.index << " " << c.seconds;
        EXPECT_EQ(over, c.over) << c.index << " " << c.seconds;
    }
    // Without a duration there is no scale to convert by: the clock reads 0 and over is left as
    // the caller had it.
    b.periodDuration = 0;
    uint32_t over = 77;
    EXPECT_EQ(MATCH_getDisplayClock(&over), 0u);
    EXPECT_EQ(over, 77u);
}

TEST_F(AiTest, AShootoutPeriodHasBothTeamsOnOneEndAndStartsAtPhase6)
{
    b.periods[4] = {PERIODKIND_SHOOTOUT, 0, 1, 0};
    b.periods[0] = {PERIODKIND_FIRST_HALF, 240, 1, 0};
    AI_setupPeriod(4);
    EXPECT_EQ(b.phase, 6u);
    EXPECT_EQ(b.savedPhase, 6u);
    EXPECT_EQ(MATCH_getTeam(0)->side, 1u);
    EXPECT_EQ(MATCH_getTeam(1)->side, 1u);
    // Set up straight after the shootout, so this also shows that a normal period puts the teams
    // back on opposite ends.
    AI_setupPeriod(0);
    EXPECT_EQ(MATCH_getTeam(0)->side, 1u);
    EXPECT_EQ(MATCH_getTeam(1)->side, 0u);
    // The kick-off is taken: the referee has it pending, play stopped until it is taken.
    EXPECT_EQ(b.periodFlags & PERIOD_OVER, 0u);
    EXPECT_TRUE(REF_getState()->flags & REFFLAG_PENDING);
    EXPECT_EQ(REF_getState()->pendingDecision, (uint32_t)REFDECISION_KICKOFF);
    // 240 * 60 / 45 = 320, times 5 = 1600.
    EXPECT_EQ(b.fatigueInterval, (240u * 60 / 45) * 5);
}

TEST_F(AiTest, PeriodSetUpAddsTheUnplayedRestToTheMatchSeconds)
{
    b.periods[1] = {PERIODKIND_SECOND_HALF, 240, 0, 1};
    // The period being left has 240 - 200 = 40 seconds unplayed. They are added to the 200 match
    // seconds, so the second period starts counting from 240 even though the first was cut short.
    b.periodDuration = 240;
    b.periodSeconds = 200;
    b.matchSeconds = 200;
    AI_setupPeriod(1);
    EXPECT_EQ(b.matchSeconds, 240u);
    EXPECT_EQ(b.periodSeconds, 0u);
    EXPECT_EQ(b.periodIndex, 1u);
}

} // namespace
