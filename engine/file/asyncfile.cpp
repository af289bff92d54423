// The asynchronous loader's request table and the steps of its chains, each
// run from the completion of the operation before it.
#include "engine/file/asyncfile.h"

#include "engine/debug/abort.h"
#include "engine/file/file.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/thread/lock.h"
#include "platform/fs/fileevent.h"

#include <cstring>

namespace {

// The first operation of a request runs at this priority, later ones one lower.
constexpr int32_t kFirstPriority = 100;
constexpr int32_t kLaterPriority = 99;
constexpr uint32_t kIdStep = 256;

enum class Kind : uint8_t { Load, LoadAt, Read };

struct AsyncRequest {
    uint32_t id;
    int32_t nextfree;
    uint32_t bytesread;
    uint8_t inuse;
    uint8_t released;
    uint8_t stopped;
    uint8_t failed; // the file did not open or its block could not be had
    uint8_t pollcallback;
    Kind kind;
    uint8_t *start; // the buffer's first byte: the block, or the caller's buffer
    uint8_t owned;  // start is a block this request allocated
    AsyncFileCallback callback;
    uint8_t busy;     // started and not yet finished
    uint32_t pending; // file operation in flight (once its id is known), 0 when none
    uint32_t queued;  // operations queued so far
    uint32_t begun;   // steps begun so far
    int32_t handle;
    uint32_t position;
    uint32_t remaining; // bytes the buffer still has room for
    uint8_t *write;
    int32_t flags;
};

struct AsyncState {
    AsyncRequest *table = nullptr;
    int32_t count = 0;
    int32_t firstfree = -1;
    int32_t lastfree = -1;
    LockHandle lock = nullptr;
    FileEvent *stepped = nullptr; // set whenever a request's pending operation changes
    uint32_t counter = 0;
    bool atexitregistered = false;
    // Ids whose callbacks wait for the main thread's poll.
    uint32_t ready[ASYNCFILE_MOST];
    int32_t readyhead = 0;
    int32_t readycount = 0;
};
AsyncState g_async;

AsyncRequest *find(uint32_t id)
{
    uint32_t index = id & (kIdStep - 1);
    if (!g_async.table || id < kIdStep || index >= (uint32_t)g_async.count)
        return nullptr;
    AsyncRequest *r = &g_async.table[index];
    return r->id == id ? r : nullptr;
}

AsyncRequest *findlive(uint32_t id)
{
    AsyncRequest *r = find(id);
    return r && r->inuse ? r : nullptr;
}

// Takes a free record and gives it a new id; null when none is free.
AsyncRequest *take(Kind kind)
{
    LockHold hold(g_async.lock);
    int32_t index = g_async.firstfree;
    if (index < 0)
        return nullptr;
    AsyncRequest *r = &g_async.table[index];
    g_async.firstfree = r->nextfree;
    if (g_async.firstfree < 0)
        g_async.lastfree = -1;
    g_async.counter += kIdStep;
    if (g_async.counter == 0)
        g_async.counter = kIdStep;
    std::memset(r, 0, sizeof *r);
    r->id = g_async.counter | (uint32_t)index;
    r->nextfree = -1;
    r->inuse = 1;
    r->busy = 1;
    r->kind = kind;
    return r;
}

// Frees a record (to the tail of the free list) under the lock and returns
// the block it allocated, for the caller to free outside it. Its id stays
// until the record is reused, so a late second release is seen.
uint8_t *unlinkrecord(AsyncRequest *r)
{
    uint8_t *block = r->owned ? r->start : nullptr;
    r->inuse = 0;
    r->start = nullptr;
    r->owned = 0;
    int32_t index = (int32_t)(r - g_async.table);
    r->nextfree = -1;
    if (g_async.lastfree >= 0)
        g_async.table[g_async.lastfree].nextfree = index;
    else
        g_async.firstfree = index;
    g_async.lastfree = index;
    return block;
}

void freerecord(AsyncRequest *r)
{
    uint8_t *block;
    {
        LockHold hold(g_async.lock);
        block = unlinkrecord(r);
    }
    MEM_free(block);
}

void queueforpoll(uint32_t id)
{
    if (g_async.readycount >= ASYNCFILE_MOST)
        return;
    g_async.ready[(g_async.readyhead + g_async.readycount) % ASYNCFILE_MOST] = id;
    g_async.readycount++;
}

// Ends the request: nothing in flight; a live request calls back, a stopped
// and unreleased one is freed.
void finish(AsyncRequest *r)
{
    AsyncFileCallback callback = nullptr;
    uint8_t *block = nullptr;
    uint32_t id = r->id;
    {
        LockHold hold(g_async.lock);
        if (!r->stopped) {
            if (r->callback && r->pollcallback)
                queueforpoll(id);
            else
                callback = r->callback;
        } else if (!r->released) {
            block = unlinkrecord(r);
        }
        // Last, so that a waiter who sees no operation in flight finds the
        // record in its final state; the signal goes under the lock too, so
        // a shutdown that sees none in flight finds the event no longer used.
        r->pending = 0;
        r->busy = 0;
        eventset(g_async.stepped);
    }
    MEM_free(block);
    if (callback)
        callback(id);
}

// Cancel sets the flag from the caller's thread while the steps run.
bool stopped(AsyncRequest *r)
{
    LockHold hold(g_async.lock);
    return r->stopped != 0;
}

const char *who(const AsyncRequest *r)
{
    return r->kind == Kind::Load ? "ASYNCFILE_load" : r->kind == Kind::LoadAt ? "ASYNCFILE_loadat" : "ASYNCFILE_read";
}

// Queues the request's next operation with its step attached (queue does,
// given the step) and makes it the one in flight. The step can run before
// the producer has returned, so the id is recorded only while the step has
// not begun: a late record would name an operation long finished.
template <typename Queue> bool chain(AsyncRequest *r, Queue queue)
{
    uint32_t ticket;
    {
        LockHold hold(g_async.lock);
        ticket = ++r->queued;
    }
    uint32_t opid = queue();
    if (!opid)
        return false;
    {
        LockHold hold(g_async.lock);
        if (r->begun < ticket)
            r->pending = opid;
        eventset(g_async.stepped);
    }
    return true;
}

// First in every step: the request has one operation in flight at a time,
// so the step begun is that of the latest operation queued.
AsyncRequest *begin(uintptr_t user)
{
    AsyncRequest *r = reinterpret_cast<AsyncRequest *>(user);
    LockHold hold(g_async.lock);
    r->begun = r->queued;
    return r;
}

void onclose(uint32_t opid, int32_t, uintptr_t user)
{
    AsyncRequest *r = begin(user);
    FILESYS_completeop(opid);
    finish(r);
}

void closeandfinish(AsyncRequest *r)
{
    if (r->kind == Kind::Read) {
        finish(r);
        return;
    }
    if (!chain(r, [&] { return FILESYS_close(r->handle, kLaterPriority, reinterpret_cast<uintptr_t>(r), onclose); })) {
        DBG_fail(__FILE__, __LINE__, "%s - unable to initiate file close\n", who(r));
        finish(r);
    }
}

void onread(uint32_t opid, int32_t status, uintptr_t user);

bool readnext(AsyncRequest *r)
{
    uint32_t step = r->remaining < FILE_CHAINSTEP ? r->remaining : FILE_CHAINSTEP;
    return chain(r, [&] {
        return FILESYS_read(r->handle, r->position, r->write, step, kLaterPriority, reinterpret_cast<uintptr_t>(r),
                            onread);
    });
}

void onread(uint32_t opid, int32_t status, uintptr_t user)
{
    AsyncRequest *r = begin(user);
    uint32_t moved = (uint32_t)FILESYS_completeop(opid);
    if (status != 1)
        moved = 0;
    r->bytesread += moved;
    r->write += moved;
    // A full step asks for one more, even when the buffer is now full: that
    // read moves nothing and ends the load. No read asks past the buffer,
    // however the file has grown since its size was taken.
    if (moved >= FILE_CHAINSTEP && !stopped(r)) {
        r->position += moved;
        r->remaining -= moved;
        if (readnext(r))
            return;
        DBG_fail(__FILE__, __LINE__, "%s - unable to initiate file read\n", who(r));
    }
    closeandfinish(r);
}

void onsize(uint32_t opid, int32_t status, uintptr_t user)
{
    AsyncRequest *r = begin(user);
    uint32_t size = (uint32_t)FILESYS_completeop(opid);
    if (status != 1 || stopped(r)) {
        closeandfinish(r);
        return;
    }
    void *block = size <= 0x7FFFFFFF ? MEM_alloc("ASYNCFILEBUF", (int32_t)size, r->flags) : nullptr;
    if (!block) {
        r->failed = 1;
        closeandfinish(r);
        return;
    }
    {
        LockHold hold(g_async.lock);
        r->start = static_cast<uint8_t *>(block);
        r->owned = 1;
    }
    r->write = r->start;
    r->remaining = size;
    if (!readnext(r)) {
        DBG_fail(__FILE__, __LINE__, "ASYNCFILE_load - unable to initiate file read\n");
        closeandfinish(r);
    }
}

void onopen(uint32_t opid, int32_t, uintptr_t user)
{
    AsyncRequest *r = begin(user);
    r->handle = (int32_t)FILESYS_completeop(opid);
    if (!r->handle) {
        r->failed = 1;
        finish(r);
        return;
    }
    if (stopped(r)) {
        closeandfinish(r);
        return;
    }
    bool queued;
    if (r->kind == Kind::Load) {
        queued = chain(r, [&] { return FILESYS_size(r->handle, kLaterPriority, user, onsize); });
        if (!queued)
            DBG_fail(__FILE__, __LINE__, "ASYNCFILE_load - unable to initiate file size get\n");
    } else {
        queued = readnext(r);
        if (!queued)
            DBG_fail(__FILE__, __LINE__, "ASYNCFILE_loadat - unable to initiate file read\n");
    }
    if (!queued)
        closeandfinish(r);
}

uint32_t startopen(AsyncRequest *r, const char *name)
{
    uint32_t id = r->id;
    uintptr_t user = reinterpret_cast<uintptr_t>(r);
    if (!chain(r, [&] { return FILESYS_open(name, FILEOPEN_READ, kFirstPriority, user, onopen); })) {
        DBG_fail(__FILE__, __LINE__, "%s - unable to initiate file open\n", who(r));
        freerecord(r);
        return 0;
    }
    return id;
}

AsyncRequest *takeor(Kind kind, const char *message)
{
    if (!g_async.table) {
        DBG_fail(__FILE__, __LINE__, "%s", message);
        return nullptr;
    }
    AsyncRequest *r = take(kind);
    if (!r)
        DBG_fail(__FILE__, __LINE__, "%s", message);
    return r;
}

void installcallback(uint32_t id, AsyncFileCallback callback, bool onpoll)
{
    bool now = false;
    {
        LockHold hold(g_async.lock);
        AsyncRequest *r = g_async.lock ? findlive(id) : nullptr;
        if (!r) {
            DBG_fail(__FILE__, __LINE__, "ASYNCFILE_setcallback - unknown request handle\n");
            return;
        }
        if (r->callback) {
            DBG_fail(__FILE__, __LINE__, "ASYNCFILE_setcallback - callback already installed\n");
            return;
        }
        r->callback = callback;
        r->pollcallback = onpoll;
        if (!r->busy && !r->stopped) {
            if (onpoll)
                queueforpoll(id);
            else
                now = true;
        }
    }
    if (now)
        callback(id);
}

// Waits until the request has no operation in flight. An operation's end
// comes before the step that queues the next one: while the step is still
// to run, the wait is for the step, not another look at once.
void settle(AsyncRequest *r)
{
    for (;;) {
        uint32_t stamp = eventstamp(g_async.stepped);
        uint32_t pending;
        {
            LockHold hold(g_async.lock);
            if (!r->busy)
                return;
            pending = r->pending;
        }
        if (pending)
            FILESYS_waitop(pending);
        bool unmoved;
        {
            LockHold hold(g_async.lock);
            unmoved = r->busy && r->pending == pending;
        }
        if (unmoved)
            FILESYS_waitstamp(g_async.stepped, stamp);
    }
}

} // namespace

void ASYNCFILE_init(int32_t count, int32_t flags)
{
    if (g_async.table) {
        DBG_fail(__FILE__, __LINE__, "ASYNCFILE_init - already initialized\n");
        return;
    }
    if (count > ASYNCFILE_MOST) {
        DBG_fail(__FILE__, __LINE__, "ASYNCFILE_init - too many async requests specified (max 256)\n");
        return;
    }
    if (count < 1)
        count = 1;
    g_async.table = static_cast<AsyncRequest *>(MEM_alloc("ASYNCFILE", count * (int32_t)sizeof(AsyncRequest), flags));
    if (!g_async.table)
        return;
    g_async.lock = LOCK_create();
    g_async.stepped = eventcreatemanual();
    g_async.count = count;
    std::memset(g_async.table, 0, (size_t)count * sizeof(AsyncRequest));
    for (int32_t i = 0; i < count; i++)
        g_async.table[i].nextfree = i + 1 < count ? i + 1 : -1;
    g_async.firstfree = 0;
    g_async.lastfree = count - 1;
    g_async.readyhead = g_async.readycount = 0;
    POLL_add(ASYNCFILE_poll, 0, 0);
    if (!g_async.atexitregistered) {
        g_async.atexitregistered = true;
        SYS_atexit(ASYNCFILE_shutdown);
    }
}

void ASYNCFILE_shutdown()
{
    if (!g_async.table)
        return;
    for (int32_t i = 0; i < g_async.count; i++) {
        uint32_t id;
        {
            LockHold hold(g_async.lock);
            id = g_async.table[i].inuse ? g_async.table[i].id : 0;
        }
        if (id)
            ASYNCFILE_cancel(id); // -1 for one cancelled already
    }
    for (int32_t i = 0; i < g_async.count; i++)
        settle(&g_async.table[i]);
    POLL_remove(ASYNCFILE_poll);
    for (int32_t i = 0; i < g_async.count; i++) {
        if (g_async.table[i].owned)
            MEM_free(g_async.table[i].start);
    }
    MEM_free(g_async.table);
    g_async.table = nullptr;
    g_async.count = 0;
    LOCK_delete(g_async.lock);
    g_async.lock = nullptr;
    eventclose(g_async.stepped);
    g_async.stepped = nullptr;
}

uint32_t ASYNCFILE_load(const char *name, int32_t flags)
{
    AsyncRequest *r = takeor(Kind::Load, "ASYNCFILE_load - out of async request blocks\n");
    if (!r)
        return 0;
    r->flags = flags;
    return startopen(r, name);
}

uint32_t ASYNCFILE_loadat(const char *name, void *buffer, int32_t most)
{
    AsyncRequest *r = takeor(Kind::LoadAt, "ASYNCFILE_loadat - out of async request blocks\n");
    if (!r)
        return 0;
    r->start = r->write = static_cast<uint8_t *>(buffer);
    r->remaining = most > 0 ? (uint32_t)most : 0x7FFFFFFF;
    return startopen(r, name);
}

uint32_t ASYNCFILE_read(int32_t handle, uint32_t position, void *buffer, uint32_t count)
{
    AsyncRequest *r = takeor(Kind::Read, "ASYNCFILE_read - out of async request blocks\n");
    if (!r)
        return 0;
    uint32_t id = r->id;
    r->handle = handle;
    r->position = position;
    r->start = r->write = static_cast<uint8_t *>(buffer);
    r->remaining = count;
    if (!readnext(r)) {
        DBG_fail(__FILE__, __LINE__, "ASYNCFILE_read - unable to initiate file read\n");
        freerecord(r);
        return 0;
    }
    return id;
}

void ASYNCFILE_setcallback(uint32_t id, AsyncFileCallback callback)
{
    installcallback(id, callback, false);
}

void ASYNCFILE_setpollcallback(uint32_t id, AsyncFileCallback callback)
{
    installcallback(id, callback, true);
}

int32_t ASYNCFILE_isdone(uint32_t id)
{
    if (!g_async.lock)
        return -1;
    LockHold hold(g_async.lock);
    AsyncRequest *r = findlive(id);
    if (!r)
        return -1;
    return r->busy ? 0 : 1;
}

int32_t ASYNCFILE_release(uint32_t id, void **data, uint32_t *size)
{
    *data = nullptr;
    *size = 0;
    AsyncRequest *r = nullptr;
    if (g_async.lock) {
        LockHold hold(g_async.lock);
        r = find(id);
        if (r && r->released) {
            DBG_fail(__FILE__, __LINE__, "ASYNCFILE_release - release called more than once for this request\n");
            return -1;
        }
        if (r && (!r->inuse || r->stopped))
            r = nullptr;
    }
    if (!r)
        return -1;
    settle(r);
    {
        LockHold hold(g_async.lock);
        if (r->id != id || !r->inuse || r->stopped)
            return -1;
        r->released = 1;
    }
    int32_t result = r->failed ? 0 : 1;
    if (result) {
        *data = r->start;
        *size = r->bytesread;
    } else if (r->owned) {
        MEM_free(r->start);
    }
    r->owned = 0; // the block is the caller's now
    freerecord(r);
    return result;
}

int32_t ASYNCFILE_cancel(uint32_t id)
{
    if (!g_async.lock)
        return -1;
    uint32_t pending;
    bool busy;
    {
        LockHold hold(g_async.lock);
        AsyncRequest *r = findlive(id);
        if (!r || r->stopped)
            return -1;
        r->stopped = 1;
        pending = r->pending;
        busy = r->busy;
    }
    // A running request frees itself when its chain ends (a step between two
    // operations sees the stop); a finished, unreleased request has nothing
    // left to free it but this.
    if (!busy)
        freerecord(find(id));
    else if (pending)
        FILESYS_cancelop(pending);
    return 1;
}

int32_t ASYNCFILE_poll(int32_t, int32_t)
{
    for (;;) {
        AsyncFileCallback callback = nullptr;
        uint32_t id = 0;
        {
            if (!g_async.lock)
                return 0;
            LockHold hold(g_async.lock);
            if (!g_async.readycount)
                return 0;
            id = g_async.ready[g_async.readyhead];
            g_async.readyhead = (g_async.readyhead + 1) % ASYNCFILE_MOST;
            g_async.readycount--;
            AsyncRequest *r = findlive(id);
            if (r && !r->stopped)
                callback = r->callback;
        }
        if (callback)
            callback(id);
    }
}
