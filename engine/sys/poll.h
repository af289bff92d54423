// The system poll: periodic callbacks that modules register, run on the
// main thread from every frame and every wait loop, each at most once per
// tick of the free-running tick counter.
#pragma once

#include <atomic>
#include <cstdint>

// (argument of the poll, ticks late) -> a result OR-ed into the poll's.
using PollFn = int32_t (*)(int32_t argument, int32_t late);

// One registration. Fields are atomic because another thread may register
// while the main thread polls: the callback is written last, so an entry is
// complete by the time it is seen.
struct PollEntry {
    std::atomic<PollFn> callback;
    std::atomic<int32_t> period; // ticks from the end of one run to the next
    std::atomic<int32_t> due;    // free-running tick count
    std::atomic<int32_t> busy;
};

constexpr int POLL_ENTRIES = 16;

// Registers (or, when present, re-registers) a callback to run every period
// ticks, first after firstdelay ticks; with all 16 entries taken nothing is
// registered.
void POLL_add(PollFn callback, int32_t period, int32_t firstdelay);

// Frees the callback's entry.
void POLL_remove(PollFn callback);

// Runs the due entries that are not running already and returns the OR of
// their results; 0 at once when the free-running counter has not moved
// since the last poll that ran.
int32_t POLL_system(int32_t argument);

// Polls until the tick counter has advanced by n or a poll returned
// non-zero; returns that result, 0 when the time ran out (n = 0: at once).
int32_t POLL_forticks(int32_t n);
