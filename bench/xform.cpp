// The vertex transform: 10,000 points through a matrix, a translation and
// the projection with outcodes, by the plain code (the forced entry) and by
// the kernel the processor chooses (SSE where it has it); the SSE form
// should be at least as fast.
#include "bench/benchheap.h"
#include "drivers/blinthapi.h"
#include "engine/clip/clip.h"
#include "engine/math/view.h"
#include "engine/math/xform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t POINTS = 10000;

void run(benchmark::State &state, uint32_t extra)
{
    BENCH_heap(); // reads the processor's flags
    VIEW_setfov(0, 0, 640, 480, 1, 5000, 0.125f);
    static const float m[9] = {0.8f, 0.1f, -0.6f, 0.2f, 0.9f, 0.3f, 0.6f, -0.2f, 0.8f};
    static const float t[3] = {5, -3, 300};
    std::vector<float> in(3 * POINTS);
    uint32_t seed = 1;
    for (float &f : in) {
        seed = seed * 1664525u + 1013904223u;
        f = (float)((int32_t)(seed >> 8) % 20000) / 50.0f;
    }
    std::vector<BlinthVertex> out(POINTS);
    std::vector<uint8_t> codes(POINTS);
    XFORM_setmatrix(m);
    XFORM_setmatrix2(t);
    XFORM_setoutcodes(codes.data());
    const uint32_t flags = XFORM_MATRIX | XFORM_TRANSLATE | XFORM_PROJECT | XFORM_OUTCODES | extra;
    for (auto _ : state) {
        XFORM_vertices(flags, POINTS, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
    XFORM_setoutcodes(nullptr);
    XFORM_setmatrix(nullptr);
    XFORM_setmatrix2(nullptr);
}

void BM_XformPlain(benchmark::State &state)
{
    run(state, XFORM_FORCEX87);
}
BENCHMARK(BM_XformPlain)->Unit(benchmark::kMicrosecond);

void BM_XformKernel(benchmark::State &state)
{
    run(state, 0);
}
BENCHMARK(BM_XformKernel)->Unit(benchmark::kMicrosecond);

} // namespace
