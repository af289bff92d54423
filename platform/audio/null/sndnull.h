// The null sound device: buffers play on CLOCK_MONOTONIC at their rate and
// what they play is dropped. The clock can be replaced for tests.
#pragma once

#include <cstdint>

// The clock the null and WAV devices read, in nanoseconds; null puts back
// CLOCK_MONOTONIC.
using SndClock = int64_t (*)();
void SNDDEV_setclock(SndClock clock);
int64_t SNDDEV_now();
