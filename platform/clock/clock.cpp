// Clock readers over POSIX CLOCK_MONOTONIC and the x86 time-stamp counter.
#include "platform/clock/clock.h"

#include <time.h>
#include <x86intrin.h>

int CLOCK_hascounter()
{
    timespec resolution;
    return clock_getres(CLOCK_MONOTONIC, &resolution) == 0 ? 1 : 0;
}

int64_t CLOCK_counter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

int64_t CLOCK_frequency()
{
    return 1000000000;
}

uint64_t CLOCK_rdtsc()
{
    return __rdtsc();
}
