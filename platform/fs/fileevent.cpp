// Manual-reset events on a mutex and condition variable, with a count of
// signals so that waits need no reset; pages from the host's mapping service.
#include "platform/fs/fileevent.h"

#include "platform/thread/sysspin.h"
#include "platform/vm/vm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct FileEvent {
    std::mutex guard;
    std::condition_variable changed;
    std::atomic<bool> signalled{false};
    std::atomic<uint32_t> stamp{0};
    // Threads in a blocking wait; a set with none skips the mutex and the
    // wake, which is the common case of a device's event after each operation.
    std::atomic<int32_t> sleepers{0};
    SysSpin spin;
};

namespace {

// After a change of the stamp: wakes the sleepers, if any. The stamp is
// changed before the look at the count and the count before a sleeper's look
// at the stamp (both sequentially consistent), so either the waker sees the
// sleeper or the sleeper sees the new stamp. The mutex is only passed through,
// so that a sleeper between its look and its sleep is not missed, and the wake
// comes after it: a woken thread that preempts the waker finds it free.
void wakesleepers(FileEvent *event)
{
    if (event->sleepers.load() == 0)
        return;
    { std::lock_guard<std::mutex> hold(event->guard); }
    event->changed.notify_all();
}

// Sleeps until moved() holds, for at most ms milliseconds (ms < 0: no
// time-out); whether it holds.
template <typename Moved> bool sleepuntil(FileEvent *event, int ms, Moved moved)
{
    std::unique_lock<std::mutex> hold(event->guard);
    event->sleepers.fetch_add(1);
    bool done = true;
    if (ms < 0)
        event->changed.wait(hold, moved);
    else
        done = event->changed.wait_for(hold, std::chrono::milliseconds(ms), moved);
    event->sleepers.fetch_sub(1);
    return done;
}

} // namespace

FileEvent *eventcreatemanual()
{
    return new (std::nothrow) FileEvent;
}

void eventset(FileEvent *event)
{
    event->signalled.store(true);
    event->stamp.fetch_add(1);
    wakesleepers(event);
}

void eventreset(FileEvent *event)
{
    event->signalled.store(false);
}

void eventpulse(FileEvent *event)
{
    event->stamp.fetch_add(1);
    wakesleepers(event);
}

int eventwait(FileEvent *event)
{
    uint32_t stamp = event->stamp.load();
    sleepuntil(event, -1, [&] { return event->signalled.load() || event->stamp.load() != stamp; });
    return 1;
}

void eventclose(FileEvent *event)
{
    if (!event)
        return;
    eventset(event);
    delete event;
}

uint32_t eventstamp(FileEvent *event)
{
    return event->stamp.load(std::memory_order_acquire);
}

int eventwaitsince(FileEvent *event, uint32_t stamp, int ms)
{
    auto moved = [&] { return event->stamp.load() != stamp; };
    // Most file operations end within microseconds, sooner than a sleeping
    // thread wakes: look a moment first where the device thread can run.
    int64_t start;
    if (SYS_spinfor(&event->spin, &start, moved))
        return 1;
    bool ended = sleepuntil(event, ms, moved);
    SYS_spinwaited(&event->spin, start, ended);
    return ended ? 1 : 0;
}

void *pagealloc(size_t *size)
{
    *size = SYS_roundtopages(*size);
    return SYS_mapmemory(*size);
}

void pagefree(void *pages, size_t size)
{
    if (pages)
        SYS_unmapmemory(pages, size);
}
