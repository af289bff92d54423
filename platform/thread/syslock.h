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
void SYS_csenter(SysCritSec *cs);
void SYS_csleave(SysCritSec *cs);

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
