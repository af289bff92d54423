// Host mutual exclusion: critical sections on an atomic word and the futex,
// and condition variables on the monotonic clock.
#include "platform/thread/syslock.h"

#include "platform/clock/clock.h"
#include "platform/thread/syswake.h"

namespace {

// A thread's mark: the address of its own copy of a thread-local, which no
// other living thread shares.
thread_local char t_mark;

} // namespace

int SYS_csinit(SysCritSec *cs)
{
    cs->state.store(0, std::memory_order_relaxed);
    cs->owner.store(nullptr, std::memory_order_relaxed);
    cs->depth = 0;
    return 1;
}

void SYS_csdelete(SysCritSec *) {}

void SYS_csenter(SysCritSec *cs)
{
    const void *self = &t_mark;
    // Only this thread ever stores its own mark, so a stale view of another
    // holder's never matches it.
    if (cs->owner.load(std::memory_order_relaxed) == self) {
        cs->depth++;
        return;
    }
    int32_t seen = 0;
    if (!cs->state.compare_exchange_strong(seen, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        // Held: mark it as slept on, and sleep until a leave finds the mark.
        if (seen != 2)
            seen = cs->state.exchange(2, std::memory_order_acquire);
        while (seen != 0) {
            SYS_wordsleep(cs->state, 2);
            seen = cs->state.exchange(2, std::memory_order_acquire);
        }
    }
    cs->owner.store(self, std::memory_order_relaxed);
    cs->depth = 1;
}

void SYS_csleave(SysCritSec *cs)
{
    if (--cs->depth > 0)
        return;
    cs->owner.store(nullptr, std::memory_order_relaxed);
    if (cs->state.exchange(0, std::memory_order_release) == 2)
        SYS_wordwakeone(cs->state);
}

void SYS_condinit(pthread_cond_t *cond)
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(cond, &attr);
    pthread_condattr_destroy(&attr);
}

timespec SYS_deadline(int ms)
{
    int64_t ns = CLOCK_counter() + (int64_t)ms * 1000000;
    return {(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
}
