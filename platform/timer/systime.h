// Host time: the monotonic clock the engine's timers count on, and sleeps
// measured against it.
#pragma once

#include <cstdint>

// CLOCK_MONOTONIC in nanoseconds: steady, unaffected by changes of the date.
int64_t SYS_clockns();

// Sleeps until the monotonic clock reaches ns (at once when it has); a
// signal does not cut the sleep short. 0, or -1 when the system refuses.
int SYS_sleepuntil(int64_t ns);

// Sleeps ms milliseconds; 0 only yields the processor.
void SYS_sleepms(int ms);
