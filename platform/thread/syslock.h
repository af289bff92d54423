// Host mutual exclusion: re-entrant critical sections for the engine's locks,
// and the small pieces the host thread services share (a scoped hold,
// condition variables on the monotonic clock, deadlines).
#pragma once

#include <ctime>
#include <pthread.h>

// A critical section: a mutex the owning thread may enter again.
struct SysCritSec {
    pthread_mutex_t mutex;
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
