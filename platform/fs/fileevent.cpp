// Manual-reset events on a mutex and condition variable, with a count of
// signals so that waits need no reset; pages from the host's mapping service.
#include "platform/fs/fileevent.h"

#include "platform/vm/vm.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct FileEvent {
    std::mutex guard;
    std::condition_variable changed;
    bool signalled = false;
    uint32_t stamp = 0;
};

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
    uint32_t stamp = event->stamp;
    event->changed.wait(hold, [&] { return event->signalled || event->stamp != stamp; });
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
    std::lock_guard<std::mutex> hold(event->guard);
    return event->stamp;
}

int eventwaitsince(FileEvent *event, uint32_t stamp, int ms)
{
    std::unique_lock<std::mutex> hold(event->guard);
    auto moved = [&] { return event->stamp != stamp; };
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
