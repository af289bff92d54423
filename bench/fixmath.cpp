// The fixed-point operations the match calls most: the 16.16 division, the
// angle of a vector, its length, and both together, each over a spread of
// offsets like the players' (whole units across the pitch) and 16.16 steps.
// Reported per call; the match's ticks are mostly made of these.
#include "engine/math/fix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct Inputs {
    std::vector<int32_t> a, b;
};

// Half the pairs are pitch offsets in whole units, half 16.16 values of a few
// units; signs and octants mixed, as the decisions ask them.
const Inputs &inputs()
{
    static const Inputs in = [] {
        Inputs r;
        uint32_t s = 2001;
        auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return s;
        };
        for (int i = 0; i < 4096; i++) {
            bool wide = i & 1;
            int32_t span = wide ? 8 << 16 : 12000;
            r.a.push_back((int32_t)(next() % (2u * span + 1)) - span);
            r.b.push_back((int32_t)(next() % (2u * span + 1)) - span);
        }
        return r;
    }();
    return in;
}

template <typename F> void run(benchmark::State &state, F f)
{
    const Inputs &in = inputs();
    size_t n = in.a.size(), i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(in.a[i], in.b[i]));
        i = (i + 1) & (n - 1);
    }
    state.SetItemsProcessed((int64_t)state.iterations());
}

} // namespace

static void BM_FixDiv(benchmark::State &state)
{
    run(state, [](int32_t a, int32_t b) { return FIX_div(a, b | 1); });
}
BENCHMARK(BM_FixDiv);

static void BM_FixAtan2(benchmark::State &state)
{
    run(state, [](int32_t a, int32_t b) { return FIX_atan2(a, b); });
}
BENCHMARK(BM_FixAtan2);

static void BM_FixHypot(benchmark::State &state)
{
    run(state, [](int32_t a, int32_t b) { return FIX_hypot(a, b); });
}
BENCHMARK(BM_FixHypot);

static void BM_FixHypotHeading(benchmark::State &state)
{
    run(state, [](int32_t a, int32_t b) {
        int32_t heading;
        int32_t length = FIX_hypotHeading(a, b, &heading);
        return length + heading;
    });
}
BENCHMARK(BM_FixHypotHeading);

static void BM_FixSinCos(benchmark::State &state)
{
    run(state, [](int32_t a, int32_t) {
        int32_t s, c;
        FIX_sincos(a, &s, &c);
        return s + c;
    });
}
BENCHMARK(BM_FixSinCos);
