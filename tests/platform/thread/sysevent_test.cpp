/*
 * Exercises events, threads and the wait on a word. A wait gives the index of the event that ended
 * it, or -1 on timeout, and uses up that signal. Threads start parked and run only after a resume;
 * closing a handle is separate from the thread ending, so the tests try both orders.
 */
#include "platform/thread/sysevent.h"

#include "platform/thread/syswake.h"
#include "platform/thread/systhread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace {

TEST(SysEvent, WaitAnyTakesTheFirstSignalledInArrayOrder)
{
    SysEvent *events[3] = {SYS_eventcreate(), SYS_eventcreate(), SYS_eventcreate()};
    // Signalled in reverse, so the first answer of 1 shows that array position decides and not the
    // order of setting.
    SYS_eventset(events[2]);
    SYS_eventset(events[1]);
    EXPECT_EQ(SYS_eventwaitany(events, 3, 0), 1);
    EXPECT_EQ(SYS_eventwaitany(events, 3, 0), 2);
    EXPECT_EQ(SYS_eventwaitany(events, 3, 0), -1);
    EXPECT_EQ(SYS_eventwaitany(events, 3, 1), -1);
    // The null entry is passed over, and events[0] was never set, so the wait still gives -1.
    SysEvent *withnull[2] = {events[0], nullptr};
    EXPECT_EQ(SYS_eventwaitany(withnull, 2, 0), -1);
    for (SysEvent *event : events)
        SYS_eventclose(event);
}

struct Pair {
    SysEvent *go;
    SysEvent *back;
};

TEST(SysEvent, SignalWakesAWaiterOnAnotherThread)
{
    Pair pair = {SYS_eventcreate(), SYS_eventcreate()};
    SysThread *thread = SYS_threadcreate(
        [](void *argument) {
            Pair *p = static_cast<Pair *>(argument);
            if (SYS_eventwaitany(&p->go, 1, -1) == 0)
                SYS_eventset(p->back);
        },
        &pair, 0);
    ASSERT_NE(thread, nullptr);
    SYS_threadresume(thread);
    // This may come before the thread has begun to wait; the signal stays set until a wait takes
    // it, so it isn't lost.
    SYS_eventset(pair.go);
    EXPECT_EQ(SYS_eventwaitany(&pair.back, 1, -1), 0);
    // The thread uses pair, which lives on this stack, so it must have ended before the events are
    // closed and the test returns.
    EXPECT_EQ(SYS_threadwait(thread, -1), 1);
    SYS_threadclose(thread);
    SYS_eventclose(pair.go);
    SYS_eventclose(pair.back);
}

TEST(SysThread, ParkedUntilResumedAndJoinedWhenClosed)
{
    // Static, so the lambdas can reach it without a capture.
    static std::atomic<int> ran;
    ran.store(0);
    SysThread *thread = SYS_threadcreate([](void *) { ran.store(1); }, nullptr, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(SYS_threadid(thread), 0);
    EXPECT_EQ(SYS_threadwait(thread, 5), 0);
    EXPECT_EQ(ran.load(), 0);
    SYS_threadresume(thread);
    EXPECT_EQ(SYS_threadwait(thread, -1), 1);
    EXPECT_EQ(ran.load(), 1);
    SYS_threadclose(thread);
    EXPECT_EQ(SYS_threadreap(), 0);
}

// Waits up to two seconds for the registry to hold the given count.
bool recordsreach(int count)
{
    for (int i = 0; i < 2000 && SYS_threadrecords() != count; i++)
        usleep(1000);
    return SYS_threadrecords() == count;
}

TEST(SysThread, AThreadThatEndsAfterItsLastHolderLetGoLeavesNothingBehind)
{
    int before = SYS_threadrecords();
    SysThread *thread = SYS_threadcreate([](void *) { usleep(2000); }, nullptr, 0);
    ASSERT_NE(thread, nullptr);
    // Let go while still parked: the record has to last through the resume below and until the
    // body ends.
    SYS_threadclose(thread);
    SYS_threadresume(thread);
    EXPECT_TRUE(recordsreach(before));
    // Ended early, the same.
    thread = SYS_threadcreate([](void *) { SYS_threadexit(); }, nullptr, 0);
    ASSERT_NE(thread, nullptr);
    SYS_threadclose(thread);
    SYS_threadresume(thread);
    EXPECT_TRUE(recordsreach(before));
}

TEST(SysThread, MainThreadIsTheProcessId)
{
    EXPECT_EQ(SYS_threadself(), SYS_threadmainid());
}

TEST(SysWake, WaitReturnsWhenTheWordHasMoved)
{
    std::atomic<int32_t> word{5};
    SYS_wordwait(word, 4, 1000); // already moved: at once
    SYS_wordwait(word, 5, 1);    // times out
    EXPECT_EQ(word.load(), 5);
}

} // namespace
