// The asynchronous file loader: whole files, or parts of open files, load in
// the background as chains of file operations linked by their completions,
// while the caller polls the request, attaches a completion callback,
// cancels it or releases it to take the data. Request ids carry a counter
// above the record's index, so an id of a reused record no longer matches.
#pragma once

#include <cstdint>

constexpr int32_t ASYNCFILE_MOST = 256;

// Called with the request's id when its last operation has finished.
using AsyncFileCallback = void (*)(uint32_t id);

// Creates the table of count requests (at most 256) from the heap the flags
// name, and the system-poll entry that runs main-thread callbacks;
// registers ASYNCFILE_shutdown to run at exit.
void ASYNCFILE_init(int32_t count, int32_t flags);
// Cancels every request, waits until none has an operation in flight (the
// main thread keeps polling), frees the table.
void ASYNCFILE_shutdown();

// Loads a whole file into a new block "ASYNCFILEBUF" taken with the flags.
// The request id, or 0 when no request is free or the open cannot be queued.
uint32_t ASYNCFILE_load(const char *name, int32_t flags);
// Loads a file from its start into buffer, at most most bytes (0 or less:
// no limit).
uint32_t ASYNCFILE_loadat(const char *name, void *buffer, int32_t most);
// Reads count bytes at position of a file the caller has open.
uint32_t ASYNCFILE_read(int32_t handle, uint32_t position, void *buffer, uint32_t count);

// Installs the completion callback, run on the device thread that finishes
// the request; at once when the request has already finished.
void ASYNCFILE_setcallback(uint32_t id, AsyncFileCallback callback);
// The same, but the callback runs on the main thread from the system poll
// (for callers such as the front end that must not run on device threads).
void ASYNCFILE_setpollcallback(uint32_t id, AsyncFileCallback callback);

// 1 when no file operation is in flight, 0 while busy, -1 for an unknown id.
int32_t ASYNCFILE_isdone(uint32_t id);

// Waits for the request, hands out its data (the start of its buffer) and
// the bytes read, and frees it: 1. 0 (data null, size 0) when the file could
// not be opened or its block not allocated; -1 for an unknown or cancelled
// request (outputs 0). A second release of one request is reported.
int32_t ASYNCFILE_release(uint32_t id, void **data, uint32_t *size);

// Stops a request: an operation in flight is cancelled and the request freed,
// with any block it allocated, once that operation completes; a finished,
// unreleased request is freed at once. 1, or -1 for an unknown or already
// cancelled request.
int32_t ASYNCFILE_cancel(uint32_t id);

// The poll entry that runs the main-thread callbacks (registered by init).
int32_t ASYNCFILE_poll(int32_t argument, int32_t late);
