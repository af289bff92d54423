// Host events on one mutex for every event's state and one condition variable
// per waiting thread, so a signal wakes only the threads that wait for it.
#include "platform/thread/sysevent.h"

#include "platform/thread/syslock.h"

#include <cerrno>
#include <new>

namespace {

struct Waiter {
    pthread_cond_t cond;
};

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

class CondHold {
public:
    explicit CondHold(pthread_cond_t *cond) : m_cond(cond) { SYS_condinit(cond); }
    ~CondHold() { pthread_cond_destroy(m_cond); }
    CondHold(const CondHold &) = delete;
    CondHold &operator=(const CondHold &) = delete;

private:
    pthread_cond_t *m_cond;
};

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
    SysMutexHold hold(&g_events);
    event->signalled = true;
    for (WaitLink *link = event->waiters; link; link = link->next)
        pthread_cond_signal(&link->waiter->cond);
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

    Waiter waiter;
    CondHold cond(&waiter.cond);
    WaitLink links[SYS_EVENT_MAXWAIT];
    WaitRegistration registration(events, links, count, &waiter);
    for (;;) {
        int r = ms < 0 ? pthread_cond_wait(&waiter.cond, &g_events)
                       : pthread_cond_timedwait(&waiter.cond, &g_events, &deadline);
        found = takesignalled(events, count);
        if (found >= 0 || r == ETIMEDOUT)
            return found;
    }
}
