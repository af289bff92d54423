/*
 * Checks the life of engine threads and the events they wait on: start, registration in a table of
 * slots, priority, waiting for the end, kill and forget. Most thread tests park a worker on an
 * event, inspect its ThreadRecord while it is known to be running, then signal the event and wait
 * for the end. That last wait matters because gates, records and argument structs live on the
 * test's stack and the worker still uses them. The event tests cover signal consumption, waits on
 * several events and tick time-outs.
 */
#include "engine/thread/thread.h"

#include "engine/timer/timer.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A worker that runs until told to finish.
struct Gate {
    EventHandle release = THREAD_eventcreate();
    std::atomic<int> ran{0};
    // The worker waits on this event, so a test must see its thread end before the gate goes out
    // of scope.
    ~Gate() { THREAD_eventclose(release); }
};

void gated(void *argument)
{
    Gate *gate = static_cast<Gate *>(argument);
    // Raised before the wait, so a test that sees 1 knows the entry function has been reached.
    gate->ran.fetch_add(1);
    THREAD_eventwait(gate->release);
}

// The starting values all differ from what the test accepts, so a field that look() never wrote
// makes the test fail.
struct Seen {
    ThreadRecord *record;
    int slot = -5;
    uint32_t serial = 0;
    int isthread = -1;
    int ismain = -1;
    int always = -1;
    int priority = -9;
};

void look(void *argument)
{
    Seen *seen = static_cast<Seen *>(argument);
    // Copied on the new thread itself, which shows that slot and serial were already in the record
    // when the entry ran.
    seen->slot = seen->record->slot;
    seen->serial = seen->record->serial;
    seen->isthread = THREAD_ismain(seen->record);
    seen->ismain = THREAD_ismain(THREAD_MAIN);
    seen->always = THREAD_ismain(THREAD_CALLER);
    seen->priority = THREAD_getpriority(THREAD_CALLER);
}

TEST(Thread, StartHandshakeRegistersBeforeTheEntryRuns)
{
    ThreadRecord record{};
    Seen seen{&record};
    ThreadHandle handle = THREAD_createarg(look, &seen, 0, 1, 77, &record);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(record.handle, handle);
    EXPECT_EQ(record.reserved, 0);
    EXPECT_EQ(THREAD_waitend(&record, 0), 1);
    EXPECT_EQ(seen.slot, record.slot);
    EXPECT_GE(seen.slot, 0);
    EXPECT_NE(seen.serial, 0u);
    EXPECT_EQ(seen.isthread, 1);
    EXPECT_EQ(seen.ismain, 0);
    EXPECT_EQ(seen.always, 1);
    EXPECT_EQ(seen.priority, 1);
    EXPECT_EQ(THREAD_ismain(THREAD_MAIN), 1);
    EXPECT_EQ(THREAD_ismain(&record), 0);
}

TEST(Thread, HasEndedAfterTheEntryReturnsThoughTheHandleStays)
{
    ThreadRecord record{};
    // The entry here takes no argument and the lambda captures nothing, so it can reach only
    // static storage; the store resets the count if the test is repeated.
    static std::atomic<int> runs;
    runs.store(0);
    ASSERT_NE(THREAD_create([] { runs.fetch_add(1); }, 0, 0, 0, &record), nullptr);
    EXPECT_EQ(THREAD_waitend(&record, 0), 1);
    EXPECT_EQ(THREAD_hasended(&record), 1);
    // A handle that is not null therefore says nothing about whether the thread still runs;
    // THREAD_hasended has to be asked.
    EXPECT_NE(record.handle, nullptr);
    EXPECT_EQ(runs.load(), 1);
    // Waiting again on an ended thread returns at once.
    EXPECT_EQ(THREAD_waitend(&record, 5), 1);
}

TEST(Thread, WaitEndWithTicksReportsARunningThread)
{
    Gate gate;
    ThreadRecord record{};
    ASSERT_NE(THREAD_createarg(gated, &gate, 0, 0, 0, &record), nullptr);
    EXPECT_EQ(THREAD_hasended(&record), 0);
    EXPECT_EQ(THREAD_waitend(&record, 1), 0);
    THREAD_eventset(gate.release);
    EXPECT_EQ(THREAD_waitend(&record, 0), 1);

    // A record that never started a thread also gives 0, so 0 from THREAD_waitend does not by
    // itself mean "still running".
    ThreadRecord none{};
    EXPECT_EQ(THREAD_waitend(&none, 0), 0);
}

TEST(Thread, PrioritiesAreRecordedOnTheEngineScale)
{
    struct Case {
        int set;
        // Values outside -3 to 3 read back as 0 and are not clamped to the nearest end: 7 gives 0,
        // not 3, and -4 gives 0, not -3.
        int got;
    } cases[] = {{3, 3}, {-3, -3}, {2, 2}, {-1, -1}, {7, 0}, {-4, 0}};
    for (const Case &c : cases) {
        Gate gate;
        ThreadRecord record{};
        ASSERT_NE(THREAD_createarg(gated, &gate, 0, c.set, 0, &record), nullptr);
        EXPECT_EQ(THREAD_getpriority(&record), c.got) << c.set;
        THREAD_setpriority(&record, 7);
        EXPECT_EQ(THREAD_getpriority(&record), 0);
        THREAD_eventset(gate.release);
        THREAD_waitend(&record, 0);
    }
}

// A thread that reads its own priority, then sets it, each when told.
struct Self {
    EventHandle ask = THREAD_eventcreate();
    EventHandle answered = THREAD_eventcreate();
    std::atomic<int> seen{-9};
    std::atomic<int> set{-9}; // what to set next (-9: nothing)
    std::atomic<bool> stop{false};
    ~Self()
    {
        THREAD_eventclose(ask);
        THREAD_eventclose(answered);
    }
};

void selfpriority(void *argument)
{
    Self *self = static_cast<Self *>(argument);
    for (;;) {
        THREAD_eventwait(self->ask);
        // Looked at only after a wake, so stopping takes both the flag and a signal on ask.
        if (self->stop.load())
            return;
        // The exchange takes the request and puts -9 back in one step, so each request is applied
        // once.
        if (int set = self->set.exchange(-9); set != -9)
            THREAD_setpriority(THREAD_CALLER, set);
        // Stored before answered is signalled, so the asker reads the value of this round and not
        // the previous one.
        self->seen.store(THREAD_getpriority(THREAD_CALLER));
        THREAD_eventset(self->answered);
    }
}

TEST(Thread, APrioritySetThroughTheRecordIsWhatTheThreadReadsForItself)
{
    Self self;
    ThreadRecord record{};
    ASSERT_NE(THREAD_createarg(selfpriority, &self, 0, 1, 0, &record), nullptr);
    auto ask = [&] {
        THREAD_eventset(self.ask);
        THREAD_eventwait(self.answered);
        return self.seen.load();
    };
    EXPECT_EQ(ask(), 1);
    THREAD_setpriority(&record, -2);
    EXPECT_EQ(ask(), -2) << "set by the record, read by the thread";
    self.set.store(2);
    EXPECT_EQ(ask(), 2);
    EXPECT_EQ(THREAD_getpriority(&record), 2) << "set by the thread, read through the record";
    // The flag goes first: with the signal first, the thread could wake, see false, answer and
    // wait again, and the final wait would never return.
    self.stop.store(true);
    THREAD_eventset(self.ask);
    EXPECT_EQ(THREAD_waitend(&record, 0), 1);
}

TEST(Thread, KillEndsTheCallingThread)
{
    static std::atomic<int> after;
    after.store(0);
    // Taken before the thread exists, as the baseline the count must come back to.
    int before = SYS_threadrecords();
    ThreadRecord record{};
    ASSERT_NE(THREAD_create(
                  [] {
                      THREAD_kill(THREAD_CALLER);
                      // Reached only if THREAD_kill returned to its caller.
                      after.store(1);
                  },
                  0, 0, 0, &record),
              nullptr);
    EXPECT_EQ(THREAD_waitend(&record, 0), 1);
    EXPECT_EQ(after.load(), 0);
    // Nothing is left for a reaper: the ended thread was let go of.
    for (int i = 0; i < 2000 && SYS_threadrecords() != before; i++)
        THREAD_sleep(1);
    EXPECT_EQ(SYS_threadrecords(), before);
}

TEST(Thread, KillEndsAnotherThreadAtItsWait)
{
    Gate gate;
    ThreadRecord record{};
    ASSERT_NE(THREAD_createarg(gated, &gate, 0, 0, 0, &record), nullptr);
    while (gate.ran.load() == 0)
        THREAD_sleep(1);
    // The kill drops the record's hold on the thread: keep one to watch it.
    ThreadHandle handle = record.handle;
    SYS_threadretain(handle);
    THREAD_kill(&record);
    EXPECT_EQ(THREAD_hasended(&record), 1);
    // The record already reports the end, but only this wait on the retained handle shows that the
    // thread is gone, which must be so before the gate closes its event.
    EXPECT_EQ(SYS_threadwait(handle, -1), 1);
    SYS_threadclose(handle);
}

TEST(Thread, ForgetIdFindsAnEntryBehindAFreeOne)
{
    Gate first, second, third;
    ThreadRecord a{}, b{}, c{};
    ASSERT_NE(THREAD_createarg(gated, &first, 0, 0, 0, &a), nullptr);
    ASSERT_NE(THREAD_createarg(gated, &third, 0, 0, 0, &b), nullptr);
    ASSERT_NE(THREAD_createarg(gated, &second, 0, 0, 0, &c), nullptr);
    // The test needs a freed entry in front of c's, so that the search for c's id has to go past
    // it.
    ASSERT_LT(a.slot, c.slot);
    // Let a and b end, which frees their entries ahead of c's.
    THREAD_eventset(first.release);
    THREAD_waitend(&a, 0);
    THREAD_eventset(third.release);
    THREAD_waitend(&b, 0);
    EXPECT_EQ(THREAD_hasended(&c), 0);
    ThreadHandle handle = c.handle;
    SYS_threadretain(handle);
    THREAD_forgetid(c.threadid);
    // Forgetting only drops the registration: c still waits on its gate but now counts as ended,
    // so its real end is awaited through the retained handle.
    EXPECT_EQ(THREAD_hasended(&c), 1);
    THREAD_eventset(second.release);
    EXPECT_EQ(SYS_threadwait(handle, -1), 1);
    SYS_threadclose(handle);
}

// With the table full a thread runs unregistered; it is still known to run
// until it has ended.
TEST(Thread, FullTableStillTracksARunningThread)
{
    // The timer has a tick thread of its own; stopping it first keeps it from taking one of the
    // two entries.
    TIMER_shutdown();
    THREAD_shutdown();
    THREAD_init(2);
    Gate gates[3];
    ThreadRecord records[3] = {};
    for (int i = 0; i < 3; i++)
        ASSERT_NE(THREAD_createarg(gated, &gates[i], 0, 0, 0, &records[i]), nullptr);
    EXPECT_GE(records[0].slot, 0);
    EXPECT_GE(records[1].slot, 0);
    // Slot -1 marks a thread that runs without a table entry, here the third with room for two.
    EXPECT_EQ(records[2].slot, -1);
    EXPECT_EQ(THREAD_hasended(&records[2]), 0);
    EXPECT_EQ(THREAD_waitend(&records[2], 1), 0);
    for (Gate &gate : gates)
        THREAD_eventset(gate.release);
    for (ThreadRecord &record : records)
        EXPECT_EQ(THREAD_waitend(&record, 0), 1);
    EXPECT_EQ(THREAD_hasended(&records[2]), 1);
    THREAD_forget(&records[2]);
    EXPECT_EQ(THREAD_hasended(&records[2]), 1);
    THREAD_shutdown();
    // Sets the table up again for the tests that follow.
    THREAD_init(0);
}

TEST(ThreadEvent, TestConsumesTheSignal)
{
    EventHandle event = THREAD_eventcreate();
    EXPECT_EQ(THREAD_eventtest(event), 0);
    THREAD_eventset(event);
    EXPECT_EQ(THREAD_eventtest(event), 1);
    EXPECT_EQ(THREAD_eventtest(event), 0);
    THREAD_eventclose(event);
    EXPECT_EQ(THREAD_eventtest(nullptr), 0);
}

TEST(ThreadEvent, WaitAnyReturnsTheSignalledOne)
{
    EventHandle events[3] = {THREAD_eventcreate(), THREAD_eventcreate(), THREAD_eventcreate()};
    EXPECT_EQ(THREAD_eventwaitmany(3, events, 0), nullptr);
    THREAD_eventset(events[2]);
    EXPECT_EQ(THREAD_eventwaitany(3, events), events[2]);
    // The wait before consumed the signal of events[2], so this one runs out after a tick.
    EXPECT_EQ(THREAD_eventwaitmany(3, events, 1), nullptr);

    // A signal from another thread wakes a wait that has no time-out.
    struct Setter {
        EventHandle event;
    } setter{events[1]};
    ThreadRecord record{};
    THREAD_createarg(
        [](void *argument) {
            // The pause lets the main thread reach its wait first; if it does not, the signal
            // stays pending and the result is the same.
            THREAD_sleep(5);
            THREAD_eventset(static_cast<Setter *>(argument)->event);
        },
        &setter, 0, 0, 0, &record);
    EXPECT_EQ(THREAD_eventwaitany(3, events), events[1]);
    THREAD_waitend(&record, 0);

    EXPECT_EQ(THREAD_eventwaitmany(0, events, 0), nullptr);
    // The array holds three handles, so a count of 65 has to be turned down before the handles are
    // read.
    EXPECT_EQ(THREAD_eventwaitmany(65, events, 0), nullptr);
    for (EventHandle event : events)
        THREAD_eventclose(event);
}

// With the timer stopped the rate is 0: waits in ticks count at the default
// 100 a second instead of dividing by it.
TEST(ThreadEvent, WaitTicksBeforeTheTimerStarts)
{
    TIMER_shutdown();
    ASSERT_EQ(TIMER_rate(), 0);
    EventHandle event = THREAD_eventcreate();
    int64_t start = CLOCK_counter();
    EXPECT_EQ(THREAD_eventwaitticks(event, 2), 0);
    // Two ticks at 100 a second are 20 ms, or 20000000 ns; the bound allows 1 ms less. The sleep
    // of three ticks below is checked against 29 ms in the same way.
    EXPECT_GE(CLOCK_counter() - start, 19000000);
    THREAD_eventset(event);
    EXPECT_EQ(THREAD_eventwaitticks(event, 2), 1);
    THREAD_eventclose(event);

    start = CLOCK_counter();
    THREAD_sleepticks(3);
    EXPECT_GE(CLOCK_counter() - start, 29000000);
}

TEST(Thread, LastErrorIsErrno)
{
    THREAD_setlasterror(42);
    // errno is kept per thread, so it is read on the thread that set it.
    EXPECT_EQ(errno, 42);
}

} // namespace
