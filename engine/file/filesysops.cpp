// The producers of the file-operation system: each fills a new operation
// and queues it on the device of its name or handle.
#include "engine/file/filesys.h"

#include "engine/file/filearchive.h"

#include <cstring>

namespace {

// Builds the operation for the producers that take a name. The name is copied into the operation
// itself, so the caller's string may be changed or freed as soon as the producer returns.
FileOp *namedop(uint32_t type, const char *name, int32_t priority, uintptr_t user)
{
    // A null name becomes the empty string, so the length, device and copy steps below need no
    // null test.
    if (!name)
        name = "";
    size_t length = std::strlen(name);
    // The NUL must fit too: a name of 4095 bytes fills the 4096-byte array exactly, while one of
    // 4096 is refused before any operation is taken.
    if (length >= FILESYS_NAMESIZE)
        return nullptr; // refused softly: no host path is this long
    FileOp *op = FILE_allocateop(type, priority, user, FILESYS_device(name));
    if (!op)
        return nullptr;
    std::memcpy(op->name, name, length + 1);
    // c points into this same operation, so a FileOp copied elsewhere would still refer to the
    // name in the original.
    op->c = op->name;
    op->flags |= FILEOP_OWNSNAME;
    return op;
}

// The handle also picks the device, through FILESYS_handledevice, so operations on one handle
// queue on the same device as long as that answer stays the same.
FileOp *handleop(uint32_t type, int32_t handle, int32_t priority, uintptr_t user)
{
    FileOp *op = FILE_allocateop(type, priority, user, FILESYS_handledevice(handle));
    if (op)
        op->handle = handle;
    return op;
}

// Last step of each producer here. It accepts the null of a failed allocation and turns it into id
// 0, which is why producers test op only around their own fields.
uint32_t queued(FileOp *op, FileOpCallback callback)
{
    if (!op)
        return 0;
    // Must come before FILE_queueop: once queued, the device thread may run and finish the
    // operation at any moment.
    if (callback) {
        op->callback = callback;
        op->flags |= FILEOP_WANTSCALLBACK;
    }
    return FILE_queueop(op);
}

} // namespace

uint32_t FILESYS_open(const char *name, uint32_t mode, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    FileOp *op = namedop(FILEOP_OPEN, name, priority, user);
    if (op)
        op->a = mode;
    return queued(op, callback);
}

uint32_t FILESYS_close(int32_t handle, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return queued(handleop(FILEOP_CLOSE, handle, priority, user), callback);
}

uint32_t FILESYS_read(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority,
                      uintptr_t user, FileOpCallback callback)
{
    FileOp *op = handleop(FILEOP_READ, handle, priority, user);
    if (op) {
        op->a = position;
        op->b = count;
        // Only the pointer is kept, so the buffer must stay valid until the operation has
        // finished.
        op->c = buffer;
    }
    return queued(op, callback);
}

uint32_t FILESYS_readahead(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t ahead,
                           int32_t priority, uintptr_t user, FileOpCallback callback)
{
    FileOp *op = handleop(FILEOP_READ, handle, priority, user);
    if (op) {
        op->a = position;
        op->b = count;
        op->c = buffer;
        // The one difference from FILESYS_read. With position 0, count 4096 and ahead 8192, the
        // caller promises a next read at 4096 into buffer + 4096.
        op->ahead = ahead;
    }
    return queued(op, callback);
}

uint32_t FILESYS_write(int32_t handle, uint32_t position, const void *buffer, uint32_t count, int32_t priority,
                       uintptr_t user, FileOpCallback callback)
{
    FileOp *op = handleop(FILEOP_WRITE, handle, priority, user);
    if (op) {
        op->a = position;
        op->b = count;
        // c serves reads and writes alike, hence the cast. The bytes are not copied here, so the
        // caller must leave them unchanged until the write has finished.
        op->c = const_cast<void *>(buffer);
    }
    return queued(op, callback);
}

uint32_t FILESYS_size(int32_t handle, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return queued(handleop(FILEOP_SIZE, handle, priority, user), callback);
}

uint32_t FILESYS_setend(int32_t handle, uint32_t position, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    FileOp *op = handleop(FILEOP_SETEND, handle, priority, user);
    // The position goes in b, not in a as for reads and writes.
    if (op)
        op->b = position;
    return queued(op, callback);
}

uint32_t FILESYS_exists(const char *name, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return queued(namedop(FILEOP_EXISTS, name, priority, user), callback);
}

uint32_t FILESYS_delete(const char *name, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return queued(namedop(FILEOP_DELETE, name, priority, user), callback);
}

uint32_t FILESYS_marker(int32_t device, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    // The device number comes straight from the caller, with no name or handle to derive it from,
    // so it is range-checked here: 0 to 31 pass.
    if (device < 0 || device >= FILESYS_DEVICES)
        return 0;
    return queued(FILE_allocateop(FILEOP_MARKER, priority, user, device), callback);
}

uint32_t FILESYS_openarchive(const char *name, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return queued(namedop(FILEOP_OPENARCHIVE, name, priority, user), callback);
}

uint32_t FILESYS_closearchive(int32_t number, int32_t priority, uintptr_t user, FileOpCallback callback)
{
    // The number is resolved now, on the calling thread; the queued operation carries the archive
    // pointer and runs on that archive's own device.
    FileArchive *archive = FILEARCHIVE_find(number);
    if (!archive)
        return 0;
    FileOp *op = FILE_allocateop(FILEOP_CLOSEARCHIVE, priority, user, archive->device);
    if (op)
        op->c = archive;
    return queued(op, callback);
}
