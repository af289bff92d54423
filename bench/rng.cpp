// Gameplay random generator: one draw. Goal: under 5 ns.
#include "game/sim/rng.h"

#include <benchmark/benchmark.h>

static void BM_rngNext(benchmark::State &state)
{
    RNG_seed(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(RNG_next());
}
BENCHMARK(BM_rngNext);
