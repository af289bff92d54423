// Host mutual exclusion: re-entrant critical sections for the engine's locks,
// and the small pieces the host thread services share (a scoped hold,
// condition variables on the monotonic clock, deadlines).
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <pthread.h>

// A critical section: a lock the owning thread may enter again. It lives in
// user space as the game's critical sections do: an uncontended enter and
// leave are one atomic exchange each, and only a thread that finds it held
// sleeps in the kernel. All zero is a free section.
struct SysCritSec {
    std::atomic<int32_t> state;       // 0 free, 1 held, 2 held and a thread may sleep on it
    std::atomic<const void *> owner;  // the holder's mark; null when free
    uint32_t depth;                   // the holder's enters not yet left
};

// Makes a critical section ready; 1 on success.
int SYS_csinit(SysCritSec *cs);
void SYS_csdelete(SysCritSec *cs);

// The calling thread's mark: the address of its own copy of a thread-local,
// which no other living thread shares.
inline thread_local char SYS_threadmark;

// Where the section is held by another thread, or slept on.
void SYS_csenterheld(SysCritSec *cs);
void SYS_csleavewoken(SysCritSec *cs);

inline void SYS_csenter(SysCritSec *cs)
{
    const void *self = &SYS_threadmark;
    // Only this thread ever stores its own mark, so a stale view of another
    // holder's never matches it.
    if (cs->owner.load(std::memory_order_relaxed) == self) {
        cs->depth++;
        return;
    }
    int32_t free = 0;
    if (!cs->state.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed))
        SYS_csenterheld(cs);
    cs->owner.store(self, std::memory_order_relaxed);
    cs->depth = 1;
}

inline void SYS_csleave(SysCritSec *cs)
{
    if (--cs->depth > 0)
        return;
    cs->owner.store(nullptr, std::memory_order_relaxed);
    if (cs->state.exchange(0, std::memory_order_release) == 2)
        SYS_csleavewoken(cs);
}

// Holds a mutex for a scope. The release also runs when a thread is ended
// early by cancellation while it waits, so no mutex stays held.
class SysMutexHold {
public:
    explicit SysMutexHold(pthread_mutex_t *mutex) : m_mutex(mutex) { pthread_mutex_lock(m_mutex); }
    ~SysMutexHold() { release(); }
    void release()
    {
        if (m_mutex)
            pthread_mutex_unlock(m_mutex);
        m_mutex = nullptr;
    }
    SysMutexHold(const SysMutexHold &) = delete;
    SysMutexHold &operator=(const SysMutexHold &) = delete;

private:
    pthread_mutex_t *m_mutex;
};

// A condition variable whose timed waits count on CLOCK_MONOTONIC, so a
// change of the wall clock neither shortens nor stretches them.
void SYS_condinit(pthread_cond_t *cond);

// The CLOCK_MONOTONIC time ms milliseconds from now.
timespec SYS_deadline(int ms);
