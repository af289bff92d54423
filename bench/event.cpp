// Event bus: one raise with five handlers and a 24-byte payload (the common
// shape of the match's events). Goal: under 50 ns.
#include "game/match/event.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

uint32_t g_sum;

int32_t listener(uint32_t id, void *payload)
{
    g_sum += id + *static_cast<const uint8_t *>(payload);
    return 0;
}

} // namespace

static void BM_eventRaise(benchmark::State &state)
{
    EVENT_reset();
    for (int i = 0; i < EVENT_HANDLERS; i++)
        EVENT_register(48, 24, listener);
    uint8_t payload[24] = {1, 2, 3};
    for (auto _ : state) {
        payload[0]++;
        EVENT_raise(48, payload);
    }
    benchmark::DoNotOptimize(g_sum);
    EVENT_reset();
}
BENCHMARK(BM_eventRaise);
