// The posted-message queue: a fixed ring under its own lock.
#include "engine/win/msgqueue.h"

#include "engine/win/lazylock.h"

namespace {

struct MsgQueue {
    LazyLock lock;
    QueuedMessage slots[GRAPH_QUEUESIZE] = {};
    int read = 0;
    int count = 0;
};
MsgQueue g_queue;

LockHandle queuelock()
{
    return g_queue.lock.get();
}

} // namespace

int GRAPH_queuepost(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    LockHold hold(queuelock());
    if (g_queue.count == GRAPH_QUEUESIZE)
        return 0;
    g_queue.slots[(g_queue.read + g_queue.count) % GRAPH_QUEUESIZE] = {message, wparam, lparam};
    g_queue.count++;
    return 1;
}

int GRAPH_queuetake(QueuedMessage *out)
{
    LockHold hold(queuelock());
    if (g_queue.count == 0)
        return 0;
    *out = g_queue.slots[g_queue.read];
    g_queue.read = (g_queue.read + 1) % GRAPH_QUEUESIZE;
    g_queue.count--;
    return 1;
}

void GRAPH_queueclear()
{
    LockHold hold(queuelock());
    g_queue.read = 0;
    g_queue.count = 0;
}
