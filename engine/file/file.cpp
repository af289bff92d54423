// Blocking file calls over the file-operation system, and the chained
// transfer that splits reads and writes into 8192-byte operations.
#include "engine/file/file.h"

#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "platform/fs/fileevent.h"

#include <atomic>

namespace {

using Producer = uint32_t (*)(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority,
                              uintptr_t user);

// Lives on the caller's stack while the chain runs; the steps run on the
// device thread.
struct Transfer {
    int32_t priority;
    int32_t handle;
    uint32_t position;
    std::atomic<uint32_t> remaining;
    uint32_t done;
    uint32_t step;
    uint8_t *buffer;
    Producer producer;
    std::atomic<uint32_t> current;
    FileEvent *ended; // the caller's, set when the chain ends
};

// One event per calling thread, made on its first transfer.
struct ThreadEvent {
    FileEvent *event = nullptr;
    ~ThreadEvent() { eventclose(event); }
};
thread_local ThreadEvent t_transferend;

FileEvent *transferend()
{
    if (!t_transferend.event)
        t_transferend.event = eventcreatemanual();
    return t_transferend.event;
}

uint32_t readproducer(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority,
                      uintptr_t user)
{
    return FILESYS_read(handle, position, buffer, count, priority, user);
}

uint32_t writeproducer(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority,
                       uintptr_t user)
{
    return FILESYS_write(handle, position, buffer, count, priority, user);
}

uint32_t stepsize(uint32_t remaining)
{
    return remaining < FILE_CHAINSTEP ? remaining : FILE_CHAINSTEP;
}

// The caller may return as soon as it sees the chain ended: the event is
// taken first, and the record is not touched after the stores.
void endtransfer(Transfer *transfer)
{
    FileEvent *ended = transfer->ended;
    transfer->remaining.store(0);
    transfer->current.store(0);
    eventset(ended);
}

void FILE_transferstep(uint32_t id, int32_t status, uintptr_t user)
{
    Transfer *transfer = reinterpret_cast<Transfer *>(user);
    uint32_t moved = (uint32_t)FILESYS_completeop(id);
    if (status != 1) {
        endtransfer(transfer);
        return;
    }
    transfer->position += moved;
    transfer->buffer += moved;
    transfer->done += moved;
    uint32_t remaining = moved < transfer->step ? 0 : transfer->remaining.load() - moved;
    if (remaining == 0) {
        endtransfer(transfer);
        return;
    }
    transfer->remaining.store(remaining);
    transfer->step = stepsize(remaining);
    uint32_t next = transfer->producer(transfer->handle, transfer->position, transfer->buffer, transfer->step,
                                       transfer->priority, user);
    if (!next) {
        endtransfer(transfer);
        return;
    }
    transfer->current.store(next);
    FILESYS_callbackop(next, FILE_transferstep);
}

uint32_t FILE_transfer(Producer producer, int32_t handle, uint32_t position, void *buffer, uint32_t count,
                       int32_t priority)
{
    if (count == 0)
        return 0;
    Transfer transfer;
    transfer.priority = priority;
    transfer.handle = handle;
    transfer.position = position;
    transfer.remaining.store(count);
    transfer.done = 0;
    transfer.step = stepsize(count);
    transfer.buffer = static_cast<uint8_t *>(buffer);
    transfer.producer = producer;
    transfer.ended = transferend();
    if (!transfer.ended)
        return 0;
    uint32_t first = producer(handle, position, buffer, transfer.step, priority, reinterpret_cast<uintptr_t>(&transfer));
    if (!first)
        return 0;
    transfer.current.store(first);
    FILESYS_callbackop(first, FILE_transferstep);
    // One wake at the end of the chain rather than one per step; the main
    // thread keeps the system poll running meanwhile.
    bool main = THREAD_ismain(THREAD_MAIN);
    for (;;) {
        uint32_t stamp = eventstamp(transfer.ended);
        if (transfer.remaining.load() == 0 && transfer.current.load() == 0)
            break;
        if (main) {
            POLL_system(0);
            eventwaitsince(transfer.ended, stamp, 1);
        } else {
            eventwaitsince(transfer.ended, stamp, -1);
        }
    }
    return transfer.done;
}

// Queues one operation, waits for it and completes it; 0 when none was queued.
intptr_t waitresult(uint32_t id)
{
    if (!id)
        return 0;
    FILESYS_waitop(id);
    return FILESYS_completeop(id);
}

} // namespace

int32_t FILE_open(const char *name, uint32_t mode, int32_t priority, int32_t *handle)
{
    *handle = (int32_t)waitresult(FILESYS_open(name, mode, priority, 0));
    return *handle != 0;
}

uint32_t FILE_read(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority)
{
    return FILE_transfer(readproducer, handle, position, buffer, count, priority);
}

uint32_t FILE_write(int32_t handle, uint32_t position, const void *buffer, uint32_t count, int32_t priority)
{
    return FILE_transfer(writeproducer, handle, position, const_cast<void *>(buffer), count, priority);
}

int32_t FILE_close(int32_t handle, int32_t priority)
{
    return (int32_t)waitresult(FILESYS_close(handle, priority, 0));
}

uint32_t FILE_getsize(int32_t handle, int32_t priority)
{
    return (uint32_t)waitresult(FILESYS_size(handle, priority, 0));
}

int32_t FILE_setend(int32_t handle, uint32_t position, int32_t priority)
{
    return (int32_t)waitresult(FILESYS_setend(handle, position, priority, 0));
}

int32_t FILE_openhandle(const char *name, int32_t, int32_t priority, int32_t *number)
{
    *number = (int32_t)waitresult(FILESYS_openarchive(name, priority, 0));
    return *number != 0;
}

int32_t FILE_closehandle(int32_t number, int32_t priority)
{
    return (int32_t)waitresult(FILESYS_closearchive(number, priority, 0));
}

int32_t FILE_existspri(const char *name, int32_t priority)
{
    return (int32_t)waitresult(FILESYS_exists(name, priority, 0));
}

int32_t FILE_delete(const char *name, int32_t priority)
{
    return (int32_t)waitresult(FILESYS_delete(name, priority, 0));
}

int32_t FILE_exists(const char *name)
{
    return FILE_existspri(name, FILE_defaultpriority);
}
