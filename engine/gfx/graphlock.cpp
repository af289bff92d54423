// The graphics lock: its replaceable slot, the engine lock behind it and the
// lock mark read by other threads.
#include "engine/gfx/graphlock.h"

#include "engine/sys/sys.h"
#include "engine/thread/lock.h"

#include <atomic>

namespace {

void noLockService(int)
{
}

struct GraphLock {
    std::atomic<GraphLockService> service{noLockService};
    std::atomic<LockHandle> lock{nullptr};
    bool exitregistered = false;
    // Read by the window and sound threads while the main thread draws.
    std::atomic<int> locked{0};
};
GraphLock g_graphLock;

} // namespace

void GRAPH_setlockservice(GraphLockService service)
{
    g_graphLock.service.store(service ? service : noLockService);
}

void GFX_lock(int on)
{
    g_graphLock.service.load()(on);
}

void GFX_lockinit()
{
    if (g_graphLock.lock.load())
        return;
    LockHandle lock = LOCK_create();
    if (!lock)
        return;
    g_graphLock.lock.store(lock);
    g_graphLock.service.store(GFX_locksection);
    if (!g_graphLock.exitregistered) {
        g_graphLock.exitregistered = true;
        SYS_atexit(GFX_lockexit);
    }
}

void GFX_locksection(int on)
{
    LockHandle lock = g_graphLock.lock.load();
    if (!lock)
        return;
    if (on)
        LOCK_enter(lock);
    else
        LOCK_leave(lock);
}

void GFX_lockexit()
{
    g_graphLock.service.store(noLockService);
    LOCK_delete(g_graphLock.lock.exchange(nullptr));
}

int GFX_haslock()
{
    return g_graphLock.lock.load() ? 1 : 0;
}

void GRAPH_lockdisplay(int on)
{
    if (on) {
        GFX_lock(1);
        g_graphLock.locked.store(1);
    } else {
        g_graphLock.locked.store(0);
        GFX_lock(0);
    }
}

int GRAPH_islocked()
{
    return g_graphLock.locked.load();
}
