#include "engine/timer/timer2.h"

#include "engine/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<int> g_a{0};
std::atomic<int> g_b{0};

void countA()
{
    g_a.fetch_add(1);
}

void countB()
{
    g_b.fetch_add(1);
}

// Real ticks wake the secondary timer; these waits have generous bounds and
// check only that its thread runs.
template <typename Done> bool waitfor(Done done)
{
    for (int i = 0; i < 2000 && !done(); i++)
        THREAD_sleep(1);
    return done();
}

class SecondaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_a.store(0);
        g_b.store(0);
        ASSERT_EQ(TIMER_init(100), 100);
    }
    void TearDown() override
    {
        TIMER_removecallback(countA);
        TIMER_removecallback(countB);
        TIMER_shutdown();
    }
};

TEST_F(SecondaryTest, RemovingTheLastCallbackStopsTheThread)
{
    TIMER_addcallback(countA);
    EXPECT_EQ(TIMER_secondaryrunning(), 1);
    EXPECT_TRUE(waitfor([] { return g_a.load() >= 2; }));
    TIMER_removecallback(countA);
    EXPECT_EQ(TIMER_secondaryrunning(), 0);
    int seen = g_a.load();
    THREAD_sleep(30);
    EXPECT_EQ(g_a.load(), seen);
}

TEST_F(SecondaryTest, AddingTwiceKeepsOneSlot)
{
    TIMER_addcallback(countA);
    TIMER_addcallback(countA);
    TIMER_addcallback(countB);
    TIMER_removecallback(countA);
    // A second slot of countA would still run.
    int seen = g_a.load();
    EXPECT_TRUE(waitfor([] { return g_b.load() >= 3; }));
    EXPECT_EQ(g_a.load(), seen);
    EXPECT_EQ(TIMER_secondaryrunning(), 1);
}

std::atomic<int> g_slow{0};

void slow()
{
    g_slow.fetch_add(1);
    THREAD_sleep(20);
}

// The stop waits for the thread while the thread may be inside its
// callbacks: it must not hold the lock the thread needs.
TEST_F(SecondaryTest, StopWhileACallbackRunsDoesNotDeadlock)
{
    g_slow.store(0);
    TIMER_addcallback(slow);
    EXPECT_TRUE(waitfor([] { return g_slow.load() >= 1; }));
    TIMER_removecallback(slow);
    EXPECT_EQ(TIMER_secondaryrunning(), 0);
}

std::atomic<int> g_selfruns{0};

void selfremove()
{
    g_selfruns.fetch_add(1);
    TIMER_removecallback(selfremove);
}

TEST_F(SecondaryTest, StopFromItsOwnCallbackEndsTheThread)
{
    g_selfruns.store(0);
    TIMER_addcallback(selfremove);
    EXPECT_TRUE(waitfor([] { return TIMER_secondaryrunning() == 0; }));
    EXPECT_EQ(g_selfruns.load(), 1);
    // It starts again on the next callback.
    TIMER_addcallback(countA);
    EXPECT_TRUE(waitfor([] { return g_a.load() >= 1; }));
}

std::atomic<int> g_handoffs{0};

// Removing itself and adding another from inside a callback hands the work
// to a fresh thread.
void handoff()
{
    g_handoffs.fetch_add(1);
    TIMER_removecallback(handoff);
    TIMER_addcallback(countB);
}

TEST_F(SecondaryTest, CallbackMayRestartTheTimer)
{
    g_handoffs.store(0);
    TIMER_addcallback(handoff);
    EXPECT_TRUE(waitfor([] { return g_b.load() >= 2; }));
    EXPECT_EQ(g_handoffs.load(), 1);
    EXPECT_TRUE(waitfor([] { return TIMER_secondaryrunning() == 1; }));
}

} // namespace
