// Blocking file calls over the file-operation system, and the chained
// transfer that splits reads and writes into 8192-byte operations.
#include "engine/file/file.h"

#include "engine/file/filechain.h"

namespace {

// Turns queued file operations into calls that return when the work is over. The single-operation
// calls queue through a FILESYS function and hand the id to waitresult, which waits for the
// operation and then completes it. Reads and writes go through FILE_transfer, whose Blocking
// record on the stack holds both the transfer and the end it waits on; transferended finds that
// record again through the transfer's owner.
struct Blocking {
    FileChainEnd end;
    FileTransfer transfer;
};

void transferended(FileTransfer *transfer)
{
    FILECHAIN_end(&static_cast<Blocking *>(transfer->owner)->end);
}

// One wake at the end of the chain rather than one per step.
uint32_t FILE_transfer(FileProducer producer, int32_t handle, uint32_t position, void *buffer, uint32_t count,
                       int32_t priority)
{
    if (count == 0)
        return 0;
    Blocking blocking;
    if (!FILECHAIN_begin(&blocking.end))
        return 0;
    FILECHAIN_transfer(&blocking.transfer, producer, handle, position, buffer, count, priority, transferended,
                       &blocking);
    // The chain works on the stack record, so the function must not return before this wait is
    // over. done may then be less than count.
    FILECHAIN_wait(&blocking.end);
    return blocking.transfer.done;
}

// Queues one operation, waits for it and completes it; 0 when none was queued.
intptr_t waitresult(uint32_t id)
{
    // The caller cannot tell this 0 from an operation whose result was 0; FILE_open and
    // FILE_openhandle take both as failure.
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
    return FILE_transfer(FILECHAIN_readproducer, handle, position, buffer, count, priority);
}

uint32_t FILE_write(int32_t handle, uint32_t position, const void *buffer, uint32_t count, int32_t priority)
{
    // The const is cast away because FILE_transfer takes one buffer type for both directions.
    return FILE_transfer(FILECHAIN_writeproducer, handle, position, const_cast<void *>(buffer), count, priority);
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
    // Archive numbers are negative, so success is tested as not 0 rather than above 0.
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
