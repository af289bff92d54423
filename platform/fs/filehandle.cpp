// The host file layer's handle table and transfers over POSIX files and
// mappings.
#include "platform/fs/filehandle.h"

#include "platform/fs/fspath.h"
#include "platform/mapfile/mapfile.h"
#include "platform/thread/syslock.h"
#include "platform/vm/vm.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileRecord {
    uint8_t inuse;
    uint8_t device;
    std::atomic<uint8_t> transferring;
    uint32_t mode;
    int system;       // -1 for a memory handle
    uint32_t transfer;
    size_t maplength; // bytes mapped by this record (0: nothing to unmap)
    uint8_t *mapped;
    uint32_t position;
    uint32_t size;
    char *temporary; // FILEMODE_REPLACE: the new file, until committed
    char *target;    // FILEMODE_REPLACE: the file it replaces
};

constexpr int kDefaultCount = 64;
constexpr uint32_t kDefaultTransfer = 16384;
constexpr uint32_t kUnknownSector = 2048;
// The most one host read fetches ahead of its step. Each host read costs
// about a microsecond beyond its copy, so a whole-file read in 8 KiB steps
// spends as long entering the kernel as copying; reads of 256 KiB come
// within a tenth of one read of the whole file and hold the drive for some
// tens of microseconds at most.
constexpr uint32_t kReadAheadMost = 256u << 10;

// Bytes a host read fetched past its step, already in the memory that the
// device's next read continuing the step would fill.
struct ReadAhead {
    int32_t handle;
    uint32_t position; // in the file, where they start
    uint8_t *at;       // in memory, where they are
    uint32_t bytes;
};

struct LayerState {
    std::mutex guard; // the table and slot allocation
    FileRecord *table = nullptr;
    int count = 0;
    size_t bytes = 0;
    SysCritSec devices[FILE_DEVICES];
    ReadAhead aheads[FILE_DEVICES]; // each under its device's lock
    std::once_flag devicesmade;
    std::atomic<FileTransferHook> hook{nullptr};
    std::atomic<uint32_t> temporaries{0};
};
LayerState g_layer;

bool maketable(int count)
{
    size_t bytes = SYS_roundtopages((size_t)count * sizeof(FileRecord));
    void *table = SYS_mapmemory(bytes);
    if (!table)
        return false;
    g_layer.table = static_cast<FileRecord *>(table);
    g_layer.count = count;
    g_layer.bytes = bytes;
    return true;
}

FileRecord *record(int32_t handle)
{
    int32_t index = ~handle;
    if (handle >= 0 || !g_layer.table || index >= g_layer.count || !g_layer.table[index].inuse) {
        errno = EBADF;
        return nullptr;
    }
    return &g_layer.table[index];
}

// The device locks live for the whole run: a lock is never deleted while a
// thread may still be about to enter it.
SysCritSec *devicelock(int device)
{
    std::call_once(g_layer.devicesmade, [] {
        for (SysCritSec &lock : g_layer.devices)
            SYS_csinit(&lock);
    });
    return &g_layer.devices[device];
}

class DeviceHold {
public:
    explicit DeviceHold(int device) : m_lock(devicelock(device)) { SYS_csenter(m_lock); }
    ~DeviceHold() { SYS_csleave(m_lock); }
    DeviceHold(const DeviceHold &) = delete;
    DeviceHold &operator=(const DeviceHold &) = delete;

private:
    SysCritSec *m_lock;
};

// The first free record, cleared and marked in use; the table is made on
// first use. -1 when none is free.
int takeslot()
{
    std::lock_guard<std::mutex> hold(g_layer.guard);
    if (!g_layer.table && !maketable(kDefaultCount))
        return -1;
    for (int i = 0; i < g_layer.count; i++) {
        FileRecord &at = g_layer.table[i];
        if (!at.inuse) {
            std::memset(static_cast<void *>(&at), 0, sizeof at);
            at.inuse = 1;
            at.system = -1;
            return i;
        }
    }
    errno = EMFILE;
    return -1;
}

void freeslot(FileRecord *at)
{
    std::free(at->temporary);
    std::free(at->target);
    std::lock_guard<std::mutex> hold(g_layer.guard);
    std::memset(static_cast<void *>(at), 0, sizeof *at);
}

int openflags(uint32_t mode)
{
    int flags = O_CLOEXEC;
    bool read = mode & FILEMODE_READ, write = mode & FILEMODE_WRITE;
    flags |= write ? (read || (mode & FILEMODE_MAP) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if ((mode & FILEMODE_CREATE) && (mode & FILEMODE_TRUNCATE))
        flags |= O_CREAT | O_TRUNC;
    else if (mode & FILEMODE_CREATE)
        flags |= O_CREAT | O_EXCL;
    else if (mode & FILEMODE_TRUNCATE)
        flags |= O_TRUNC;
    if (mode & FILEMODE_WRITETHROUGH)
        flags |= O_DSYNC;
    return flags;
}

bool makesfile(uint32_t mode)
{
    return (mode & FILEMODE_CREATE) || (mode & FILEMODE_REPLACE);
}

// A new file beside target that no one else uses; its descriptor or -1.
int opentemporary(const char *target, char **temporary)
{
    const char *slash = std::strrchr(target, '/');
    size_t folder = slash ? (size_t)(slash - target + 1) : 0;
    size_t size = std::strlen(target) + 64;
    char *name = static_cast<char *>(std::malloc(size));
    if (!name)
        return -1;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::snprintf(name, size, "%.*s.%s.%d.%u.tmp", (int)folder, target, target + folder, (int)getpid(),
                      g_layer.temporaries.fetch_add(1));
        int file = open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0) {
            struct stat info;
            if (stat(target, &info) == 0)
                fchmod(file, info.st_mode & 07777);
            *temporary = name;
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    int error = errno;
    std::free(name);
    errno = error;
    return -1;
}

int opensystem(const char *name, uint32_t mode, FileRecord *at)
{
    char path[PATH_MAX];
    if (makesfile(mode)) {
        if (!FSPATH_resolve(name, path, sizeof path, 1))
            return -1;
    } else if (!FSPATH_translate(name, path, sizeof path)) {
        return -1;
    }
    if (mode & FILEMODE_REPLACE) {
        at->target = strdup(path);
        return at->target ? opentemporary(path, &at->temporary) : -1;
    }
    int flags = openflags(mode);
    int file = open(path, flags, 0666);
    if (file < 0 && (errno == ENOENT || errno == ENOTDIR) && !makesfile(mode) &&
        FSPATH_findcase(path, sizeof path, 0))
        file = open(path, flags, 0666);
    return file;
}

uint32_t transfersize(uint32_t hint, uint32_t sector)
{
    if (!hint || !sector)
        return kDefaultTransfer;
    if (hint < sector)
        return sector;
    uint64_t rounded = ((uint64_t)hint + sector - 1) / sector * sector;
    return rounded > 0x7FFFFFFF ? 0x7FFFFFFF : (uint32_t)rounded;
}

void mapwhole(FileRecord *at)
{
    if (!(at->mode & FILEMODE_MAP))
        return;
    // A writable view is the process's own copy: the game's stores into a
    // mapped file never reach the disk.
    void *view = MAPFILE_view(at->system, at->size, at->mode & FILEMODE_WRITE);
    if (!view) {
        at->mode &= ~FILEMODE_MAP;
        return;
    }
    at->mapped = static_cast<uint8_t *>(view);
    at->maplength = at->size;
}

bool allowed(int32_t handle, int write, uint32_t position, uint32_t count)
{
    FileTransferHook hook = g_layer.hook.load();
    if (hook && !hook(handle, write, position, count)) {
        errno = EIO;
        return false;
    }
    return true;
}

bool retryable(int error)
{
    return error == EINTR || error == EAGAIN;
}

// The caller holds the device's lock.
void dropahead(int device)
{
    g_layer.aheads[device].bytes = 0;
}

// The bytes read ahead that start the step at the record's position into
// to, or null. A shorter rest (a host read that ended early) is not used:
// the step reads again, so a short step still means the end of the file.
ReadAhead *aheadfor(FileRecord *at, int32_t handle, const uint8_t *to, uint32_t step)
{
    ReadAhead &ahead = g_layer.aheads[at->device];
    if (ahead.bytes >= step && ahead.handle == handle && ahead.position == at->position && ahead.at == to)
        return &ahead;
    return nullptr;
}

// Moves the handle's next count bytes into buffer in transfer-size steps
// until the end, a failure or a cancel; the last step's host read also
// fetches up to ahead more bytes behind it (kept as the device's read-ahead)
// and a step the read-ahead holds is taken from it. The caller holds the
// device's lock.
uint32_t readsteps(FileRecord *at, int32_t handle, void *buffer, uint32_t count, uint32_t ahead)
{
    if (at->position > at->size)
        at->position = at->size;
    uint32_t remaining = count < at->size - at->position ? count : at->size - at->position;
    uint8_t *to = static_cast<uint8_t *>(buffer);
    uint32_t total = 0;
    bool failed = false;
    at->transferring.store(1);
    while (remaining > 0 && at->transferring.load()) {
        uint32_t step = remaining < at->transfer ? remaining : at->transfer;
        uint32_t moved;
        if (at->mapped) {
            std::memcpy(to, at->mapped + at->position, step);
            moved = step;
            sched_yield();
        } else {
            if (!allowed(handle, 0, at->position, step)) {
                failed = true;
                break;
            }
            if (ReadAhead *held = aheadfor(at, handle, to, step)) {
                held->position += step;
                held->at += step;
                held->bytes -= step;
                moved = step;
            } else {
                dropahead(at->device);
                uint32_t left = at->size - at->position - step;
                uint32_t extra = step < remaining ? 0 : std::min({ahead, left, kReadAheadMost});
                ssize_t got = pread(at->system, to, (size_t)step + extra, (off_t)at->position);
                if (got < 0 && retryable(errno)) {
                    usleep(1000);
                    continue;
                }
                if (got < 0) {
                    failed = true;
                    break;
                }
                moved = (uint32_t)got < step ? (uint32_t)got : step;
                if ((uint32_t)got > step)
                    g_layer.aheads[at->device] = {handle, at->position + step, to + step, (uint32_t)got - step};
            }
        }
        at->position += moved;
        to += moved;
        total += moved;
        remaining -= moved;
        if (moved < step)
            break;
    }
    // A failed or cancelled read is not continued.
    if (!at->transferring.exchange(0) || failed)
        dropahead(at->device);
    return failed ? 0 : total;
}

void unmap(FileRecord *at)
{
    if (at->maplength)
        MAPFILE_unview(at->mapped, at->maplength);
    at->maplength = 0;
    at->mapped = nullptr;
}

// Syncs the folder that holds path, so that a rename in it is on the disk.
bool syncfolder(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    std::string folder = slash ? std::string(path, slash == path ? 1 : (size_t)(slash - path)) : ".";
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool synced = fsync(dir) == 0 || errno == EINVAL;
    close(dir);
    return synced;
}

} // namespace

int fileinit(int count)
{
    if (fileisinit())
        fileshutdown();
    std::lock_guard<std::mutex> hold(g_layer.guard);
    return maketable(count > 0 ? count : kDefaultCount) ? 1 : 0;
}

void fileshutdown()
{
    for (int i = 0; i < g_layer.count; i++) {
        if (g_layer.table && g_layer.table[i].inuse)
            fileclose(~i);
    }
    std::lock_guard<std::mutex> hold(g_layer.guard);
    if (g_layer.table)
        SYS_unmapmemory(g_layer.table, g_layer.bytes);
    g_layer.table = nullptr;
    g_layer.count = 0;
}

int fileisinit()
{
    std::lock_guard<std::mutex> hold(g_layer.guard);
    return g_layer.table != nullptr;
}

int fileopen(const char *name, uint32_t mode, uint32_t hint, int32_t *handle)
{
    *handle = 0;
    int index = takeslot();
    if (index < 0)
        return 0;
    FileRecord *at = &g_layer.table[index];
    at->mode = mode;
    at->device = 0; // no drive letters: every path is on device 0
    DeviceHold hold(at->device);
    dropahead(at->device); // an open may empty or replace a file
    int file = opensystem(name ? name : "", mode, at);
    struct stat info;
    if (file >= 0 && (fstat(file, &info) != 0 || S_ISDIR(info.st_mode))) {
        if (S_ISDIR(info.st_mode))
            errno = EISDIR;
        int error = errno;
        close(file);
        errno = error;
        file = -1;
    }
    if (file < 0) {
        int error = errno;
        freeslot(at);
        errno = error;
        return 0;
    }
    at->system = file;
    at->transfer = transfersize(hint, info.st_blksize > 0 ? (uint32_t)info.st_blksize : kUnknownSector);
    at->size = info.st_size > (off_t)UINT32_MAX ? UINT32_MAX : (uint32_t)info.st_size;
    if (mode & FILEMODE_SEQUENTIAL)
        posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
    mapwhole(at);
    *handle = ~index;
    return 1;
}

int filememopen(const void *address, uint32_t size, int device, uint32_t hint, int32_t *handle)
{
    *handle = 0;
    int index = takeslot();
    if (index < 0)
        return 0;
    FileRecord *at = &g_layer.table[index];
    at->device = (uint8_t)(device & (FILE_DEVICES - 1));
    at->mode = FILEMODE_MAP;
    at->transfer = hint ? hint : kDefaultTransfer;
    at->mapped = static_cast<uint8_t *>(const_cast<void *>(address));
    at->size = size;
    *handle = ~index;
    return 1;
}

uint32_t fileread(int32_t handle, void *buffer, uint32_t count)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    dropahead(at->device);
    return readsteps(at, handle, buffer, count, 0);
}

uint32_t filereadahead(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t ahead)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    at->position = position < at->size ? position : at->size;
    return readsteps(at, handle, buffer, count, ahead);
}

void filedropahead(int device)
{
    DeviceHold hold(device & (FILE_DEVICES - 1));
    dropahead(device & (FILE_DEVICES - 1));
}

uint32_t filewrite(int32_t handle, const void *buffer, uint32_t count)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    dropahead(at->device);
    if (at->mapped && !(at->mode & FILEMODE_WRITE)) {
        errno = EACCES;
        return 0;
    }
    uint32_t remaining = count;
    if (at->mapped && remaining > at->size - at->position)
        remaining = at->size - at->position;
    const uint8_t *from = static_cast<const uint8_t *>(buffer);
    uint32_t total = 0;
    while (remaining > 0) {
        uint32_t step = remaining < at->transfer ? remaining : at->transfer;
        uint32_t moved;
        if (at->mapped) {
            std::memcpy(at->mapped + at->position, from, step);
            moved = step;
        } else {
            if (!allowed(handle, 1, at->position, step))
                return 0;
            ssize_t put = pwrite(at->system, from, step, (off_t)at->position);
            if (put < 0 && retryable(errno)) {
                usleep(1000);
                continue;
            }
            if (put < 0)
                return 0;
            moved = (uint32_t)put;
        }
        at->position += moved;
        from += moved;
        total += moved;
        remaining -= moved;
        if (at->position > at->size)
            at->size = at->position;
        if (moved < step)
            break;
    }
    return total;
}

int fileseek(int32_t handle, uint32_t position)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    dropahead(at->device);
    at->position = position < at->size ? position : at->size;
    return 1;
}

uint32_t filetell(int32_t handle)
{
    FileRecord *at = record(handle);
    return at ? at->position : 0;
}

int filesetend(int32_t handle, uint32_t position)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    dropahead(at->device);
    int ended = 0;
    if (!at->mapped) {
        ended = ftruncate(at->system, (off_t)at->position) == 0;
        if (ended)
            at->size = at->position;
    }
    at->position = position < at->size ? position : at->size;
    return ended;
}

int fileinfo(int32_t handle, uint32_t *mode, uint32_t *transfer, uint32_t *size)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    if (mode)
        *mode = at->mode;
    if (transfer)
        *transfer = at->transfer;
    if (size)
        *size = at->size;
    return 1;
}

int fileclose(int32_t handle)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    {
        DeviceHold hold(at->device);
        dropahead(at->device);
        unmap(at);
        if (at->system >= 0)
            close(at->system);
        if (at->temporary)
            unlink(at->temporary);
    }
    freeslot(at);
    return 1;
}

int filecancel(int32_t handle)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    return at->transferring.exchange(0);
}

int filedevice(int32_t handle)
{
    FileRecord *at = record(handle);
    return at ? at->device : 0;
}

const void *fileview(int32_t handle)
{
    FileRecord *at = record(handle);
    return at ? at->mapped : nullptr;
}

void filelock(int32_t handle)
{
    if (FileRecord *at = record(handle))
        SYS_csenter(devicelock(at->device));
}

void fileunlock(int32_t handle)
{
    if (FileRecord *at = record(handle))
        SYS_csleave(devicelock(at->device));
}

int filecommit(int32_t handle)
{
    FileRecord *at = record(handle);
    if (!at)
        return 0;
    DeviceHold hold(at->device);
    dropahead(at->device);
    if (!at->temporary) {
        errno = EINVAL;
        return 0;
    }
    bool done = fsync(at->system) == 0 && rename(at->temporary, at->target) == 0;
    int error = errno;
    if (!done)
        unlink(at->temporary);
    std::free(at->temporary);
    at->temporary = nullptr;
    // The new file is whole and in place once renamed; a folder that cannot
    // be synced does not undo that.
    if (done)
        syncfolder(at->target);
    errno = error;
    return done ? 1 : 0;
}

bool filereplace(const char *name, const void *data, size_t size)
{
    int32_t handle;
    if (!fileopen(name, FILEMODE_WRITE | FILEMODE_REPLACE, 0, &handle))
        return false;
    const uint8_t *at = static_cast<const uint8_t *>(data);
    bool written = true;
    // In pieces that a transfer's count holds.
    for (size_t done = 0; written && done < size;) {
        uint32_t piece = (uint32_t)std::min<size_t>(size - done, 1u << 30);
        written = filewrite(handle, at + done, piece) == piece;
        done += piece;
    }
    written = written && filecommit(handle);
    fileclose(handle);
    return written;
}

int filedelete(const char *name)
{
    char path[PATH_MAX];
    if (!FSPATH_resolve(name, path, sizeof path, 0))
        return 0;
    return unlink(path) == 0 ? 1 : 0;
}

void filesettransferhook(FileTransferHook hook)
{
    g_layer.hook.store(hook);
}
