// Tick timer jitter: at 100 ticks a second for 5 s, the spread of the
// intervals between tick callbacks (median, 99th percentile, and the 99th
// percentile of the distance from the 10 ms period).
#include "engine/timer/timer.h"

#include "platform/clock/clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// Registers a callback that stamps each tick, runs the timer for RATE * SECONDS ticks, then turns
// the stamps into intervals. Stamps are analysed only after the timer is shut down and the
// callback removed.
constexpr int RATE = 100;
constexpr int SECONDS = 5;
// 500 expected ticks and 64 spare, for those that arrive before the timer has stopped.
constexpr int CAPACITY = RATE * SECONDS + 64;

int64_t g_stamps[CAPACITY];
std::atomic<int> g_count{0};

// The count is stored after the stamp, with release order, so a reader that acquires the count
// sees every stamp below it. Ticks past the capacity are dropped.
void stamp()
{
    int n = g_count.load(std::memory_order_relaxed);
    if (n < CAPACITY) {
        g_stamps[n] = CLOCK_counter();
        g_count.store(n + 1, std::memory_order_release);
    }
}

// Takes a copy, since it sorts. Rounds to the nearest rank: 499 values at 0.99 give 493.52, index
// 493. The values must not be empty.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    size_t index = (size_t)(p * (double)(values.size() - 1) + 0.5);
    return values[index];
}

void BM_tickjitter(benchmark::State &state)
{
    for (auto _ : state) {
        g_count.store(0);
        TIMER_addtick(stamp);
        if (TIMER_init(RATE) != RATE) {
            state.SkipWithError("timer did not start");
            return;
        }
        int64_t start = CLOCK_counter();
        TIMER_wait(RATE * SECONDS);
        TIMER_shutdown();
        TIMER_removetick(stamp);
        state.SetIterationTime((double)(CLOCK_counter() - start) / 1e9);
    }
    int n = g_count.load(std::memory_order_acquire);
    std::vector<double> intervals, deviations;
    const double period = 1000.0 / RATE;
    // Starts at 1, as n stamps make n - 1 intervals.
    for (int i = 1; i < n; i++) {
        double ms = (double)(g_stamps[i] - g_stamps[i - 1]) / 1e6;
        intervals.push_back(ms);
        deviations.push_back(std::abs(ms - period));
    }
    if (intervals.empty())
        return;
    state.counters["ticks"] = n;
    state.counters["median_ms"] = percentile(intervals, 0.5);
    state.counters["p99_ms"] = percentile(intervals, 0.99);
    state.counters["p1_ms"] = percentile(intervals, 0.01);
    state.counters["p99_off_ms"] = percentile(deviations, 0.99);
    state.counters["max_off_ms"] = *std::max_element(deviations.begin(), deviations.end());
}
BENCHMARK(BM_tickjitter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
