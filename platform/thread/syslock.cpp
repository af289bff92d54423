// Host mutual exclusion on POSIX mutexes and condition variables.
#include "platform/thread/syslock.h"

#include "platform/clock/clock.h"

int SYS_csinit(SysCritSec *cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    int failed = pthread_mutex_init(&cs->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return failed == 0;
}

void SYS_csdelete(SysCritSec *cs)
{
    pthread_mutex_destroy(&cs->mutex);
}

void SYS_csenter(SysCritSec *cs)
{
    pthread_mutex_lock(&cs->mutex);
}

void SYS_csleave(SysCritSec *cs)
{
    pthread_mutex_unlock(&cs->mutex);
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
