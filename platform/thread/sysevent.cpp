// Host events on one mutex for every event's state and one condition variable
// per waiting thread, so a signal wakes only the threads that wait for it.
// The wake is given after the mutex is left: a woken thread that preempts its
// waker (one processor, or a waker of lower priority) then finds the mutex
// free instead of blocking on it at once and switching straight back.
#include "platform/thread/sysevent.h"

#include "platform/thread/syslock.h"

#include <cerrno>
#include <new>

namespace {

// Each thread's own condition variable. A signal given after the mutex may
// reach it when its wait is already over, which does nothing, or after its
// thread has ended: so the records are never freed, and a thread's end puts
// its record back for the next thread to take.
struct Waiter {
    pthread_cond_t cond;
    Waiter *nextfree;
};

// A waiter's entry in one event's list; lives on the waiter's stack.
struct WaitLink {
    Waiter *waiter;
    WaitLink *next;
};

pthread_mutex_t g_events = PTHREAD_MUTEX_INITIALIZER;
Waiter *g_freewaiters = nullptr; // under g_events

struct WaiterHold {
    Waiter *waiter = nullptr;
    ~WaiterHold()
    {
        if (!waiter)
            return;
        SysMutexHold hold(&g_events);
        waiter->nextfree = g_freewaiters;
        g_freewaiters = waiter;
    }
};
thread_local WaiterHold t_waiter;

// The calling thread's record, taken on its first wait; the caller holds
// g_events. Null when out of memory.
Waiter *ownwaiter()
{
    if (t_waiter.waiter)
        return t_waiter.waiter;
    Waiter *waiter = g_freewaiters;
    if (waiter) {
        g_freewaiters = waiter->nextfree;
    } else {
        waiter = new (std::nothrow) Waiter;
        if (!waiter)
            return nullptr;
        SYS_condinit(&waiter->cond);
    }
    t_waiter.waiter = waiter;
    return waiter;
}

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
            if (n < kAfter)
                after[n++] = link->waiter;
            else
                pthread_cond_signal(&link->waiter->cond);
        }
    }
    for (int i = 0; i < n; i++)
        pthread_cond_signal(&after[i]->cond);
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

    Waiter *waiter = ownwaiter();
    if (!waiter)
        return -1;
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
