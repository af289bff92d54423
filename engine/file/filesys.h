// The file-operation system: every file access is a queued operation on one
// of 32 devices, each with a thread of its own that takes its operations one
// at a time, lowest priority number first and in order of queuing within a
// priority, and carries them out through the host file layer. Callers wait
// for an operation, poll its state or attach a completion callback, and
// complete every finished operation once to take its result.
//
// A file name is a plain path or an archive name, '|' and the name of an
// entry of that BIG archive opened with FILESYS_openarchive. Plain names that
// are missing on disk are also looked for in every opened archive, in order
// of opening. Everything here lives on device 0: the host has no drives.
#pragma once

#include "engine/thread/list.h"

#include <cstddef>
#include <cstdint>

// Completion callback: (id, status, user); status 1 done, -2 failed, -1 cancelled.
using FileOpCallback = void (*)(uint32_t id, int32_t status, uintptr_t user);

enum : uint32_t {
    FILEOP_OPEN = 0,
    FILEOP_CLOSE = 1,
    FILEOP_READ = 2,
    FILEOP_WRITE = 3,
    FILEOP_SIZE = 4,
    FILEOP_SETEND = 5,
    FILEOP_EXISTS = 6,
    FILEOP_DELETE = 7,
    FILEOP_MARKER = 8,
    FILEOP_OPENARCHIVE = 9,
    FILEOP_CLOSEARCHIVE = 10,
};

// Flags of an operation.
enum : uint32_t {
    FILEOP_OWNSNAME = 1,
    FILEOP_CANCELLED = 2,
    FILEOP_WANTSCALLBACK = 4,
    FILEOP_CALLEDBACK = 8,
};

// Open modes of FILESYS_open.
enum : uint32_t {
    FILEOPEN_READ = 1,        // read, shared reading; archives are searched
    FILEOPEN_CREATE = 2,      // otherwise read and write, a new file made
    FILEOPEN_TRUNCATE = 4,    // emptied; with CREATE always made anew
    FILEOPEN_MAP = 8,         // mapped whole into memory
    FILEOPEN_NOBUFFER = 16,
    FILEOPEN_SEQUENTIAL = 32,
    // Written to a new file beside the name that replaces it only on
    // FILESYS_commit, so a failed write never damages the old file.
    FILEOPEN_REPLACE = 64,
};

constexpr int FILESYS_DEVICES = 32;
constexpr int FILESYS_NAMESIZE = 4096; // a name's bytes with its NUL

struct FileArchive;
struct FileEvent;

struct FileOp {
    ListNode link;
    uint32_t id; // serial x 32 + device
    uint32_t type;
    uint32_t flags;
    int8_t status; // 0 not finished, 1 done, -2 failed
    uint8_t priority;
    uint32_t error; // the host's error code of a failed operation
    int32_t handle;
    uintptr_t user;
    FileOpCallback callback;
    uint32_t a; // open mode; position; size and exists result
    uint32_t b; // count (then count moved); set-end position
    void *c;    // buffer; the owned name; the FileArchive
    uint32_t ahead; // a read's caller goes on to read this many bytes next
    char name[FILESYS_NAMESIZE];
};

// Sets up the handle table (handles 0: 64), the devices and the operation
// pool (operations 0: 64); the second word is not read. 1; nothing is done
// when already set up.
int32_t FILESYS_init(int32_t handles, int32_t unused, int32_t operations);
// Closes every archive, stops the device threads and frees everything.
void FILESYS_shutdown();
// 1 between FILESYS_init and FILESYS_shutdown: operations may be queued.
int32_t FILESYS_isinit();

// Producers: the new operation's id, 0 when none could be made (also for a
// name too long to hold). A callback given here is attached before the
// operation is queued, so it runs on the device thread however soon the
// operation ends (one attached later by FILESYS_callbackop runs on the
// caller's thread when the operation has already finished).
uint32_t FILESYS_open(const char *name, uint32_t mode, int32_t priority, uintptr_t user,
                      FileOpCallback callback = nullptr);
uint32_t FILESYS_close(int32_t handle, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);
uint32_t FILESYS_read(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority,
                      uintptr_t user, FileOpCallback callback = nullptr);
// A read for a caller that will read the file's next ahead bytes into the
// memory after buffer + count with its next operation: when nothing else
// waits on the device, the device may fetch them with this one, and serves
// that next read from them if it comes straight after, with nothing else
// done on the device in between.
uint32_t FILESYS_readahead(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t ahead,
                           int32_t priority, uintptr_t user, FileOpCallback callback);
uint32_t FILESYS_write(int32_t handle, uint32_t position, const void *buffer, uint32_t count, int32_t priority,
                       uintptr_t user, FileOpCallback callback = nullptr);
uint32_t FILESYS_size(int32_t handle, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);
uint32_t FILESYS_setend(int32_t handle, uint32_t position, int32_t priority, uintptr_t user,
                        FileOpCallback callback = nullptr);
uint32_t FILESYS_exists(const char *name, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);
uint32_t FILESYS_delete(const char *name, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);
uint32_t FILESYS_marker(int32_t device, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);
uint32_t FILESYS_openarchive(const char *name, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);
// 0 without queuing when no archive has that number.
uint32_t FILESYS_closearchive(int32_t number, int32_t priority, uintptr_t user, FileOpCallback callback = nullptr);

// 0 queued or running, 1 done, -2 failed, -1 cancelled, -3 unknown id.
int32_t FILESYS_status(uint32_t id);
// Waits until the operation is neither queued nor running (the main thread
// runs the system poll meanwhile) and returns FILESYS_status; -3 for id 0
// or a device that was never started.
int32_t FILESYS_waitop(uint32_t id);
// Waits until no device has an operation queued or running, callbacks
// included (a run on a manual clock settles the file threads this way, so
// that its loads land on the same frame every time).
void FILESYS_waitidle();
// One wait of a loop that waits for something a device thread does: returns
// once the event's stamp has moved past the one taken before the loop last
// looked (eventstamp), or, on the main thread, after a system poll and at
// most a millisecond, so that the poll keeps running.
void FILESYS_waitstamp(FileEvent *event, uint32_t stamp);
// Takes a finished operation's result and returns it to the pool.
intptr_t FILESYS_completeop(uint32_t id);
// Attaches a completion callback (called on the device thread; at once on
// the caller's thread when the operation has already finished).
void FILESYS_callbackop(uint32_t id, FileOpCallback callback);
// Cancels a pending or running open, read, write, size, exists, marker or
// archive open: 1 when it was marked, else 0. A pending one completes at
// once with status -1.
int32_t FILESYS_cancelop(uint32_t id);
void FILESYS_setpriority(uint32_t id, int32_t priority);
uint32_t FILESYS_operror(uint32_t id);
uintptr_t FILESYS_opuser(uint32_t id);
int32_t FILESYS_opdevice(uint32_t id);

// Runs function(priority, argument) on the calling thread as one step of the
// device: until it returns, the device thread takes only operations of that
// priority or more urgent. Returns the function's result.
using FileAtomicFn = intptr_t (*)(int32_t priority, void *argument);
intptr_t FILESYS_atomic(FileAtomicFn function, int32_t device, int32_t priority, void *argument);

// For a handle opened with FILEOPEN_REPLACE: puts the written file in place
// of the named one (synced). 1, or 0 with the old file left as it was.
int32_t FILESYS_commit(int32_t handle);

// The halves of every producer, and the device machinery.
FileOp *FILE_allocateop(uint32_t type, int32_t priority, uintptr_t user, int32_t device);
uint32_t FILE_queueop(FileOp *op);
void FILE_startdevice(int32_t device);
void FILE_devicethread(void *device);
// Resolves a name to a handle (0 when nothing opened): an archive entry, a
// file on disk, or with archivesearch an entry of an opened archive.
int32_t FILESYS_opensystem(const char *name, uint32_t mode, int32_t archivesearch);
// Tests only: the next serial (1 .. 0xFFFFFF) the device hands out, so that
// the counter's wrap can be reached; the device is started when it is not.
void FILE_setserial(int32_t device, uint32_t serial);
// The sort key of the pending lists.
uint32_t FILESYS_opkey(void *op, void *device);

// Names and drives (the host has none: device 0, no letters).
int32_t FILESYS_device(const char *name);
int32_t FILESYS_handledevice(int32_t handle);
const void *FILESYS_handleview(int32_t handle);
// The absolute path; 0 when it does not fit out.
int32_t FILESYS_fullpath(const char *name, char *out, size_t size);
// A folder that cannot be entered is an abort report.
int32_t FILESYS_setdirectory(const char *path);
// The current folder; 0 (out empty) when it does not fit.
int32_t FILESYS_getdirectory(char *out, size_t size);
uint32_t FILESYS_drives();
int32_t FILESYS_pathdrive(const char *name, char *root, size_t size);
int32_t FILESYS_driveletter(const char *name);
// Free bytes on the filesystem holding path.
uint64_t FILESYS_diskfree(const char *path);
