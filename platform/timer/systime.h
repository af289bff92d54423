// Host sleeps measured against the monotonic clock the engine's timers count
// on (CLOCK_counter).
#pragma once

#include <cstdint>

// Sleeps until the monotonic clock reaches ns (at once when it has); a
// signal does not cut the sleep short. 0, or -1 when the system refuses.
int SYS_sleepuntil(int64_t ns);

// Sleeps ms milliseconds; 0 only yields the processor.
void SYS_sleepms(int ms);
