// The posted-message queue: a fixed ring under its own lock.
#include "engine/win/msgqueue.h"

#include "engine/thread/lock.h"

namespace {

struct MsgQueue {
    QueuedMessage slots[GRAPH_QUEUESIZE] = {};
    int read = 0;
    int count = 0;
};
MsgQueue g_queue;

// Made by its first user, from whichever thread that is.
LockHandle queuelock()
{
    static LockHandle lock = LOCK_create();
    return lock;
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
