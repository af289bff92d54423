// The secondary timer: its callback slots, its lock and its thread. Each
// start is a run of its own, so a stop never waits while holding the lock
// the thread needs, and a stop from the thread's own callback leaves the
// thread to end (and free its run) once the callbacks are done.
#include "engine/timer/timer2.h"

#include "engine/debug/abort.h"
#include "engine/sys/sys.h"
#include "engine/thread/lock.h"
#include "engine/thread/thread.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int SLOTS = 8;

struct SecondaryRun {
    ThreadRecord record{};
    EventHandle event = nullptr;
    std::atomic<bool> stop{false};
    // Set and read only by the run's own thread (a stop from its callback).
    bool selfstopped = false;
};

struct SecondaryState {
    std::once_flag made;
    // Guards the slots and the current run; made once and kept, so no one
    // can be left holding or waiting on a deleted lock. Atomic, as threads
    // that never added a callback (a remove, the exit list) look at it too.
    std::atomic<LockHandle> lock{nullptr};
    // Guards only the current run's event against the timer source's wake;
    // nothing else is taken while it is held.
    std::atomic<LockHandle> wakelock{nullptr};
    TimerFn slots[SLOTS] = {};
    SecondaryRun *current = nullptr;
    std::atomic<int> liveruns{0};
};
SecondaryState g_secondary;

void secondarythread(void *argument)
{
    SecondaryRun *run = static_cast<SecondaryRun *>(argument);
    LockHandle lock = g_secondary.lock.load();
    for (;;) {
        THREAD_eventwait(run->event);
        if (run->stop.load())
            break;
        LockHold hold(lock);
        for (int i = 0; i < SLOTS && g_secondary.slots[i] && !run->stop.load(); i++)
            g_secondary.slots[i]();
    }
    if (run->selfstopped) {
        THREAD_eventclose(run->event);
        delete run;
    }
    g_secondary.liveruns.fetch_sub(1);
}

// Takes the current run out of service; the caller holds the lock. Returns
// the run to wait for, or null when there is none or the caller is its
// thread (which then frees it itself).
SecondaryRun *detach()
{
    SecondaryRun *run = g_secondary.current;
    if (!run)
        return nullptr;
    LockHandle wakelock = g_secondary.wakelock.load();
    LOCK_enter(wakelock);
    g_secondary.current = nullptr;
    LOCK_leave(wakelock);
    run->stop.store(true);
    THREAD_eventset(run->event);
    if (THREAD_ismain(&run->record)) {
        run->selfstopped = true;
        return nullptr;
    }
    return run;
}

// Waits for a detached run's thread and frees the run; the caller does not
// hold the lock.
void finish(SecondaryRun *run)
{
    if (!run)
        return;
    THREAD_waitend(&run->record, 0);
    THREAD_eventclose(run->event);
    delete run;
}

void stopsecondary()
{
    LockHandle lock = g_secondary.lock.load();
    if (!lock)
        return;
    LOCK_enter(lock);
    SecondaryRun *run = detach();
    LOCK_leave(lock);
    finish(run);
}

void makelocks()
{
    g_secondary.wakelock.store(LOCK_create());
    g_secondary.lock.store(LOCK_create());
    SYS_atexit(stopsecondary);
}

// Starts a run; the caller holds the lock.
bool wininittimer()
{
    SecondaryRun *run = new SecondaryRun;
    run->event = THREAD_eventcreate();
    g_secondary.liveruns.fetch_add(1);
    if (!run->event || !THREAD_createarg(secondarythread, run, 0, 1, 0, &run->record)) {
        g_secondary.liveruns.fetch_sub(1);
        THREAD_eventclose(run->event);
        delete run;
        DBG_fail(__FILE__, __LINE__, "wininittimer - FAILED TO CREATE SECONDARY TIMER`S THREAD.\n");
        return false;
    }
    LockHandle wakelock = g_secondary.wakelock.load();
    LOCK_enter(wakelock);
    g_secondary.current = run;
    LOCK_leave(wakelock);
    return true;
}

} // namespace

void TIMER_addcallback(TimerFn function)
{
    std::call_once(g_secondary.made, makelocks);
    LockHandle lock = g_secondary.lock.load();
    if (!function || !lock || !g_secondary.wakelock.load())
        return;
    LockHold hold(lock);
    if (g_secondary.current || wininittimer()) {
        int free = -1;
        bool present = false;
        for (int i = 0; i < SLOTS; i++) {
            present = present || g_secondary.slots[i] == function;
            if (free < 0 && !g_secondary.slots[i])
                free = i;
        }
        if (!present && free >= 0)
            g_secondary.slots[free] = function;
    }
}

void TIMER_removecallback(TimerFn function)
{
    LockHandle lock = g_secondary.lock.load();
    if (!lock || !function)
        return;
    LOCK_enter(lock);
    for (int i = 0; i < SLOTS; i++) {
        if (g_secondary.slots[i] == function) {
            for (int j = i; j + 1 < SLOTS; j++)
                g_secondary.slots[j] = g_secondary.slots[j + 1];
            g_secondary.slots[SLOTS - 1] = nullptr;
            break;
        }
    }
    SecondaryRun *run = g_secondary.slots[0] ? nullptr : detach();
    LOCK_leave(lock);
    finish(run);
}

void TIMER_wakesecondary()
{
    LockHandle wakelock = g_secondary.wakelock.load();
    if (!wakelock)
        return;
    LOCK_enter(wakelock);
    if (g_secondary.current)
        THREAD_eventset(g_secondary.current->event);
    LOCK_leave(wakelock);
}

int TIMER_secondaryrunning()
{
    return g_secondary.liveruns.load();
}
