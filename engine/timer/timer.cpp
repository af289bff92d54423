// The tick timer: the schedule, the timer-source and tick threads, the
// counters and the waits on them.
#include "engine/timer/timer.h"

#include "engine/debug/abort.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer2.h"
#include "platform/thread/syswake.h"
#include "platform/clock/clock.h"
#include "platform/timer/systime.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

constexpr int TICKSLOTS = 8;
constexpr int64_t NS_PER_MS = 1000000;
// Longest single sleep of the source thread, so a stop is seen soon even at
// one tick a second.
constexpr int64_t SOURCE_SLICE_NS = 50 * NS_PER_MS;
// Longest sleep of a wait loop between two polls while no tick comes.
constexpr int WAIT_SLICE_MS = 10;

// One start of the timer: its two threads and what they share. A run ends
// with TIMER_shutdown; the tick thread frees its own run when the shutdown
// came from one of its callbacks (it cannot wait for itself).
struct TimerRun {
    ThreadRecord tickthread{};
    ThreadRecord sourcethread{};
    EventHandle tickevent = nullptr;
    TimerSchedule schedule{};
    std::atomic<bool> stop{false};
    bool selfstopped = false;
};

struct TimerState {
    std::atomic<int32_t> rate{0};
    std::atomic<int32_t> ticks{0};
    std::atomic<int32_t> freeticks{0};
    // Threads inside a wait on freeticks: a tick with none asleep makes no
    // wake call, which is a system call each tick of a headless match.
    std::atomic<int32_t> freewaiters{0};
    std::atomic<int32_t> hold{0};
    std::atomic<TimerFn> tickslots[TICKSLOTS] = {};
    // Runs of each slot's callback in progress, and what a removal that waits
    // for one to end sleeps on: removers waiting, and ends seen while they wait.
    std::atomic<int32_t> busy[TICKSLOTS] = {};
    std::atomic<int32_t> removers{0};
    std::atomic<int32_t> ends{0};
    std::atomic<int32_t> deadline{0};
    std::atomic<int32_t> mark{0};
    TimerRun *current = nullptr;
    bool atexitregistered = false;
};
TimerState g_timer;

// Set while this thread runs tick callbacks: a removal from inside one must
// not wait for the run it is part of.
thread_local bool t_inticks = false;

// A slot is marked busy before it is read, and a removal clears the slot
// before it looks at the mark (both in one total order), so either the run
// sees the slot empty or the removal sees the run and waits for it.
void runticks()
{
    g_timer.ticks.fetch_add(1);
    // The count goes up before the waiters are looked at, and a waiter is
    // counted before the kernel compares the count with the one it saw, so
    // either it is seen here or it finds the count changed and does not sleep.
    g_timer.freeticks.fetch_add(1);
    if (g_timer.freewaiters.load() > 0)
        SYS_wordwake(g_timer.freeticks);
    bool outer = !t_inticks;
    t_inticks = true;
    for (int i = 0; i < TICKSLOTS; i++) {
        // An empty slot is passed by unmarked: a callback added after this
        // look runs from the next tick, as one added after the pass would,
        // and no removal waits on a run that does not start. Most slots are
        // empty, and each mark is two locked steps a tick.
        if (!g_timer.tickslots[i].load())
            continue;
        g_timer.busy[i].fetch_add(1);
        if (TimerFn function = g_timer.tickslots[i].load())
            function();
        g_timer.busy[i].fetch_sub(1);
        if (g_timer.removers.load() > 0) {
            g_timer.ends.fetch_add(1);
            SYS_wordwake(g_timer.ends);
        }
    }
    if (outer)
        t_inticks = false;
}

// Waits until no run of slot i's callback is in progress.
void waitslot(int i)
{
    g_timer.removers.fetch_add(1);
    for (;;) {
        int32_t seen = g_timer.ends.load();
        if (g_timer.busy[i].load() == 0)
            break;
        SYS_wordwait(g_timer.ends, seen, WAIT_SLICE_MS);
    }
    g_timer.removers.fetch_sub(1);
}

void tickthread(void *argument)
{
    TimerRun *run = static_cast<TimerRun *>(argument);
    for (;;) {
        THREAD_eventwait(run->tickevent);
        if (run->stop.load())
            break;
        runticks();
    }
    if (run->selfstopped) {
        THREAD_eventclose(run->tickevent);
        delete run;
    }
}

// Sleeps to the wake time in slices; false when the run is stopping.
bool sleepto(TimerRun *run, int64_t wake)
{
    for (;;) {
        if (run->stop.load())
            return false;
        int64_t now = CLOCK_counter();
        if (now >= wake)
            return true;
        SYS_sleepuntil(std::min(wake, now + SOURCE_SLICE_NS));
    }
}

// Stands in for the system's multimedia timer: wakes at each ideal due time,
// signals the tick (unless held) and the secondary timer, and re-arms. The
// schedule starts now, so the first tick comes one period after the start.
void sourcethread(void *argument)
{
    TimerRun *run = static_cast<TimerRun *>(argument);
    int64_t now = CLOCK_counter();
    run->schedule.due = now / NS_PER_MS;
    int64_t wake = TIMER_schedulestep(&run->schedule, now);
    while (sleepto(run, wake)) {
        if (g_timer.hold.load() == 0)
            THREAD_eventset(run->tickevent);
        TIMER_wakesecondary();
        wake = TIMER_schedulestep(&run->schedule, CLOCK_counter());
    }
}

// Ends a run whose tick thread has started.
void endrun(TimerRun *run)
{
    THREAD_eventset(run->tickevent);
    if (THREAD_ismain(&run->tickthread)) {
        // Stopped from a tick callback: the tick thread ends after it and
        // frees the run itself.
        run->selfstopped = true;
        return;
    }
    THREAD_waitend(&run->tickthread, 0);
    THREAD_eventclose(run->tickevent);
    delete run;
}

// The start-up wait for the first tick: at least half a second and five
// periods, since the first tick comes one whole period after the start.
int firsttickwaitms(int rate)
{
    return std::max(500, (5000 + rate - 1) / rate);
}

void waitfree(int32_t seen, int ms)
{
    g_timer.freewaiters.fetch_add(1);
    SYS_wordwait(g_timer.freeticks, seen, ms);
    g_timer.freewaiters.fetch_sub(1);
}

bool waitfirsttick(int rate)
{
    int64_t deadline = CLOCK_counter() + (int64_t)firsttickwaitms(rate) * NS_PER_MS;
    for (;;) {
        int32_t seen = g_timer.freeticks.load();
        if (g_timer.ticks.load() != 0)
            return true;
        int64_t left = deadline - CLOCK_counter();
        if (left <= 0)
            return false;
        waitfree(seen, (int)std::min<int64_t>(left / NS_PER_MS + 1, WAIT_SLICE_MS));
    }
}

// Polls the system until the tick counter reaches target; returns how far
// past it the counter is. Between polls the loop sleeps until the next tick.
int32_t polluntil(int32_t target)
{
    for (;;) {
        int32_t seen = g_timer.freeticks.load();
        int32_t late = TIMER_since(g_timer.ticks.load(), target);
        if (late >= 0)
            return late;
        POLL_system(0);
        late = TIMER_since(g_timer.ticks.load(), target);
        if (late >= 0)
            return late;
        TIMER_nexttick(seen);
    }
}

} // namespace

int64_t TIMER_schedulestep(TimerSchedule *schedule, int64_t nowns)
{
    uint32_t sum = schedule->period + schedule->fraction;
    schedule->due += sum >> 16;
    schedule->fraction = sum & 0xFFFF;
    int64_t nowms = nowns / NS_PER_MS;
    if (schedule->due - nowms - 1 < -1000)
        schedule->due = nowms + 1;
    int64_t ideal = schedule->due * NS_PER_MS + (int64_t)schedule->fraction * NS_PER_MS / 65536;
    return ideal > nowns ? ideal : nowns + NS_PER_MS;
}

int TIMER_init(int rate)
{
    TIMER_shutdown();
    if (rate == 0)
        rate = 100;
    if (rate < 1 || rate > 10000) {
        DBG_fail(__FILE__, __LINE__, "TIMER_init - BAD TIMER FREQUENCY SPECIFIED %d\n", rate);
        rate = 100;
    }
    TimerRun *run = new TimerRun;
    run->schedule.period = 65536000u / (uint32_t)rate;
    g_timer.ticks.store(0);
    if (run->schedule.period < 65536) {
        delete run;
        DBG_fail(__FILE__, __LINE__, "TIMER_init - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n");
        return 0;
    }

    run->tickevent = THREAD_eventcreate();
    if (!run->tickevent || !THREAD_createarg(tickthread, run, 0, 2, 0, &run->tickthread)) {
        THREAD_eventclose(run->tickevent);
        delete run;
        DBG_fail(__FILE__, __LINE__, "TIMER_init - FAILED TO CREATE TIMER THREAD.\n");
        return 0;
    }

    if (!THREAD_createarg(sourcethread, run, 0, 3, 0, &run->sourcethread)) {
        run->stop.store(true);
        endrun(run);
        DBG_fail(__FILE__, __LINE__, "TIMER_init - FAILED TO INITIALIZE MULTIMEDIA TIMER.\n");
        return 0;
    }
    if (!g_timer.atexitregistered) {
        g_timer.atexitregistered = true;
        SYS_atexit(TIMER_shutdown);
    }
    g_timer.current = run;
    g_timer.rate.store(rate);

    if (!waitfirsttick(rate)) {
        TIMER_shutdown();
        if (g_timer.rate.load() == 0)
            DBG_fail(__FILE__, __LINE__, "TIMER_init - FAILED TO INITIALIZE WINDOWS MULTIMEDIA TIMER, TRY RE-RUNNING.\n");
    }
    return g_timer.rate.load();
}

void TIMER_shutdown()
{
    TimerRun *run = g_timer.current;
    g_timer.current = nullptr;
    g_timer.rate.store(0);
    if (run) {
        run->stop.store(true);
        THREAD_waitend(&run->sourcethread, 0);
        endrun(run);
    }
    g_timer.hold.store(0);
}

int TIMER_rate()
{
    return g_timer.rate.load();
}

int32_t TIMER_ticks()
{
    return g_timer.ticks.load();
}

int32_t TIMER_freeticks()
{
    return g_timer.freeticks.load();
}

int32_t TIMER_elapsed()
{
    int32_t now = g_timer.ticks.load();
    return TIMER_since(now, g_timer.mark.exchange(now));
}

void TIMER_reset()
{
    g_timer.ticks.store(0);
    g_timer.mark.store(0);
    g_timer.deadline.store(0);
}

void TIMER_setdeadline(int32_t n)
{
    g_timer.deadline.store(TIMER_after(g_timer.ticks.load(), n));
}

int TIMER_deadlinepassed()
{
    return TIMER_since(g_timer.ticks.load(), g_timer.deadline.load()) >= 0;
}

int TIMER_waitdeadline()
{
    polluntil(g_timer.deadline.load());
    return 1;
}

int32_t TIMER_wait(int32_t n)
{
    return polluntil(TIMER_after(g_timer.ticks.load(), n));
}

void TIMER_nexttick(int32_t seen)
{
    waitfree(seen, WAIT_SLICE_MS);
}

void TIMER_hold()
{
    g_timer.hold.fetch_add(1);
}

void TIMER_release()
{
    int32_t held = g_timer.hold.load();
    while (held > 0 && !g_timer.hold.compare_exchange_weak(held, held - 1)) {
    }
}

void TIMER_addtick(TimerFn function)
{
    if (!function)
        return;
    for (auto &slot : g_timer.tickslots)
        if (slot.load() == function)
            return;
    for (auto &slot : g_timer.tickslots) {
        TimerFn empty = nullptr;
        if (slot.compare_exchange_strong(empty, function))
            return;
    }
}

void TIMER_removetick(TimerFn function)
{
    for (int i = 0; i < TICKSLOTS; i++) {
        TimerFn present = function;
        if (g_timer.tickslots[i].compare_exchange_strong(present, nullptr) && !t_inticks)
            waitslot(i);
    }
}

void TIMER_simulatetick()
{
    runticks();
}
