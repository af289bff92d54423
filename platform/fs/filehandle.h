// The host file layer: files behind small integer handles, opened in the
// game's handful of modes, optionally mapped whole into memory, moved in
// transfer-size steps that another thread can stop between steps, with all
// work on one device serialised by that device's lock. A range of memory (an
// entry of a mapped archive) can stand in as a read-only file.
//
// A handle is the complement of its record's index (-1, -2, ...); 0 is never
// a handle. Failures give 0 and leave the host's error code in errno (EBADF
// for a handle that is not open).
#pragma once

#include <cstddef>
#include <cstdint>

// Modes of fileopen.
constexpr uint32_t FILEMODE_READ = 0x1;
constexpr uint32_t FILEMODE_WRITE = 0x2;
constexpr uint32_t FILEMODE_SHAREREAD = 0x4;
constexpr uint32_t FILEMODE_SHAREWRITE = 0x8;
constexpr uint32_t FILEMODE_CREATE = 0x10;   // with TRUNCATE: always anew; alone: only when new
constexpr uint32_t FILEMODE_TRUNCATE = 0x20; // alone: an existing file, emptied
constexpr uint32_t FILEMODE_NOBUFFER = 0x100;
constexpr uint32_t FILEMODE_SEQUENTIAL = 0x200;
constexpr uint32_t FILEMODE_WRITETHROUGH = 0x400;
constexpr uint32_t FILEMODE_MAP = 0x800; // cleared when mapping was not possible
// The data go to a new file beside the name, which replaces the named file
// only when filecommit succeeds; closing without a commit removes it, so the
// old file stays whole whatever happens to the writes.
constexpr uint32_t FILEMODE_REPLACE = 0x1000;

constexpr int FILE_DEVICES = 32;

// Creates the table of count records (0: 64); an existing table is shut
// down first. 1, or 0 when no memory could be had.
int fileinit(int count);
// Closes every open handle and frees the table.
void fileshutdown();
int fileisinit();

// Opens name (the game's spelling: see fspath.h) and stores the handle (0 on
// failure). A hint sets the transfer size (rounded up to the block size),
// else 16384. Directories are not opened.
int fileopen(const char *name, uint32_t mode, uint32_t hint, int32_t *handle);

// A read-only handle on size bytes at address, on the given device.
int filememopen(const void *address, uint32_t size, int device, uint32_t hint, int32_t *handle);

// Bytes moved from the handle's position, which advances by them. Reads stop
// at the end; writes to a mapped file or a memory handle stop at its size.
uint32_t fileread(int32_t handle, void *buffer, uint32_t count);
uint32_t filewrite(int32_t handle, const void *buffer, uint32_t count);

// A read of count bytes at position (a seek and a read) for a caller that
// goes on to read the file's next ahead bytes into the memory right after
// buffer + count: the host read of the last step may fetch them too, and a
// read of the same handle that continues this one (where it ended, into
// where it stopped filling) then takes its steps from them without a host
// read. Any other work on the device drops them, as does filedropahead.
uint32_t filereadahead(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t ahead);
void filedropahead(int device);

// The position, clamped to the size. 1 (0 for a bad handle).
int fileseek(int32_t handle, uint32_t position);
uint32_t filetell(int32_t handle);

// Ends an unmapped file at its current position, then moves the position;
// the result of ending the file (0 for a mapped file).
int filesetend(int32_t handle, uint32_t position);

// Fills those of mode, transfer size and size that are given; 1.
int fileinfo(int32_t handle, uint32_t *mode, uint32_t *transfer, uint32_t *size);

// Unmaps and closes; a FILEMODE_REPLACE file that was not committed is
// removed. 1.
int fileclose(int32_t handle);

// Stops a running read after its current step: nonzero when one ran.
int filecancel(int32_t handle);

int filedevice(int32_t handle);
// The mapped contents; null when the file is not mapped.
const void *fileview(int32_t handle);
// Enter and leave the handle's device lock.
void filelock(int32_t handle);
void fileunlock(int32_t handle);

// For a FILEMODE_REPLACE handle: syncs the new file, renames it over the
// name it was opened for and syncs the folder. 1; on failure 0, the new file
// removed and the old one left as it was.
int filecommit(int32_t handle);

// A whole file written by the replacing write: opened FILEMODE_REPLACE,
// written, committed and closed. True when the new file is in place; the
// old one is left whole otherwise.
bool filereplace(const char *name, const void *data, size_t size);

// 1 when the file was deleted.
int filedelete(const char *name);

// Tests only: a hook asked before every read and write step (write 1 for a
// write), also a read step whose bytes an earlier host read fetched ahead;
// 0 makes that step fail with EIO. Null removes it.
using FileTransferHook = int (*)(int32_t handle, int write, uint32_t position, uint32_t count);
void filesettransferhook(FileTransferHook hook);
