// Host time on CLOCK_MONOTONIC and clock_nanosleep.
#include "platform/timer/systime.h"

#include "platform/clock/clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

// Both sleeps aim at an absolute instant, so a retry after EINTR never lengthens the wait; a
// duration is first added to the clock's current reading.
int SYS_sleepuntil(int64_t ns)
{
    timespec t = {(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    int r;
    while ((r = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr)) == EINTR) {
    }
    return r == 0 ? 0 : -1;
}

void SYS_sleepms(int ms)
{
    if (ms <= 0) {
        sched_yield();
        return;
    }
    SYS_sleepuntil(CLOCK_counter() + (int64_t)ms * 1000000);
}
