/*
 * Drives the poll table with a timer that is stopped and stepped by hand, so each test decides
 * exactly when an entry falls due. Callbacks log their arguments in g_calls and return a bit of
 * their own, which lets the poll result show who ran. The table outlives a test, so the fixture
 * removes what it added.
 */
#include "engine/sys/poll.h"

#include "engine/timer/timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Call {
    int which;
    int32_t argument;
    int32_t late;
};
std::vector<Call> g_calls;

template <int N> int32_t record(int32_t argument, int32_t late)
{
    g_calls.push_back({N, argument, late});
    return 1 << N;
}

// The counters move only when the test says: the timer stays stopped.
class PollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: stop the timer, then step it once. POLL_system runs nothing until the
        // counter has moved since the last poll, so without this step a test's first poll could do
        // nothing.
        TIMER_shutdown();
        g_calls.clear();
        TIMER_simulatetick();
    }
    void TearDown() override
    {
        for (PollFn callback : added)
            POLL_remove(callback);
    }
    void add(PollFn callback, int32_t period, int32_t delay)
    {
        POLL_add(callback, period, delay);
        added.push_back(callback);
    }
    std::vector<PollFn> added;
};

TEST_F(PollTest, RunsAtMostOncePerTick)
{
    add(record<0>, 0, 0);
    EXPECT_EQ(POLL_system(7), 1);
    EXPECT_EQ(POLL_system(7), 0);
    TIMER_simulatetick();
    EXPECT_EQ(POLL_system(8), 1);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].argument, 7);
    EXPECT_EQ(g_calls[1].argument, 8);
}

TEST_F(PollTest, FirstDelayAndTicksLate)
{
    // The entry is due 10 ticks after it was added. Nine ticks run nothing; three more make 12, so
    // it runs 2 late. The next run is due 5 ticks later, at 17.
    add(record<1>, 5, 10);
    for (int i = 0; i < 9; i++) {
        TIMER_simulatetick();
        POLL_system(0);
    }
    EXPECT_TRUE(g_calls.empty());
    for (int i = 0; i < 3; i++)
        TIMER_simulatetick();
    EXPECT_EQ(POLL_system(0), 2);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].late, 2);
    // The period counts from the end of that run, not from the due tick.
    for (int i = 0; i < 4; i++) {
        TIMER_simulatetick();
        POLL_system(0);
    }
    EXPECT_EQ(g_calls.size(), 1u);
    TIMER_simulatetick();
    POLL_system(0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].late, 0);
}

int g_depth = 0;
int g_inner = 0;

int32_t reentering(int32_t, int32_t)
{
    g_depth++;
    EXPECT_EQ(g_depth, 1);
    g_inner = POLL_system(0); // the counter has not moved: nothing runs
    TIMER_simulatetick();
    g_inner |= POLL_system(0) << 8; // moved: others run, this one is busy
    g_depth--;
    return 0;
}

TEST_F(PollTest, ABusyEntryIsNotReentered)
{
    g_depth = 0;
    add(reentering, 0, 0);
    add(record<2>, 0, 1);
    TIMER_simulatetick();
    // The inner poll ran the other entry, so the outer one finds it no
    // longer due.
    EXPECT_EQ(POLL_system(0), 0);
    // The low byte is 0 from the first inner poll; the 4 above it is record<2>'s bit from the
    // second.
    EXPECT_EQ(g_inner, 4 << 8);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(PollTest, AddingAgainReplacesTheEntry)
{
    // Sixteen entries fill the table, with delays too long to fall due here. Had record<16> been
    // accepted, its bit would show in the result below.
    PollFn fills[16] = {record<0>, record<1>, record<2>, record<3>, record<4>, record<5>, record<6>, record<7>,
                        record<8>, record<9>, record<10>, record<11>, record<12>, record<13>, record<14>, record<15>};
    for (PollFn fill : fills)
        add(fill, 100, 100);
    add(record<0>, 0, 0); // replaces, no second entry needed
    add(record<16>, 0, 0); // the table is full
    TIMER_simulatetick();
    EXPECT_EQ(POLL_system(0), 1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].which, 0);
}

TEST_F(PollTest, RemovedEntryDoesNotRun)
{
    add(record<3>, 0, 0);
    POLL_remove(record<3>);
    TIMER_simulatetick();
    EXPECT_EQ(POLL_system(0), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PollTest, ForTicksZeroReturnsWithoutPolling)
{
    add(record<4>, 0, 0);
    EXPECT_EQ(POLL_forticks(0), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PollTest, ForTicksReturnsTheFirstNonZeroResult)
{
    add(record<5>, 0, 0);
    // The timer stands still, so the callback's result 1 << 5 ends the call, not the passing of
    // ticks.
    EXPECT_EQ(POLL_forticks(10), 32);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(PollTest, ForTicksRunsOutOfTime)
{
    // The callback steps the counter itself, as nothing else would, and returns 0 so that only the
    // tick limit can end the call.
    PollFn ticking = [](int32_t, int32_t) -> int32_t {
        TIMER_simulatetick();
        return 0;
    };
    add(ticking, 0, 0);
    EXPECT_EQ(POLL_forticks(3), 0);
}

} // namespace
