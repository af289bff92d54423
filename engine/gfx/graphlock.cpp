// Display lock: owns the lock mark read by other threads and the driver's lock service.
#include "engine/gfx/graphlock.h"

#include <atomic>

namespace {

void noLockService(int)
{
}

struct GraphLock {
    GraphLockService service = noLockService;
    // Read by the window and sound threads while the main thread draws.
    std::atomic<int> locked{0};
};
GraphLock g_graphLock;

} // namespace

void GRAPH_setlockservice(GraphLockService service)
{
    g_graphLock.service = service ? service : noLockService;
}

void GRAPH_lockdisplay(int on)
{
    if (on) {
        g_graphLock.service(1);
        g_graphLock.locked.store(1);
    } else {
        g_graphLock.locked.store(0);
        g_graphLock.service(0);
    }
}

int GRAPH_islocked()
{
    return g_graphLock.locked.load();
}
