// The handler table, kept sorted by message number, and the window lock.
#include "engine/win/msgtable.h"

#include "engine/thread/lock.h"

namespace {

// Maps message numbers to handlers and runs them under one window lock. Lookups, changes and
// dispatch share a binary search, so a change must leave the entries sorted and without gaps. A
// dispatch holds the lock until its handler returns, which keeps other threads from changing the
// table or dispatching meanwhile.
struct MsgTable {
    MessageHandler entries[GRAPH_MAXHANDLERS] = {};
    int count = 0;
};
MsgTable g_table;

// Made by its first user, from whichever thread that is.
LockHandle windowlock()
{
    static LockHandle lock = LOCK_create();
    return lock;
}

// The index of the message, or -(insertion point) - 1.
int search(uint32_t message)
{
    int low = 0, high = g_table.count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        uint32_t at = g_table.entries[middle].message;
        if (at == message)
            return middle;
        if (at < message)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // low is where the message belongs; the extra - 1 keeps insertion at 0 apart from a hit at
    // index 0. With 2, 5 and 9 stored, 7 ends at low 2 and gives -3, which GRAPH_sethandler turns
    // back into 2.
    return -low - 1;
}

} // namespace

void GRAPH_lock()
{
    LOCK_enter(windowlock());
}

void GRAPH_unlock()
{
    LOCK_leave(windowlock());
}

int GRAPH_sethandler(uint32_t message, MessageHandlerFn handler)
{
    LockHold hold(windowlock());
    int at = search(message);
    if (at >= 0) {
        if (handler) {
            g_table.entries[at].handler = handler;
            return 1;
        }
        for (int i = at; i < g_table.count - 1; i++)
            g_table.entries[i] = g_table.entries[i + 1];
        g_table.entries[--g_table.count] = {};
        return 1;
    }
    if (!handler || g_table.count >= GRAPH_MAXHANDLERS)
        return 0;
    int insert = -at - 1;
    // Runs from the end down, so no entry is overwritten before it is copied.
    for (int i = g_table.count; i > insert; i--)
        g_table.entries[i] = g_table.entries[i - 1];
    g_table.entries[insert] = {message, handler};
    g_table.count++;
    return 1;
}

MessageHandlerFn GRAPH_gethandler(uint32_t message)
{
    LockHold hold(windowlock());
    int at = search(message);
    return at >= 0 ? g_table.entries[at].handler : nullptr;
}

int GRAPH_dispatch(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t *result)
{
    LockHold hold(windowlock());
    // Takes the lock a second time on this thread, so the lock must be re-entrant.
    MessageHandlerFn handler = GRAPH_gethandler(message);
    if (!handler)
        return 0;
    intptr_t ignored = 0;
    return handler(GRAPH_state(), window, message, wparam, lparam, result ? result : &ignored);
}

intptr_t GRAPH_windowproc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    intptr_t result = 0;
    if (GRAPH_dispatch(window, message, wparam, lparam, &result))
        return result;
    return 0;
}
