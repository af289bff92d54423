// Blocking file calls, one queued operation each: the call waits for its
// operation (the main thread keeps the system poll running meanwhile) and
// completes it. Reads and writes of any length run as a chain of operations
// of at most 8192 bytes, each queued by the completion of the one before.
#pragma once

#include "engine/file/filesys.h"

#include <cstdint>

// The priority of whole-file jobs.
constexpr int32_t FILE_defaultpriority = 100;
// The most one operation of a chain moves.
constexpr uint32_t FILE_CHAINSTEP = 8192;

// 1 when the open succeeded; the handle (or 0) in *handle. Modes as
// FILESYS_open's.
int32_t FILE_open(const char *name, uint32_t mode, int32_t priority, int32_t *handle);
// Bytes moved; the chain stops at the first short step or failure.
uint32_t FILE_read(int32_t handle, uint32_t position, void *buffer, uint32_t count, int32_t priority);
uint32_t FILE_write(int32_t handle, uint32_t position, const void *buffer, uint32_t count, int32_t priority);
// The operation's result; 0 when none could be queued.
int32_t FILE_close(int32_t handle, int32_t priority);
uint32_t FILE_getsize(int32_t handle, int32_t priority);
int32_t FILE_setend(int32_t handle, uint32_t position, int32_t priority);
// Opens a persistent archive; 1 and its number (-1, -2, ...) in *number.
// The second word is not read.
int32_t FILE_openhandle(const char *name, int32_t unused, int32_t priority, int32_t *number);
int32_t FILE_closehandle(int32_t number, int32_t priority);
// 1 or 0.
int32_t FILE_existspri(const char *name, int32_t priority);
int32_t FILE_delete(const char *name, int32_t priority);
int32_t FILE_exists(const char *name);
