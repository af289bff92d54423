// Engine locks: re-entrant critical sections taken from one pool of records,
// so that creating and deleting a lock never touches the engine's heaps.
#pragma once

#include "platform/thread/syslock.h"

#include <cstdint>

// One pooled lock. The handle callers hold is the record's address.
struct LockRecord {
    SysCritSec cs;
    LockRecord *nextfree; // while free
    uint32_t tag;         // LOCK_FREETAG while free
};
using LockHandle = LockRecord *;

// 'FREE', the tag of a record on the free chain.
constexpr uint32_t LOCK_FREETAG = 0x46524545u;

// A ready lock from the pool (grown when empty); null when out of memory.
LockHandle LOCK_create();

// Destroys the lock and returns its record to the pool; null is ignored.
void LOCK_delete(LockHandle lock);

// Enter and leave; the owning thread may enter again (and leaves as often).
inline void LOCK_enter(LockHandle lock)
{
    SYS_csenter(&lock->cs);
}

inline void LOCK_leave(LockHandle lock)
{
    SYS_csleave(&lock->cs);
}

// Holds a lock for a scope.
class LockHold {
public:
    explicit LockHold(LockHandle lock) : m_lock(lock) { LOCK_enter(m_lock); }
    ~LockHold() { LOCK_leave(m_lock); }
    LockHold(const LockHold &) = delete;
    LockHold &operator=(const LockHold &) = delete;

private:
    LockHandle m_lock;
};

// Adds one growth of records to the free chain: the first growth asks for 32
// records, each later one for as many as the previous growth's pages held.
// 1 on success, 0 when the system gives no pages.
int LOCK_growpool();
