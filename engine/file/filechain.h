// Chains of file operations that the device thread drives: each operation's
// completion queues the next one, so a caller that needs several in a row
// waits once, for the end of the chain, instead of once per operation (on
// one processor each wait costs the caller and the device thread a switch
// each way). The operations, their device and their priorities stay those
// of the calls they stand for.
#pragma once

#include "engine/file/filesys.h"

#include <atomic>
#include <cstdint>

struct FileEvent;

// The end of a chain, on the waiting caller's stack.
struct FileChainEnd {
    std::atomic<uint32_t> over{0};
    FileEvent *event = nullptr; // the calling thread's own
};

// Makes the end ready for the calling thread; false when no event could be
// made.
bool FILECHAIN_begin(FileChainEnd *end);
// Marks the chain over and wakes its caller. The caller may return at once,
// so nothing on its stack is touched after this.
void FILECHAIN_end(FileChainEnd *end);
// Waits for the end; the main thread keeps the system poll running.
void FILECHAIN_wait(FileChainEnd *end);

// A read or write of any length as a chain of operations of at most
// FILE_CHAINSTEP bytes, each queued by the completion of the one before.
// The producer is told how many bytes the chain moves after the step (a
// read may let the device fetch them with the step).
struct FileTransfer;
using FileProducer = uint32_t (*)(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t after,
                                  int32_t priority, uintptr_t user, FileOpCallback callback);
using FileTransferDone = void (*)(FileTransfer *transfer);
struct FileTransfer {
    int32_t priority;
    int32_t handle;
    uint32_t position;
    uint32_t remaining;
    uint32_t done; // bytes moved so far
    uint32_t step;
    uint8_t *buffer;
    FileProducer producer;
    FileTransferDone then; // runs once when the chain ends
    void *owner;           // the caller's, for then
};

uint32_t FILECHAIN_readproducer(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t after,
                                int32_t priority, uintptr_t user, FileOpCallback callback);
uint32_t FILECHAIN_writeproducer(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t after,
                                 int32_t priority, uintptr_t user, FileOpCallback callback);

// Starts the chain; then runs when it has ended: on the device thread, or on
// the calling thread when there is nothing to move or the first operation
// cannot be queued.
void FILECHAIN_transfer(FileTransfer *transfer, FileProducer producer, int32_t handle, uint32_t position,
                        void *buffer, uint32_t count, int32_t priority, FileTransferDone then, void *owner);

// A step of a longer chain: next runs with the result of the operation the
// step follows (FILESYS_completeop's), on the device thread. Set next, then
// queue the operation with FILECHAIN_stepdone as its callback and the step's
// address as its user word, and hand its id to FILECHAIN_follow.
struct FileChainStep;
using FileChainFn = void (*)(FileChainStep *step, intptr_t result);
struct FileChainStep {
    FileChainFn next;
};
void FILECHAIN_stepdone(uint32_t id, int32_t status, uintptr_t user);
// Runs next at once with result 0 when id is 0 (no operation was queued).
void FILECHAIN_follow(FileChainStep *step, uint32_t id);
