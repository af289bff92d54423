// The front end's background reads: eight slots pairing a loader request with
// the front end's completion callback. The loader runs the completion on the
// main thread from its poll, so the front end's callback never runs on a
// file device's thread.
#include "game/app/appfile.h"

#include "engine/file/asyncfile.h"
#include "engine/mem/heap.h"
#include "game/app/install.h"

namespace {

constexpr int32_t FREE_SLOT = -1;

struct AsyncSlot {
    int32_t handle;
    FeAsyncCallback callback;
};

struct AsyncState {
    AsyncSlot slots[APP_ASYNCSLOTS];
};
AsyncState g_async;

AsyncSlot *findslot(int32_t handle)
{
    for (AsyncSlot &slot : g_async.slots)
        if (slot.handle == handle)
            return &slot;
    return nullptr;
}

void freeslot(AsyncSlot *slot)
{
    slot->handle = FREE_SLOT;
    slot->callback = nullptr;
}

void asyncdone(uint32_t id)
{
    AsyncSlot *slot = findslot((int32_t)id);
    void *data = nullptr;
    uint32_t size = 0;
    if (ASYNCFILE_release(id, &data, &size) != 1)
        data = nullptr;
    // An empty file still has its block: it is freed here, since the front
    // end is told of no data and could not free it.
    if (size == 0 && data) {
        MEM_free(data);
        data = nullptr;
    }
    if (!slot) {
        if (data)
            MEM_free(data);
        return;
    }
    FeAsyncCallback callback = slot->callback;
    freeslot(slot);
    if (callback)
        callback(data, (int32_t)id);
}

} // namespace

void APP_freeasyncslots()
{
    for (AsyncSlot &slot : g_async.slots)
        freeslot(&slot);
}

int32_t APP_asyncread(const char *name, int32_t word, FeAsyncCallback callback, int32_t *handle)
{
    (void)word;
    char full[INSTALL_PATHSIZE];
    if (handle)
        *handle = FREE_SLOT;
    if (!INSTALL_makepath(full, name))
        return 0;
    AsyncSlot *slot = findslot(FREE_SLOT);
    // All eight slots busy: the read is refused before it starts, as one
    // that cannot start is.
    if (!slot)
        return 0;
    uint32_t id = ASYNCFILE_load(full, 0);
    if (id == 0)
        return 0;
    slot->handle = (int32_t)id;
    slot->callback = callback;
    if (handle)
        *handle = (int32_t)id;
    ASYNCFILE_setpollcallback(id, asyncdone);
    return 1;
}

int32_t APP_asynccancel(int32_t handle)
{
    if (handle == FREE_SLOT)
        return -1;
    AsyncSlot *slot = findslot(handle);
    if (!slot)
        return -1;
    int32_t result = ASYNCFILE_cancel((uint32_t)handle);
    freeslot(slot);
    return result;
}

int APP_asyncbusy()
{
    int busy = 0;
    for (const AsyncSlot &slot : g_async.slots)
        busy += slot.handle != FREE_SLOT;
    return busy;
}
