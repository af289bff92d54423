// Manual-reset events on a mutex and condition variable, with a count of
// signals so that waits need no reset; pages from the host's mapping service.
#include "platform/fs/fileevent.h"

#include "platform/vm/vm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct FileEvent {
    std::mutex guard;
    std::condition_variable changed;
    bool signalled = false;
    std::atomic<uint32_t> stamp{0};
};

namespace {

// How long a wait looks at the stamp before it sleeps: most file operations
// end within a few microseconds, far sooner than a sleeping thread wakes.
constexpr int kSpins = 4000;

bool spinfor(FileEvent *event, uint32_t stamp)
{
    for (int i = 0; i < kSpins; i++) {
        if (event->stamp.load(std::memory_order_acquire) != stamp)
            return true;
        __builtin_ia32_pause();
    }
    return false;
}

} // namespace

FileEvent *eventcreatemanual()
{
    return new (std::nothrow) FileEvent;
}

void eventset(FileEvent *event)
{
    std::lock_guard<std::mutex> hold(event->guard);
    event->signalled = true;
    event->stamp++;
    event->changed.notify_all();
}

void eventreset(FileEvent *event)
{
    std::lock_guard<std::mutex> hold(event->guard);
    event->signalled = false;
}

void eventpulse(FileEvent *event)
{
    std::lock_guard<std::mutex> hold(event->guard);
    event->stamp++;
    event->changed.notify_all();
}

int eventwait(FileEvent *event)
{
    std::unique_lock<std::mutex> hold(event->guard);
    uint32_t stamp = event->stamp.load();
    event->changed.wait(hold, [&] { return event->signalled || event->stamp.load() != stamp; });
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
    if (spinfor(event, stamp))
        return 1;
    std::unique_lock<std::mutex> hold(event->guard);
    auto moved = [&] { return event->stamp.load() != stamp; };
    if (ms < 0) {
        event->changed.wait(hold, moved);
        return 1;
    }
    return event->changed.wait_for(hold, std::chrono::milliseconds(ms), moved) ? 1 : 0;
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
