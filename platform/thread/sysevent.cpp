// Host events on one mutex for every event's state and one condition variable
// per waiting thread, so a signal wakes only the threads that wait for it.
// The wake is given after the mutex is left: a woken thread that preempts its
// waker (one processor, or a waker of lower priority) then finds the mutex
// free instead of blocking on it at once and switching straight back.
#include "platform/thread/sysevent.h"

#include "platform/thread/syslock.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <sched.h>

namespace {

// Each thread's own condition variable, kept for the thread's life: a
// signal given after the mutex may reach it when its wait is already over,
// which does nothing. Only the thread's end waits for signals still owed.
struct Waiter {
    pthread_cond_t cond;
    // Signals taken under the mutex and not yet given after it.
    std::atomic<int> owed{0};
    Waiter() { SYS_condinit(&cond); }
    ~Waiter()
    {
        while (owed.load(std::memory_order_acquire) > 0)
            sched_yield();
        pthread_cond_destroy(&cond);
    }
};
thread_local Waiter t_waiter;

// A waiter's entry in one event's list; lives on the waiter's stack.
struct WaitLink {
    Waiter *waiter;
    WaitLink *next;
};

pthread_mutex_t g_events = PTHREAD_MUTEX_INITIALIZER;

} // namespace

struct SysEvent {
    bool signalled = false;
    WaitLink *waiters = nullptr;
};

namespace {

// Registers a waiter on its events for the length of a wait and takes it
// off again however the wait ends (cancellation included).
class WaitRegistration {
public:
    WaitRegistration(SysEvent *const *events, WaitLink *links, int count, Waiter *waiter)
        : m_events(events), m_links(links), m_count(count)
    {
        for (int i = 0; i < count; i++) {
            links[i] = {waiter, events[i]->waiters};
            events[i]->waiters = &links[i];
        }
    }
    ~WaitRegistration()
    {
        for (int i = 0; i < m_count; i++) {
            WaitLink **at = &m_events[i]->waiters;
            while (*at && *at != &m_links[i])
                at = &(*at)->next;
            if (*at)
                *at = m_links[i].next;
        }
    }
    WaitRegistration(const WaitRegistration &) = delete;
    WaitRegistration &operator=(const WaitRegistration &) = delete;

private:
    SysEvent *const *m_events;
    WaitLink *m_links;
    int m_count;
};

int takesignalled(SysEvent *const *events, int count)
{
    for (int i = 0; i < count; i++) {
        if (events[i]->signalled) {
            events[i]->signalled = false;
            return i;
        }
    }
    return -1;
}

} // namespace

SysEvent *SYS_eventcreate()
{
    return new (std::nothrow) SysEvent;
}

void SYS_eventclose(SysEvent *event)
{
    delete event;
}

void SYS_eventset(SysEvent *event)
{
    constexpr int kAfter = 8; // waiters woken after the mutex is left
    Waiter *after[kAfter];
    int n = 0;
    {
        SysMutexHold hold(&g_events);
        event->signalled = true;
        for (WaitLink *link = event->waiters; link; link = link->next) {
            if (n < kAfter) {
                link->waiter->owed.fetch_add(1, std::memory_order_relaxed);
                after[n++] = link->waiter;
            } else {
                pthread_cond_signal(&link->waiter->cond);
            }
        }
    }
    for (int i = 0; i < n; i++) {
        pthread_cond_signal(&after[i]->cond);
        after[i]->owed.fetch_sub(1, std::memory_order_release);
    }
}

int SYS_eventwaitany(SysEvent *const *events, int count, int ms)
{
    if (!events || count < 1 || count > SYS_EVENT_MAXWAIT)
        return -1;
    for (int i = 0; i < count; i++)
        if (!events[i])
            return -1;

    timespec deadline = SYS_deadline(ms < 0 ? 0 : ms);
    SysMutexHold hold(&g_events);
    int found = takesignalled(events, count);
    if (found >= 0 || ms == 0)
        return found;

    Waiter *waiter = &t_waiter;
    WaitLink links[SYS_EVENT_MAXWAIT];
    WaitRegistration registration(events, links, count, waiter);
    for (;;) {
        int r = ms < 0 ? pthread_cond_wait(&waiter->cond, &g_events)
                       : pthread_cond_timedwait(&waiter->cond, &g_events, &deadline);
        found = takesignalled(events, count);
        if (found >= 0 || r == ETIMEDOUT)
            return found;
    }
}
