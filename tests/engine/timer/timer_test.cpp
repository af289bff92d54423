#include "engine/timer/timer.h"

#include "engine/debug/abort.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "tests/support/abortcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int64_t MS = 1000000;

TimerSchedule scheduleat(int rate, int64_t duems)
{
    TimerSchedule schedule{};
    schedule.due = duems;
    schedule.period = 65536000u / (uint32_t)rate;
    return schedule;
}

// The clock is handed in: each step runs exactly at the wake time the
// previous step asked for.
TEST(TimerSchedule, RateThreeAdvancesByTruncatedThirds)
{
    TimerSchedule schedule = scheduleat(3, 0);
    int64_t now = 0;
    std::vector<int64_t> steps;
    for (int i = 0; i < 7; i++) {
        int64_t before = schedule.due;
        now = TIMER_schedulestep(&schedule, now);
        steps.push_back(schedule.due - before);
    }
    EXPECT_EQ(steps, (std::vector<int64_t>{333, 333, 333, 334, 333, 333, 334}));
}

TEST(TimerSchedule, DefaultRatePeriodIsTenMilliseconds)
{
    TimerSchedule schedule = scheduleat(100, 5000);
    EXPECT_EQ(schedule.period, 655360u);
    EXPECT_EQ(TIMER_schedulestep(&schedule, 5000 * MS), 5010 * MS);
    EXPECT_EQ(schedule.fraction, 0u);
}

TEST(TimerSchedule, WakesAtTheIdealFractionalTime)
{
    TimerSchedule schedule = scheduleat(3, 0);
    // 333 ms and 21845/65536 of one.
    EXPECT_EQ(TIMER_schedulestep(&schedule, 0), 333 * MS + 21845LL * MS / 65536);
}

TEST(TimerSchedule, LateStepsCatchUpOneMillisecondApart)
{
    TimerSchedule schedule = scheduleat(100, 1000);
    // 500 ms behind: the due time keeps its place in the schedule.
    int64_t now = 1500 * MS;
    EXPECT_EQ(TIMER_schedulestep(&schedule, now), now + MS);
    EXPECT_EQ(schedule.due, 1010);
}

TEST(TimerSchedule, MoreThanASecondBehindRestartsFromNow)
{
    TimerSchedule schedule = scheduleat(100, 1000);
    int64_t now = 3000 * MS + 400000;
    int64_t wake = TIMER_schedulestep(&schedule, now);
    EXPECT_EQ(schedule.due, 3001);
    EXPECT_EQ(wake, 3001 * MS);
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedaborts().clear();
        previous = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        TIMER_shutdown();
        DBG_setabort(previous);
    }
    DbgAbortHandler previous = nullptr;
};

TEST_F(TimerTest, RateZeroRunsAtOneHundred)
{
    EXPECT_EQ(TIMER_init(0), 100);
    EXPECT_EQ(TIMER_rate(), 100);
    EXPECT_GE(TIMER_wait(3), 0);
    EXPECT_GE(TIMER_ticks(), 3);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(TimerTest, RateAboveOneThousandCannotBeSupported)
{
    EXPECT_EQ(TIMER_init(1001), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "TIMER_init - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n");
    EXPECT_EQ(TIMER_rate(), 0);
}

TEST_F(TimerTest, RateAboveTenThousandIsReportedAndReplaced)
{
    EXPECT_EQ(TIMER_init(10001), 100);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "TIMER_init - BAD TIMER FREQUENCY SPECIFIED 10001\n");
    EXPECT_EQ(TIMER_rate(), 100);
}

// The first tick comes a whole period after the start: at 3 a second that
// is 333 ms, well past a start-up wait of 5 x rate ms.
TEST_F(TimerTest, SlowRatesStart)
{
    EXPECT_EQ(TIMER_init(3), 3);
    EXPECT_GE(TIMER_ticks(), 1);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(TimerTest, ShutdownEndsTheThreads)
{
    static std::atomic<int> calls;
    calls.store(0);
    TimerFn count = [] { calls.fetch_add(1); };
    TIMER_addtick(count);
    ASSERT_EQ(TIMER_init(100), 100);
    TIMER_wait(2);
    TIMER_shutdown();
    EXPECT_EQ(TIMER_rate(), 0);
    int32_t ticks = TIMER_ticks();
    int seen = calls.load();
    EXPECT_GE(seen, 2);
    THREAD_sleep(30);
    EXPECT_EQ(TIMER_ticks(), ticks);
    EXPECT_EQ(calls.load(), seen);
    TIMER_removetick(count);
}

TEST_F(TimerTest, TickCallbacksRunOnTheTickThread)
{
    static std::atomic<int> onmain;
    static std::atomic<int> calls;
    onmain.store(0);
    calls.store(0);
    TimerFn probe = [] {
        onmain.fetch_add(THREAD_ismain(THREAD_MAIN));
        calls.fetch_add(1);
    };
    TIMER_addtick(probe);
    ASSERT_EQ(TIMER_init(200), 200);
    while (calls.load() < 3)
        TIMER_wait(1);
    TIMER_removetick(probe);
    EXPECT_EQ(onmain.load(), 0);
}

// A callback that a tick pass is inside when the removal comes: the
// removal returns only once it has left, so what it reads may go then.
TEST_F(TimerTest, RemovalWaitsForACallbackInFlight)
{
    static std::atomic<int> inside, left;
    inside.store(0);
    left.store(0);
    TimerFn slow = [] {
        inside.store(1);
        THREAD_sleep(50);
        left.store(1);
    };
    TIMER_addtick(slow);
    std::thread ticker(TIMER_simulatetick);
    while (!inside.load())
        std::this_thread::yield();
    TIMER_removetick(slow);
    EXPECT_EQ(left.load(), 1);
    ticker.join();
}

// What a tick callback works on, freed by whoever removed the callback.
struct TickBox {
    std::atomic<int> alive{1};
    std::atomic<int> runs{0};
};
std::atomic<TickBox *> g_boxes[4];
std::atomic<int> g_deadseen{0};

template <int N> void boxtick()
{
    TickBox *box = g_boxes[N].load();
    if (!box)
        return;
    // Long enough for a removal to meet a run in progress.
    for (int spin = 0; spin < 2000; spin++)
        if (box->alive.load() != 1)
            g_deadseen.fetch_add(1);
    box->runs.fetch_add(1);
}

TEST_F(TimerTest, ARemovedCallbackIsNotRunningWhenTheRemovalReturns)
{
    // Four threads add and remove their callbacks while ticks run at 1000 a
    // second; each frees what its callback uses as soon as the removal
    // returns, so a run still in progress would touch freed memory.
    static const TimerFn ticks[4] = {boxtick<0>, boxtick<1>, boxtick<2>, boxtick<3>};
    g_deadseen.store(0);
    ASSERT_EQ(TIMER_init(1000), 1000);
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; n++) {
        threads.emplace_back([n, &runs] {
            for (int round = 0; round < 150; round++) {
                TickBox *box = new TickBox;
                g_boxes[n].store(box);
                TIMER_addtick(ticks[n]);
                THREAD_sleep(round % 3);
                TIMER_removetick(ticks[n]);
                g_boxes[n].store(nullptr);
                box->alive.store(0);
                runs.fetch_add(box->runs.load());
                delete box;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(g_deadseen.load(), 0);
    EXPECT_GT(runs.load(), 0);
}

TEST_F(TimerTest, ACallbackMayRemoveItselfWithoutWaitingForItself)
{
    static std::atomic<int> calls;
    calls.store(0);
    static TimerFn self = [] {
        calls.fetch_add(1);
        TIMER_removetick(self);
    };
    static TimerFn other = [] {};
    // On the tick thread, and in a simulated tick on this thread: neither
    // waits for the run it is in.
    TIMER_addtick(self);
    TIMER_simulatetick();
    TIMER_simulatetick();
    EXPECT_EQ(calls.load(), 1);
    TIMER_addtick(self);
    TIMER_addtick(other);
    ASSERT_EQ(TIMER_init(500), 500);
    for (int wait = 0; wait < 500 && calls.load() < 2; wait++)
        TIMER_wait(1);
    int32_t after = TIMER_ticks();
    TIMER_wait(3);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_GE(TIMER_ticks(), after + 3) << "the tick thread went on after the removal";
    TIMER_removetick(other);
}

std::vector<int> g_order;

TEST_F(TimerTest, TickSlotsKeepOneEntryPerFunctionAndEightAtMost)
{
    g_order.clear();
    static const TimerFn functions[9] = {
        [] { g_order.push_back(0); }, [] { g_order.push_back(1); }, [] { g_order.push_back(2); },
        [] { g_order.push_back(3); }, [] { g_order.push_back(4); }, [] { g_order.push_back(5); },
        [] { g_order.push_back(6); }, [] { g_order.push_back(7); }, [] { g_order.push_back(8); },
    };
    TIMER_addtick(functions[0]);
    TIMER_addtick(functions[0]);
    for (TimerFn function : functions)
        TIMER_addtick(function);
    TIMER_simulatetick();
    EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    TIMER_removetick(functions[3]);
    TIMER_addtick(functions[8]);
    g_order.clear();
    TIMER_simulatetick();
    EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2, 8, 4, 5, 6, 7}));
    for (TimerFn function : functions)
        TIMER_removetick(function);
    g_order.clear();
    TIMER_simulatetick();
    EXPECT_TRUE(g_order.empty());
}

// Each slot is looked at when the pass reaches it: what an earlier callback
// adds or removes counts in the same tick, an empty slot between runs nothing.
TEST_F(TimerTest, ASlotFilledOrEmptiedByAnEarlierCallbackCountsInTheSameTick)
{
    g_order.clear();
    static const TimerFn late = [] { g_order.push_back(9); };
    static const TimerFn gone = [] { g_order.push_back(8); };
    static const TimerFn first = [] {
        g_order.push_back(0);
        if (g_order.size() == 1) {
            TIMER_removetick(gone);
            TIMER_addtick(late);
        }
    };
    static const TimerFn spare = [] { g_order.push_back(1); };
    TIMER_addtick(first);
    TIMER_addtick(spare);
    TIMER_addtick(gone);
    TIMER_removetick(spare); // slot 1 empty again: the added callback takes it
    TIMER_simulatetick();
    EXPECT_EQ(g_order, (std::vector<int>{0, 9}));
    g_order.clear();
    TIMER_simulatetick();
    EXPECT_EQ(g_order, (std::vector<int>{0, 9}));
    TIMER_removetick(first);
    TIMER_removetick(late);
    g_order.clear();
    TIMER_simulatetick();
    EXPECT_TRUE(g_order.empty());
}

TEST_F(TimerTest, CountersMarksAndDeadlines)
{
    TIMER_reset();
    int32_t free = TIMER_freeticks();
    EXPECT_EQ(TIMER_elapsed(), 0);
    for (int i = 0; i < 3; i++)
        TIMER_simulatetick();
    EXPECT_EQ(TIMER_ticks(), 3);
    EXPECT_EQ(TIMER_freeticks(), free + 3);
    EXPECT_EQ(TIMER_elapsed(), 3);
    EXPECT_EQ(TIMER_elapsed(), 0);

    TIMER_setdeadline(2);
    EXPECT_EQ(TIMER_deadlinepassed(), 0);
    TIMER_simulatetick();
    EXPECT_EQ(TIMER_deadlinepassed(), 0);
    TIMER_simulatetick();
    EXPECT_EQ(TIMER_deadlinepassed(), 1);

    TIMER_reset();
    EXPECT_EQ(TIMER_ticks(), 0);
    EXPECT_EQ(TIMER_freeticks(), free + 5);
    EXPECT_EQ(TIMER_deadlinepassed(), 1);
    EXPECT_EQ(TIMER_waitdeadline(), 1);
}

int64_t threadcpuns()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

// Waiting 20 ticks (200 ms) sleeps between polls: a loop that spun would
// burn most of that time on this thread's clock.
TEST_F(TimerTest, WaitsSleepBetweenTicks)
{
    ASSERT_EQ(TIMER_init(100), 100);
    int64_t start = threadcpuns();
    TIMER_wait(20);
    POLL_forticks(10);
    EXPECT_LT(threadcpuns() - start, 30 * MS);
}

TEST_F(TimerTest, WaitZeroReturnsAtOnce)
{
    EXPECT_EQ(TIMER_wait(0), 0);
}

// A poll during the wait moves the counter three ticks on: the wait for one
// tick ends two ticks late.
TEST_F(TimerTest, WaitReportsHowLateItEnded)
{
    PollFn jump = [](int32_t, int32_t) -> int32_t {
        for (int i = 0; i < 3; i++)
            TIMER_simulatetick();
        return 0;
    };
    TIMER_simulatetick();
    POLL_add(jump, 0, 0);
    EXPECT_EQ(TIMER_wait(1), 2);
    POLL_remove(jump);
}

} // namespace
