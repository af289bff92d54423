// The file-operation system: the operation pool, the devices with their
// threads and pending lists, waiting, completion and cancelling.
#include "engine/file/filesys.h"

#include "engine/debug/abort.h"
#include "engine/file/filearchive.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "platform/fs/fileevent.h"
#include "platform/fs/filehandle.h"
#include "platform/thread/sysspin.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kDefaultOps = 64;
constexpr int kDefaultHandles = 64;
constexpr uint32_t kSerials = 0xFFFFFF; // serials run 1 .. 0xFFFFFF
constexpr uint32_t kNormalLevel = 255;
constexpr int kDeviceThreadPriority = 1;

struct FileDevice {
    std::atomic<uint32_t> running;
    ThreadRecord thread;
    FileOp *current;
    // Taken and not yet through its callback: a callback may queue the
    // chain's next operation, so the device is idle only after it returns.
    std::atomic<uint32_t> inflight;
    List pending;
    List completed; // shares the pending list's lock
    EventHandle wake;
    LockHandle atomiclock;
    FileEvent *done; // set after every operation
    uint32_t serial; // the next serial to hand out
    uint32_t level;  // the least urgent priority the thread takes now
    SysSpin idle;    // the thread's look for new work before it sleeps
};

struct FileSysState {
    bool initialised = false;
    bool atexitregistered = false;
    std::atomic<bool> stop{false};
    FileDevice devices[FILESYS_DEVICES];
    FileOp *pool = nullptr;
    size_t poolbytes = 0;
    List freeops;
};
FileSysState g_fs;

enum class Where { Nowhere, Current, Pending, Completed };

bool validdevice(int32_t device)
{
    return device >= 0 && device < FILESYS_DEVICES;
}

FileDevice &deviceof(uint32_t id)
{
    return g_fs.devices[id & (FILESYS_DEVICES - 1)];
}

bool devicerunning(uint32_t id)
{
    return g_fs.initialised && deviceof(id).running.load();
}

// Finds an operation by id on its device; the caller holds the list lock.
FileOp *locate(uint32_t id, Where *where)
{
    *where = Where::Nowhere;
    FileDevice &device = deviceof(id);
    if (device.current && device.current->id == id) {
        *where = Where::Current;
        return device.current;
    }
    for (ListNode *at = device.pending.head; at; at = at->next) {
        if (reinterpret_cast<FileOp *>(at)->id == id) {
            *where = Where::Pending;
            return reinterpret_cast<FileOp *>(at);
        }
    }
    for (ListNode *at = device.completed.head; at; at = at->next) {
        if (reinterpret_cast<FileOp *>(at)->id == id) {
            *where = Where::Completed;
            return reinterpret_cast<FileOp *>(at);
        }
    }
    return nullptr;
}

// The operation's view of its status: cancelled reads -1.
int32_t reported(const FileOp *op)
{
    return (op->flags & FILEOP_CANCELLED) ? -1 : op->status;
}

// Open-mode bits and the host layer's modes they add; the first three only
// when the file is not opened for reading alone.
struct ModeBit {
    uint32_t open;
    uint32_t layer;
    bool writing;
};
constexpr ModeBit kModeBits[] = {
    {FILEOPEN_CREATE, FILEMODE_CREATE, true},   {FILEOPEN_TRUNCATE, FILEMODE_TRUNCATE, true},
    {FILEOPEN_REPLACE, FILEMODE_REPLACE, true}, {FILEOPEN_MAP, FILEMODE_MAP, false},
    {FILEOPEN_NOBUFFER, FILEMODE_NOBUFFER, false}, {FILEOPEN_SEQUENTIAL, FILEMODE_SEQUENTIAL, false},
};

uint32_t layermode(uint32_t mode)
{
    bool reading = mode & FILEOPEN_READ;
    uint32_t out = reading ? FILEMODE_READ | FILEMODE_SHAREREAD : FILEMODE_READ | FILEMODE_WRITE;
    for (const ModeBit &bit : kModeBits) {
        if ((mode & bit.open) && !(bit.writing && reading))
            out |= bit.layer;
    }
    return out;
}

int32_t openforarchive(const char *name)
{
    return FILESYS_opensystem(name, FILEMODE_READ | FILEMODE_SHAREREAD | FILEMODE_MAP, 1);
}

void fail(FileOp *op)
{
    op->error = (uint32_t)errno;
    op->status = -2;
}

void conclude(FileOp *op, bool done)
{
    if (done)
        op->status = 1;
    else
        fail(op);
}

// A transfer of nothing moved is a failure only when the layer said so.
void transferred(FileOp *op, uint32_t moved)
{
    if (moved == 0 && op->b > 0 && errno != 0)
        fail(op);
    else
        op->status = 1;
    op->b = moved;
}

// A read; one whose caller reads on may fetch what follows, but only when
// nothing else waits, so that the longer host read holds back no other work.
uint32_t readon(FileOp *op, FileDevice &device)
{
    uint32_t ahead = LIST_count(&device.pending) == 0 ? op->ahead : 0;
    return filereadahead(op->handle, op->a, op->c, op->b, ahead);
}

void perform(FileOp *op, int32_t device)
{
    errno = 0;
    switch (op->type) {
    case FILEOP_OPEN:
        op->handle = FILESYS_opensystem(op->name, layermode(op->a), (op->a & FILEOPEN_READ) != 0);
        conclude(op, op->handle != 0);
        break;
    case FILEOP_CLOSE:
    case FILEOP_MARKER:
        op->status = 1;
        break;
    case FILEOP_READ:
        transferred(op, readon(op, g_fs.devices[device]));
        break;
    case FILEOP_WRITE:
        fileseek(op->handle, op->a);
        transferred(op, filewrite(op->handle, op->c, op->b));
        break;
    case FILEOP_SIZE:
        conclude(op, fileinfo(op->handle, nullptr, nullptr, &op->a));
        break;
    case FILEOP_SETEND:
        conclude(op, filesetend(op->handle, op->b));
        break;
    case FILEOP_EXISTS: {
        int32_t handle = FILESYS_opensystem(op->name, FILEMODE_READ | FILEMODE_SHAREREAD, 1);
        op->a = handle ? 1 : 0;
        if (handle)
            fileclose(handle);
        op->status = 1;
        break;
    }
    case FILEOP_DELETE:
        conclude(op, filedelete(op->name));
        break;
    case FILEOP_OPENARCHIVE:
        op->c = FILEARCHIVE_open(op->name, device, openforarchive);
        conclude(op, op->c != nullptr);
        break;
    case FILEOP_CLOSEARCHIVE:
        FILEARCHIVE_remove(static_cast<FileArchive *>(op->c));
        op->status = 1;
        break;
    default:
        DBG_fail(__FILE__, __LINE__, "FILE_devicethread - UNKNOWN TYPE OF OPERATION %d.\n", (int)op->type);
        op->status = -2;
        break;
    }
}

// Calls the operation's callback when one is attached and not yet called.
// The caller holds the list lock; the call itself runs after it is left.
FileOpCallback takecallback(FileOp *op)
{
    if (!(op->flags & FILEOP_WANTSCALLBACK) || (op->flags & FILEOP_CALLEDBACK) || !op->callback)
        return nullptr;
    op->flags |= FILEOP_CALLEDBACK;
    return op->callback;
}

// Takes the next operation the device may run now, or null; blocked tells
// whether one waits that an atomic step's level holds back.
FileOp *nextop(FileDevice &device, bool *blocked)
{
    LIST_lock(&device.pending);
    FileOp *op = static_cast<FileOp *>(device.pending.head ? (void *)device.pending.head : nullptr);
    *blocked = op && op->priority > device.level;
    if (op && !*blocked) {
        LIST_unlink(&device.pending, op);
        device.inflight.fetch_add(1);
    } else
        op = nullptr;
    device.current = op;
    LIST_unlock(&device.pending);
    return op;
}

// Waits for work; a chain's next operation or a waiting caller's next call
// usually comes at once, so the thread looks a moment before it sleeps.
void waitforwork(FileDevice &device, int32_t number, bool blocked)
{
    // What a read fetched ahead serves only a read that follows at once: a
    // later one may find the file changed.
    filedropahead(number);
    int64_t start;
    // Held-back work waits for the step's end, which sets the event.
    if (!blocked && SYS_spinfor(&device.idle, &start, [&] {
            return LIST_count(&device.pending) != 0 || g_fs.stop.load(std::memory_order_relaxed);
        }))
        return;
    THREAD_eventwait(device.wake);
    if (!blocked)
        SYS_spinwaited(&device.idle, start, true);
}

void releaseop(FileOp *op)
{
    op->flags = 0;
    op->id = 0;
    LIST_addtail(&g_fs.freeops, op);
}

bool cancellable(uint32_t type)
{
    return type == FILEOP_OPEN || type == FILEOP_READ || type == FILEOP_WRITE || type == FILEOP_SIZE ||
           type == FILEOP_EXISTS || type == FILEOP_MARKER || type == FILEOP_OPENARCHIVE;
}

void stopdevice(FileDevice &device)
{
    if (!device.running.load())
        return;
    THREAD_eventset(device.wake);
    THREAD_waitend(&device.thread, 0);
    THREAD_forget(&device.thread);
    THREAD_eventclose(device.wake);
    eventclose(device.done);
    LOCK_delete(device.atomiclock);
    LIST_free(&device.pending);
    device.running.store(0);
}

// One field of a queued, running or finished operation (only of a finished
// one with finished set: the device thread writes it while it runs); 0 for
// an unknown id.
template <typename T> T opfield(uint32_t id, T FileOp::*field, bool finished)
{
    if (!id || !devicerunning(id))
        return 0;
    FileDevice &device = deviceof(id);
    LIST_lock(&device.pending);
    Where where;
    FileOp *op = locate(id, &where);
    T value = op && (!finished || where == Where::Completed) ? op->*field : 0;
    LIST_unlock(&device.pending);
    return value;
}

} // namespace

int32_t FILESYS_init(int32_t handles, int32_t, int32_t operations)
{
    if (g_fs.initialised)
        return 1;
    THREAD_init(0);
    g_fs.stop.store(false);
    if (!fileinit(handles > 0 ? handles : kDefaultHandles) || !LIST_init(&g_fs.freeops, nullptr, nullptr) ||
        !FILEARCHIVE_init())
        return 0;
    for (FileDevice &device : g_fs.devices) {
        device.running.store(0);
        device.current = nullptr;
    }
    int count = operations > 0 ? operations : kDefaultOps;
    g_fs.poolbytes = (size_t)count * sizeof(FileOp);
    g_fs.pool = static_cast<FileOp *>(pagealloc(&g_fs.poolbytes));
    if (!g_fs.pool)
        return 0;
    for (int i = 0; i < count; i++)
        LIST_addtail(&g_fs.freeops, &g_fs.pool[i]);
    g_fs.initialised = true;
    if (!g_fs.atexitregistered) {
        g_fs.atexitregistered = true;
        SYS_atexit(FILESYS_shutdown);
    }
    return 1;
}

void FILESYS_shutdown()
{
    if (!g_fs.initialised)
        return;
    FILEARCHIVE_shutdown();
    g_fs.stop.store(true);
    for (FileDevice &device : g_fs.devices)
        stopdevice(device);
    pagefree(g_fs.pool, g_fs.poolbytes);
    g_fs.pool = nullptr;
    LIST_free(&g_fs.freeops);
    fileshutdown();
    g_fs.initialised = false;
}

int32_t FILESYS_isinit() { return g_fs.initialised ? 1 : 0; }

FileOp *FILE_allocateop(uint32_t type, int32_t priority, uintptr_t user, int32_t device)
{
    if (!g_fs.initialised || !validdevice(device)) {
        DBG_fail(__FILE__, __LINE__, "FILE_queueop - ATTEMPT TO QUEUE FILEOP ON NON-EXISTANT DEVICE.\n");
        return nullptr;
    }
    FileOp *op = static_cast<FileOp *>(LIST_removehead(&g_fs.freeops));
    if (!op) {
        DBG_fail(__FILE__, __LINE__, "FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n");
        return nullptr;
    }
    FILE_startdevice(device);
    FileDevice &dev = g_fs.devices[device];
    op->type = type;
    op->priority = (uint8_t)priority;
    op->user = user;
    op->flags &= ~0xFFu;
    op->status = 0;
    op->error = 0;
    op->handle = 0;
    op->callback = nullptr;
    op->a = op->b = 0;
    op->c = nullptr;
    op->ahead = 0;
    op->name[0] = 0;
    LIST_lock(&dev.pending);
    uint32_t serial = dev.serial;
    dev.serial = serial >= kSerials ? 1 : serial + 1;
    op->id = serial << 5 | (uint32_t)device;
    LIST_unlock(&dev.pending);
    return op;
}

uint32_t FILE_queueop(FileOp *op)
{
    FileDevice &device = deviceof(op->id);
    if (!device.running.load()) {
        DBG_fail(__FILE__, __LINE__, "FILE_queueop - ATTEMPT TO QUEUE FILEOP ON NON-EXISTANT DEVICE.\n");
        return 0;
    }
    uint32_t id = op->id;
    LIST_insertsorted(&device.pending, op);
    THREAD_eventset(device.wake);
    return id;
}

uint32_t FILESYS_opkey(void *node, void *arg)
{
    const FileOp *op = static_cast<const FileOp *>(node);
    const FileDevice *device = static_cast<const FileDevice *>(arg);
    // Serials wrap, so order within a priority by age rather than by serial:
    // every queued operation ages alike with each new serial, and the oldest
    // sorts first even when the counter has wrapped since it was queued.
    uint32_t serial = op->id >> 5 & kSerials;
    uint32_t age = (device->serial + kSerials - serial) % kSerials;
    if (age == 0)
        age = kSerials;
    return (uint32_t)op->priority << 24 | (kSerials - age);
}

void FILE_setserial(int32_t device, uint32_t serial)
{
    if (!g_fs.initialised || !validdevice(device) || serial < 1 || serial > kSerials)
        return;
    FILE_startdevice(device);
    FileDevice &dev = g_fs.devices[device];
    LIST_lock(&dev.pending);
    dev.serial = serial;
    LIST_unlock(&dev.pending);
}

void FILE_startdevice(int32_t device)
{
    if (!validdevice(device))
        return;
    FileDevice &dev = g_fs.devices[device];
    if (dev.running.load())
        return;
    LIST_lock(&g_fs.freeops);
    if (!dev.running.load()) {
        LIST_init(&dev.pending, FILESYS_opkey, &dev);
        LIST_initshared(&dev.completed, nullptr, nullptr, &dev.pending);
        dev.wake = THREAD_eventcreate();
        dev.done = eventcreatemanual();
        dev.atomiclock = LOCK_create();
        dev.current = nullptr;
        dev.inflight.store(0);
        dev.serial = 1;
        dev.level = kNormalLevel;
        dev.running.store(1);
        std::memset(&dev.thread, 0, sizeof dev.thread);
        if (!THREAD_createarg(FILE_devicethread, reinterpret_cast<void *>((intptr_t)device), 0,
                              kDeviceThreadPriority, 0, &dev.thread)) {
            dev.running.store(0);
            DBG_fail(__FILE__, __LINE__, "FILE_startdevice - FAILED TO START THREAD FOR FILE SYSTEM DEVICE.\n");
        }
    }
    LIST_unlock(&g_fs.freeops);
}

void FILE_devicethread(void *arg)
{
    int32_t number = (int32_t)reinterpret_cast<intptr_t>(arg);
    FileDevice &device = g_fs.devices[number];
    eventset(device.done);
    while (!g_fs.stop.load()) {
        bool blocked;
        FileOp *op = nextop(device, &blocked);
        if (!op) {
            waitforwork(device, number, blocked);
            continue;
        }
        // A pending operation that is cancelled leaves the pending list, so
        // whatever the thread takes is performed.
        perform(op, number);
        LIST_lock(&device.pending);
        LIST_addhead(&device.completed, op);
        device.current = nullptr;
        FileOpCallback callback = takecallback(op);
        uint32_t id = op->id;
        int32_t status = reported(op);
        uintptr_t user = op->user;
        LIST_unlock(&device.pending);
        if (callback)
            callback(id, status, user);
        device.inflight.fetch_sub(1);
        eventset(device.done);
    }
}

int32_t FILESYS_status(uint32_t id)
{
    if (!id || !devicerunning(id))
        return -3;
    FileDevice &device = deviceof(id);
    LIST_lock(&device.pending);
    Where where;
    FileOp *op = locate(id, &where);
    int32_t status = -3;
    if (where == Where::Completed)
        status = reported(op);
    else if (op)
        status = 0;
    LIST_unlock(&device.pending);
    return status;
}

int32_t FILESYS_waitop(uint32_t id)
{
    if (!id || !devicerunning(id))
        return -3;
    FileDevice &device = deviceof(id);
    for (;;) {
        uint32_t stamp = eventstamp(device.done);
        LIST_lock(&device.pending);
        Where where;
        locate(id, &where);
        LIST_unlock(&device.pending);
        if (where != Where::Current && where != Where::Pending)
            break;
        FILESYS_waitstamp(device.done, stamp);
    }
    return FILESYS_status(id);
}

void FILESYS_waitidle()
{
    if (!g_fs.initialised)
        return;
    // A callback on one device may queue work on another: look again until
    // one pass finds every device idle.
    for (bool settled = false; !settled;) {
        settled = true;
        for (FileDevice &device : g_fs.devices) {
            if (!device.running.load())
                continue;
            for (;;) {
                uint32_t stamp = eventstamp(device.done);
                LIST_lock(&device.pending);
                bool idle = LIST_count(&device.pending) == 0 && device.inflight.load() == 0;
                LIST_unlock(&device.pending);
                if (idle)
                    break;
                settled = false;
                FILESYS_waitstamp(device.done, stamp);
            }
        }
    }
}

void FILESYS_waitstamp(FileEvent *event, uint32_t stamp)
{
    if (THREAD_ismain(THREAD_MAIN)) {
        // The main thread keeps the system poll running while it waits.
        POLL_system(0);
        eventwaitsince(event, stamp, 1);
    } else {
        eventwaitsince(event, stamp, -1);
    }
}

intptr_t FILESYS_completeop(uint32_t id)
{
    FileOp *op = nullptr;
    if (id && devicerunning(id)) {
        FileDevice &device = deviceof(id);
        LIST_lock(&device.pending);
        Where where;
        op = locate(id, &where);
        if (where == Where::Completed)
            LIST_unlink(&device.completed, op);
        else
            op = nullptr;
        LIST_unlock(&device.pending);
    }
    if (!op) {
        DBG_fail(__FILE__, __LINE__, "FILESYS_completeop - OPERATION NOT FOUND IN COMPLETED LIST.\n");
        return 0;
    }
    bool done = op->status == 1 && !(op->flags & FILEOP_CANCELLED);
    intptr_t result = 0;
    switch (op->type) {
    case FILEOP_OPEN:
        if (done)
            result = op->handle;
        else if (op->handle)
            fileclose(op->handle);
        break;
    case FILEOP_CLOSE:
        result = fileclose(op->handle);
        break;
    case FILEOP_READ:
    case FILEOP_WRITE:
        result = op->b;
        break;
    case FILEOP_SIZE:
    case FILEOP_EXISTS:
        result = op->a;
        break;
    case FILEOP_SETEND:
    case FILEOP_DELETE:
        result = op->status == 1;
        break;
    case FILEOP_OPENARCHIVE:
        if (done)
            result = FILEARCHIVE_join(static_cast<FileArchive *>(op->c));
        else
            FILEARCHIVE_free(static_cast<FileArchive *>(op->c));
        break;
    case FILEOP_CLOSEARCHIVE:
        FILEARCHIVE_free(static_cast<FileArchive *>(op->c));
        result = 1;
        break;
    default:
        break;
    }
    releaseop(op);
    return result;
}

void FILESYS_callbackop(uint32_t id, FileOpCallback callback)
{
    if (!callback) {
        DBG_fail(__FILE__, __LINE__, "FILESYS_callbackop - can not specify a NULL callback.\n");
        return;
    }
    FileOp *op = nullptr;
    Where where = Where::Nowhere;
    FileOpCallback now = nullptr;
    int32_t status = 0;
    uintptr_t user = 0;
    if (id && devicerunning(id)) {
        FileDevice &device = deviceof(id);
        LIST_lock(&device.pending);
        op = locate(id, &where);
        if (op) {
            op->callback = callback;
            op->flags |= FILEOP_WANTSCALLBACK;
            if (where == Where::Completed) {
                now = takecallback(op);
                status = reported(op);
                user = op->user;
            }
        }
        LIST_unlock(&device.pending);
    }
    if (!op) {
        DBG_fail(__FILE__, __LINE__, "FILESYS_callbackop - UNKNOWN FILEOP.\n");
        return;
    }
    if (now)
        now(id, status, user);
}

int32_t FILESYS_cancelop(uint32_t id)
{
    if (!id || !devicerunning(id))
        return 0;
    FileDevice &device = deviceof(id);
    LIST_lock(&device.pending);
    Where where;
    FileOp *op = locate(id, &where);
    if (!op || where == Where::Completed || !cancellable(op->type) || (op->flags & FILEOP_CANCELLED)) {
        LIST_unlock(&device.pending);
        return 0;
    }
    op->flags |= FILEOP_CANCELLED;
    FileOpCallback callback = nullptr;
    uintptr_t user = op->user;
    if (where == Where::Current) {
        if (op->type == FILEOP_READ || op->type == FILEOP_WRITE)
            filecancel(op->handle);
    } else {
        // Never run: nothing was moved or found.
        op->a = op->type == FILEOP_READ || op->type == FILEOP_WRITE ? op->a : 0;
        op->b = 0;
        LIST_unlink(&device.pending, op);
        LIST_addhead(&device.completed, op);
        callback = takecallback(op);
    }
    LIST_unlock(&device.pending);
    if (callback)
        callback(id, -1, user);
    if (where == Where::Pending)
        eventset(device.done);
    return 1;
}

void FILESYS_setpriority(uint32_t id, int32_t priority)
{
    if (!id || !devicerunning(id))
        return;
    FileDevice &device = deviceof(id);
    LIST_lock(&device.pending);
    Where where;
    FileOp *op = locate(id, &where);
    if (op && where == Where::Pending) {
        LIST_unlink(&device.pending, op);
        op->priority = (uint8_t)priority;
        LIST_insertsorted(&device.pending, op);
    } else if (op) {
        op->priority = (uint8_t)priority;
    }
    LIST_unlock(&device.pending);
    THREAD_eventset(device.wake);
}

uint32_t FILESYS_operror(uint32_t id)
{
    return opfield(id, &FileOp::error, true);
}

uintptr_t FILESYS_opuser(uint32_t id)
{
    return opfield(id, &FileOp::user, false);
}

int32_t FILESYS_opdevice(uint32_t id)
{
    return (int32_t)(id & (FILESYS_DEVICES - 1));
}

intptr_t FILESYS_atomic(FileAtomicFn function, int32_t device, int32_t priority, void *argument)
{
    if (!g_fs.initialised) {
        DBG_fail(__FILE__, __LINE__, "FILESYS_atomic - FILE SYSTEM NOT INITIALIZED, CALL FILESYS_init().\n");
        return 0;
    }
    if (!validdevice(device)) {
        DBG_fail(__FILE__, __LINE__, "FILESYS_atomic - CALLED WITH ILLEGAL FILE DEVICE (%d).\n", (int)device);
        return 0;
    }
    FILE_startdevice(device);
    FileDevice &dev = g_fs.devices[device];
    LockHold hold(dev.atomiclock);
    uint32_t level = dev.level;
    if (level < (uint32_t)priority) {
        DBG_fail(__FILE__, __LINE__,
                 "FILESYS_atomic - CALLED AT PRIORITY (%d) LOWER THAN CURRENT DEVICE PRIORITY (%d).\n", (int)priority,
                 (int)level);
        return 0;
    }
    LIST_lock(&dev.pending);
    dev.level = (uint32_t)priority;
    LIST_unlock(&dev.pending);
    intptr_t result = function(priority, argument);
    LIST_lock(&dev.pending);
    dev.level = level;
    // Only work the step held back needs the thread woken: anything queued
    // later wakes it itself, and a needless wake costs a switch each way on
    // one processor.
    bool heldback = dev.pending.head != nullptr;
    LIST_unlock(&dev.pending);
    if (heldback)
        THREAD_eventset(dev.wake);
    return result;
}

int32_t FILESYS_commit(int32_t handle)
{
    return filecommit(handle);
}
