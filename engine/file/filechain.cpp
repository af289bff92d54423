// Chains of file operations: the caller's end mark and wait, the chained
// transfer and the steps that follow one operation with the next.
#include "engine/file/filechain.h"

#include "engine/file/file.h"
#include "platform/fs/fileevent.h"

namespace {

// One event per calling thread, made on its first chain.
struct ThreadEvent {
    FileEvent *event = nullptr;
    ~ThreadEvent() { eventclose(event); }
};
thread_local ThreadEvent t_chainend;

uint32_t stepsize(uint32_t remaining)
{
    return remaining < FILE_CHAINSTEP ? remaining : FILE_CHAINSTEP;
}

void transferstep(uint32_t id, int32_t status, uintptr_t user)
{
    FileTransfer *t = reinterpret_cast<FileTransfer *>(user);
    // Taken before the status check because FILESYS_completeop also returns the operation to the
    // free pool, which a failed or cancelled one needs too.
    uint32_t moved = (uint32_t)FILESYS_completeop(id);
    // On failure or cancel the bytes of this step are not counted; done keeps the total of the
    // steps before it.
    if (status != 1) {
        t->then(t);
        return;
    }
    t->position += moved;
    t->buffer += moved;
    t->done += moved;
    // A short step ends the chain as end of data: with 100 bytes left and a step of 40, moving 40
    // leaves 60, but moving 30 leaves 0.
    t->remaining = moved < t->step ? 0 : t->remaining - moved;
    if (t->remaining == 0) {
        t->then(t);
        return;
    }
    t->step = stepsize(t->remaining);
    if (!t->producer(t->handle, t->position, t->buffer, t->step, t->remaining - t->step, t->priority, user,
                     transferstep))
        t->then(t);
}

} // namespace

bool FILECHAIN_begin(FileChainEnd *end)
{
    if (!t_chainend.event)
        t_chainend.event = eventcreatemanual();
    end->event = t_chainend.event;
    end->over.store(0);
    return end->event != nullptr;
}

void FILECHAIN_end(FileChainEnd *end)
{
    // The event is the caller's thread's and outlives the stack record.
    FileEvent *event = end->event;
    // The flag is set before the event, or a woken caller could still read 0 and sleep again with
    // no further wake. The release pairs with the acquire in FILECHAIN_wait, so the caller sees
    // everything the chain wrote.
    end->over.store(1, std::memory_order_release);
    eventset(event);
}

void FILECHAIN_wait(FileChainEnd *end)
{
    for (;;) {
        // The stamp is taken before the flag is read, so an end that falls between the check and
        // the wait is not missed.
        uint32_t stamp = eventstamp(end->event);
        if (end->over.load(std::memory_order_acquire))
            return;
        FILESYS_waitstamp(end->event, stamp);
    }
}

uint32_t FILECHAIN_readproducer(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t after,
                                int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return FILESYS_readahead(handle, position, buffer, count, after, priority, user, callback);
}

uint32_t FILECHAIN_writeproducer(int32_t handle, uint32_t position, void *buffer, uint32_t count, uint32_t,
                                 int32_t priority, uintptr_t user, FileOpCallback callback)
{
    return FILESYS_write(handle, position, buffer, count, priority, user, callback);
}

void FILECHAIN_transfer(FileTransfer *t, FileProducer producer, int32_t handle, uint32_t position, void *buffer,
                        uint32_t count, int32_t priority, FileTransferDone then, void *owner)
{
    *t = {priority, handle, position, count, 0, stepsize(count), static_cast<uint8_t *>(buffer),
          producer, then, owner};
    // The record's address travels as the user word, so the record must stay in place until then
    // runs. It is filled in before the first operation is queued because the device thread may
    // enter transferstep before producer returns.
    uintptr_t user = reinterpret_cast<uintptr_t>(t);
    if (!count || !producer(handle, position, buffer, t->step, count - t->step, priority, user, transferstep)) {
        t->remaining = 0;
        then(t);
    }
}

void FILECHAIN_stepdone(uint32_t id, int32_t, uintptr_t user)
{
    FileChainStep *step = reinterpret_cast<FileChainStep *>(user);
    // The status is dropped: next judges by the result alone. It may set step->next again and
    // queue another operation on the same step.
    step->next(step, FILESYS_completeop(id));
}

void FILECHAIN_follow(FileChainStep *step, uint32_t id)
{
    // With a non-zero id the completion may already have run and changed the step, so it is left
    // untouched.
    if (!id)
        step->next(step, 0);
}
