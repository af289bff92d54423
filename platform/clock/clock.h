// Clock readers: the monotonic "performance counter" in nanoseconds and the
// processor's time-stamp counter.
#pragma once

#include <cstdint>

// 1 when the system has a monotonic high-resolution counter.
int CLOCK_hascounter();

// The performance counter: nanoseconds of CLOCK_MONOTONIC, never going back.
int64_t CLOCK_counter();

// Counts per second of CLOCK_counter.
int64_t CLOCK_frequency();

// The processor's time-stamp counter (cycles since reset on the parts that
// count at a constant rate).
uint64_t CLOCK_rdtsc();
