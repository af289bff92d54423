// Engine threads: the thread table, the start handshake, priorities, the
// main thread, sleeps and event waits.
#include "engine/thread/thread.h"

#include "engine/gfx/graphlock.h"
#include "engine/sys/sys.h"
#include "engine/thread/lock.h"
#include "engine/timer/timer.h"
#include "platform/timer/systime.h"
#include "platform/vm/vm.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

struct ThreadEntry {
    uint32_t serial; // 0: free
    ThreadHandle handle;
    int threadid;
    int priority; // the thread's own, whoever set it
};

// A record's slot when the table was full, and once such a record has been
// forgotten (its handle is no longer held).
constexpr int SLOT_UNLISTED = -1;
constexpr int SLOT_FORGOTTEN = -2;

struct ThreadState {
    std::atomic<bool> initialised{false};
    bool atexitregistered = false;
    std::mutex initguard;
    // Made once and kept for the run: a thread still running at shutdown
    // takes it when it ends.
    LockHandle lock = nullptr;
    ThreadEntry *table = nullptr;
    int tablesize = 0;
    uint32_t nextserial = 0xAFAFAFBFu;
    int mainid = 0;
    std::atomic<int> mainpriority{0};
};
ThreadState g_thread;

// The calling thread's own view: its recorded priority and its entry.
thread_local int t_priority = 0;
thread_local int t_slot = SLOT_UNLISTED;
thread_local uint32_t t_serial = 0;

// On the creator's stack for the length of the start.
struct StartBlock {
    void (*plain)();
    void (*witharg)(void *);
    void *arg;
    ThreadRecord *record;
    EventHandle started;
};

void ensureinit()
{
    if (!g_thread.initialised.load(std::memory_order_acquire))
        THREAD_init(0);
}

int rate()
{
    int r = TIMER_rate();
    return r > 0 ? r : 100;
}

int tickstoms(int ticks)
{
    return (int)((int64_t)ticks * 1000 / rate());
}

int normalpriority(int priority)
{
    return priority >= -3 && priority <= 3 ? priority : 0;
}

// Nice values standing in for the engine's scale, idle to time critical.
int niceof(int priority)
{
    static const int nice[7] = {19, 10, 5, 0, -5, -10, -20};
    return nice[normalpriority(priority) + 3];
}

bool isself(int threadid)
{
    return threadid == SYS_threadself();
}

// Frees an entry when it still holds the serial; its handle is dropped.
void freeentry(int slot, uint32_t serial)
{
    if (slot < 0 || !g_thread.lock)
        return;
    ThreadHandle handle = nullptr;
    LOCK_enter(g_thread.lock);
    if (g_thread.table && slot < g_thread.tablesize && g_thread.table[slot].serial == serial) {
        handle = g_thread.table[slot].handle;
        g_thread.table[slot] = {};
    }
    LOCK_leave(g_thread.lock);
    SYS_threadclose(handle);
}

void registerthread(ThreadRecord *record, ThreadHandle handle)
{
    record->slot = SLOT_UNLISTED;
    record->serial = 0;
    LOCK_enter(g_thread.lock);
    for (int i = 0; i < g_thread.tablesize; i++) {
        if (g_thread.table[i].serial == 0) {
            uint32_t serial = g_thread.nextserial++;
            if (serial == 0)
                serial = g_thread.nextserial++;
            record->serial = serial;
            record->slot = i;
            g_thread.table[i] = {serial, handle, record->threadid, record->priority};
            break;
        }
    }
    LOCK_leave(g_thread.lock);
}

// A reference to the record's thread while it is still entered (or held by
// the record itself); null when its entry is gone.
ThreadHandle retainlive(ThreadRecord *record)
{
    if (record->slot == SLOT_UNLISTED) {
        SYS_threadretain(record->handle);
        return record->handle;
    }
    ThreadHandle handle = nullptr;
    LOCK_enter(g_thread.lock);
    if (g_thread.table && record->slot >= 0 && record->slot < g_thread.tablesize &&
        g_thread.table[record->slot].serial == record->serial) {
        handle = g_thread.table[record->slot].handle;
        SYS_threadretain(handle);
    }
    LOCK_leave(g_thread.lock);
    return handle;
}

// The new thread's first steps: take what it needs from the creator's block,
// release the creator, run the entry, then leave the table.
void startroutine(void *argument)
{
    StartBlock *block = static_cast<StartBlock *>(argument);
    StartBlock copy = *block;
    t_slot = copy.record->slot;
    t_serial = copy.record->serial;
    t_priority = copy.record->priority;
    SYS_eventset(block->started);

    struct LeaveTable {
        ~LeaveTable() { freeentry(t_slot, t_serial); }
    } leave;
    if (copy.plain)
        copy.plain();
    else
        copy.witharg(copy.arg);
}

ThreadHandle start(StartBlock *block, int stacksize, int priority, ThreadRecord *record)
{
    ensureinit();
    ThreadRecord scratch;
    if (!record)
        record = &scratch;
    GRAPH_lockdisplay(1);

    block->record = record;
    block->started = SYS_eventcreate();
    ThreadHandle handle = block->started ? SYS_threadcreate(startroutine, block, stacksize > 0 ? stacksize : 0) : nullptr;
    if (handle) {
        record->handle = handle;
        record->stacksize = stacksize;
        record->priority = priority;
        record->reserved = 0;
        record->threadid = SYS_threadid(handle);
        registerthread(record, handle);
        THREAD_setpriority(record, priority);
        SYS_threadresume(handle);
        SYS_eventwaitany(&block->started, 1, -1);
    }
    SYS_eventclose(block->started);
    GRAPH_lockdisplay(0);
    return handle;
}

} // namespace

void THREAD_init(int tablesize)
{
    std::lock_guard<std::mutex> hold(g_thread.initguard);
    if (g_thread.initialised.load())
        return;
    if (!g_thread.lock)
        g_thread.lock = LOCK_create();
    int size = tablesize > 0 ? tablesize : 100;
    LOCK_enter(g_thread.lock);
    g_thread.table = static_cast<ThreadEntry *>(SYS_mapmemory((size_t)size * sizeof(ThreadEntry)));
    g_thread.tablesize = g_thread.table ? size : 0;
    LOCK_leave(g_thread.lock);
    // The process's first thread runs main; naming it by the process id holds
    // even when a worker is the first to use this module.
    g_thread.mainid = SYS_threadmainid();
    g_thread.initialised.store(true, std::memory_order_release);
    if (!g_thread.atexitregistered) {
        g_thread.atexitregistered = true;
        SYS_atexit(THREAD_shutdown);
    }
}

void THREAD_shutdown()
{
    std::lock_guard<std::mutex> hold(g_thread.initguard);
    if (!g_thread.initialised.load())
        return;
    LOCK_enter(g_thread.lock);
    for (int i = 0; i < g_thread.tablesize; i++)
        SYS_threadclose(g_thread.table[i].handle);
    SYS_unmapmemory(g_thread.table, (size_t)g_thread.tablesize * sizeof(ThreadEntry));
    g_thread.table = nullptr;
    g_thread.tablesize = 0;
    LOCK_leave(g_thread.lock);
    g_thread.initialised.store(false);
    SYS_threadreap();
}

ThreadHandle THREAD_create(void (*entry)(), int stacksize, int priority, int, ThreadRecord *record)
{
    StartBlock block = {entry, nullptr, nullptr, nullptr, nullptr};
    return start(&block, stacksize, priority, record);
}

ThreadHandle THREAD_createarg(void (*entry)(void *), void *arg, int stacksize, int priority, int,
                              ThreadRecord *record)
{
    StartBlock block = {nullptr, entry, arg, nullptr, nullptr};
    return start(&block, stacksize, priority, record);
}

void THREAD_kill(ThreadRecord *record)
{
    if (record == THREAD_CALLER) {
        freeentry(t_slot, t_serial);
        SYS_threadexit();
    }
    if (!record || !record->handle)
        return;
    ThreadHandle handle = retainlive(record);
    THREAD_forget(record);
    if (handle) {
        SYS_threadcancel(handle);
        SYS_threadclose(handle);
    }
}

void THREAD_forget(ThreadRecord *record)
{
    if (!record)
        return;
    if (record->slot == SLOT_UNLISTED) {
        SYS_threadclose(record->handle);
        record->slot = SLOT_FORGOTTEN;
        return;
    }
    freeentry(record->slot, record->serial);
}

void THREAD_forgetid(int threadid)
{
    if (!g_thread.lock)
        return;
    int slot = -1;
    uint32_t serial = 0;
    LOCK_enter(g_thread.lock);
    // Every entry is searched: entries free out of order, so a free one is
    // no sign that none follows.
    for (int i = 0; i < g_thread.tablesize; i++) {
        if (g_thread.table[i].serial && g_thread.table[i].threadid == threadid) {
            slot = i;
            serial = g_thread.table[i].serial;
            break;
        }
    }
    LOCK_leave(g_thread.lock);
    freeentry(slot, serial);
}

ThreadHandle THREAD_handle(ThreadRecord *record)
{
    return record->handle;
}

int THREAD_id(ThreadRecord *record)
{
    return record->threadid;
}

int THREAD_ismain(ThreadRecord *record)
{
    ensureinit();
    if (record == THREAD_CALLER)
        return 1;
    if (record == THREAD_MAIN)
        return isself(g_thread.mainid);
    return isself(record->threadid);
}

namespace {

// The table entry of a slot while it holds serial; the caller holds the lock.
ThreadEntry *entryof(int slot, uint32_t serial)
{
    if (slot < 0 || !g_thread.table || slot >= g_thread.tablesize || g_thread.table[slot].serial != serial)
        return nullptr;
    return &g_thread.table[slot];
}

// A listed thread's priority lives in its table entry, so a set through its
// record and its own set through -1 are one value, read alike by both.
bool readentry(int slot, uint32_t serial, int *priority)
{
    LOCK_enter(g_thread.lock);
    ThreadEntry *entry = entryof(slot, serial);
    if (entry)
        *priority = entry->priority;
    LOCK_leave(g_thread.lock);
    return entry != nullptr;
}

void writeentry(int slot, uint32_t serial, int priority)
{
    LOCK_enter(g_thread.lock);
    if (ThreadEntry *entry = entryof(slot, serial))
        entry->priority = priority;
    LOCK_leave(g_thread.lock);
}

} // namespace

int THREAD_getpriority(ThreadRecord *record)
{
    ensureinit();
    if (record == THREAD_MAIN || (record == THREAD_CALLER && isself(g_thread.mainid)) ||
        (record != THREAD_CALLER && record->threadid == g_thread.mainid))
        return g_thread.mainpriority;
    int priority;
    if (record == THREAD_CALLER)
        return readentry(t_slot, t_serial, &priority) ? priority : t_priority;
    return readentry(record->slot, record->serial, &priority) ? priority : record->priority;
}

void THREAD_setpriority(ThreadRecord *record, int priority)
{
    ensureinit();
    priority = normalpriority(priority);
    int threadid;
    if (record == THREAD_MAIN || (record == THREAD_CALLER && isself(g_thread.mainid)) ||
        (record != THREAD_CALLER && record->threadid == g_thread.mainid)) {
        threadid = g_thread.mainid;
        g_thread.mainpriority = priority;
        if (record != THREAD_MAIN && record != THREAD_CALLER)
            record->priority = priority;
    } else if (record == THREAD_CALLER) {
        threadid = SYS_threadself();
        t_priority = priority;
        writeentry(t_slot, t_serial, priority);
    } else {
        threadid = record->threadid;
        record->priority = priority;
        writeentry(record->slot, record->serial, priority);
        if (isself(threadid))
            t_priority = priority;
    }
    // Raising a priority needs a privilege most users lack: a refusal leaves
    // the thread as it was and is no error.
    SYS_threadsetnice(threadid, niceof(priority));
}

int THREAD_hasended(ThreadRecord *record)
{
    if (!record || !record->handle)
        return 1;
    if (record->slot == SLOT_UNLISTED)
        return SYS_threadhasended(record->handle);
    if (record->slot < 0 || !g_thread.lock)
        return 1;
    LOCK_enter(g_thread.lock);
    bool listed = g_thread.table && record->slot < g_thread.tablesize &&
                  g_thread.table[record->slot].serial == record->serial;
    LOCK_leave(g_thread.lock);
    return !listed;
}

int THREAD_waitend(ThreadRecord *record, int ticks)
{
    if (!record || !record->handle)
        return 0;
    ThreadHandle handle = retainlive(record);
    if (!handle)
        return 1;
    int ended = 1;
    if (ticks == 0) {
        // Steps of 10 ms also see an entry freed by THREAD_forget while the
        // thread itself runs on.
        while (!SYS_threadwait(handle, 10) && !THREAD_hasended(record)) {
        }
    } else {
        ended = SYS_threadwait(handle, tickstoms(ticks)) || THREAD_hasended(record);
    }
    SYS_threadclose(handle);
    return ended;
}

void THREAD_sleep(int ms)
{
    SYS_sleepms(ms);
}

void THREAD_sleepticks(int ticks)
{
    SYS_sleepms(tickstoms(ticks));
}

EventHandle THREAD_eventcreate()
{
    return SYS_eventcreate();
}

void THREAD_eventset(EventHandle event)
{
    if (event)
        SYS_eventset(event);
}

void THREAD_eventclose(EventHandle event)
{
    SYS_eventclose(event);
}

int THREAD_eventtest(EventHandle event)
{
    return event && SYS_eventwaitany(&event, 1, 0) == 0;
}

int THREAD_eventwait(EventHandle event)
{
    return event && SYS_eventwaitany(&event, 1, -1) == 0;
}

int THREAD_eventwaitticks(EventHandle event, int ticks)
{
    return event && SYS_eventwaitany(&event, 1, tickstoms(ticks)) == 0;
}

EventHandle THREAD_eventwaitmany(int count, EventHandle *events, int ms)
{
    int index = SYS_eventwaitany(events, count, ms);
    return index >= 0 ? events[index] : nullptr;
}

EventHandle THREAD_eventwaitany(int count, EventHandle *events)
{
    return THREAD_eventwaitmany(count, events, -1);
}

void THREAD_setlasterror(int code)
{
    errno = code;
}
