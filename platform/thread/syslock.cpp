// Host mutual exclusion: critical sections on an atomic word and the futex,
// and condition variables on the monotonic clock.
#include "platform/thread/syslock.h"

#include "platform/clock/clock.h"
#include "platform/thread/syswake.h"

int SYS_csinit(SysCritSec *cs)
{
    cs->state.store(0, std::memory_order_relaxed);
    cs->owner.store(nullptr, std::memory_order_relaxed);
    cs->depth = 0;
    return 1;
}

void SYS_csdelete(SysCritSec *) {}

void SYS_csenterheld(SysCritSec *cs)
{
    // Mark it as slept on, and sleep until a leave finds the mark.
    int32_t seen = cs->state.exchange(2, std::memory_order_acquire);
    while (seen != 0) {
        SYS_wordsleep(cs->state, 2);
        seen = cs->state.exchange(2, std::memory_order_acquire);
    }
}

void SYS_csleavewoken(SysCritSec *cs)
{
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
