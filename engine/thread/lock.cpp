// Engine locks: the record pool and its free chain.
#include "engine/thread/lock.h"

#include "platform/vm/vm.h"

#include <mutex>

namespace {

struct LockPool {
    LockRecord *free = nullptr;
    size_t growcount = 32;
    // Locks are created from any thread (a list set up by a worker, a
    // console's lock made on first use), so the chain has a guard of its own.
    std::mutex guard;
};
LockPool g_pool;

int growlocked()
{
    size_t size = SYS_roundtopages(g_pool.growcount * sizeof(LockRecord));
    LockRecord *records = static_cast<LockRecord *>(SYS_mapmemory(size));
    if (!records)
        return 0;
    size_t count = size / sizeof(LockRecord);
    for (size_t i = count; i-- > 0;) {
        records[i].nextfree = g_pool.free;
        records[i].tag = LOCK_FREETAG;
        g_pool.free = &records[i];
    }
    g_pool.growcount = count;
    return 1;
}

void putback(LockRecord *record)
{
    std::lock_guard<std::mutex> hold(g_pool.guard);
    record->tag = LOCK_FREETAG;
    record->nextfree = g_pool.free;
    g_pool.free = record;
}

} // namespace

int LOCK_growpool()
{
    std::lock_guard<std::mutex> hold(g_pool.guard);
    return growlocked();
}

LockHandle LOCK_create()
{
    LockRecord *record;
    {
        std::lock_guard<std::mutex> hold(g_pool.guard);
        if (!g_pool.free && !growlocked())
            return nullptr;
        record = g_pool.free;
        g_pool.free = record->nextfree;
    }
    record->nextfree = nullptr;
    record->tag = 0;
    if (!SYS_csinit(&record->cs)) {
        putback(record);
        return nullptr;
    }
    return record;
}

void LOCK_delete(LockHandle lock)
{
    if (!lock)
        return;
    SYS_csdelete(&lock->cs);
    putback(lock);
}

