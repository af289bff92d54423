// The 1:1 shape mover and the converters: a 640 x 480 opaque draw at 5:6:5
// and 8888 against memcpy of the same rows (goal: within 2x), a keyed 5:6:5
// blit, whole-shape conversion in MB/s of source, and the inverse table.
#include "bench/benchheap.h"
#include "engine/gfx/movdfl.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/shapedraw.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t W = 640, H = 480;

// A shape of the depth with every byte of its rows varied.
ShapeHeader *pattern(int32_t depth)
{
    ShapeHeader *s = SHAPE_create(W, H, depth, 0);
    uint8_t *p = SHAPE_pixels(s);
    for (int32_t i = 0; i < SHAPE_stride(s) * H; i++)
        p[i] = (uint8_t)(i * 131 + (i >> 9));
    return s;
}

struct Target {
    Window *window;
    ShapeHeader *shape;
    Target(int32_t depth) : window(WINDOW_createin(W, H, depth, 0)), shape(pattern(depth)) { WINDOW_set(window); }
    ~Target()
    {
        WINDOW_setnone();
        WINDOW_free(window);
        MEM_free(shape);
    }
};

void rate(benchmark::State &state, int64_t bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ShapeDrawOpaque(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    Target t((int32_t)state.range(0));
    for (auto _ : state)
        SHAPE_draw(t.shape, 0, 0);
    rate(state, (int64_t)t.window->pitch * H);
}
BENCHMARK(BM_ShapeDrawOpaque)->Arg(565)->Arg(8888)->Unit(benchmark::kMicrosecond);

// The drawing surfaces' opaque blit (the chosen copy kernel), clipped by one
// column so every row is its own call.
void BM_BlitShapeRowByRow(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    Target t((int32_t)state.range(0));
    for (auto _ : state)
        WINDOW_blitshape(t.shape, 1, 0);
    rate(state, (int64_t)t.window->pitch * H);
}
BENCHMARK(BM_BlitShapeRowByRow)->Arg(565)->Arg(8888)->Unit(benchmark::kMicrosecond);

void BM_MemcpyRows(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    Target t((int32_t)state.range(0));
    int32_t pitch = t.window->pitch;
    for (auto _ : state) {
        for (int32_t y = 0; y < H; y++)
            std::memcpy(t.window->pixels + y * pitch, SHAPE_pixels(t.shape) + y * pitch, (size_t)pitch);
        benchmark::ClobberMemory();
    }
    rate(state, (int64_t)pitch * H);
}
BENCHMARK(BM_MemcpyRows)->Arg(565)->Arg(8888)->Unit(benchmark::kMicrosecond);

void BM_BlitKeyed565(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    Target t(565);
    for (auto _ : state)
        WINDOW_blitkeyed(t.shape, 0, 0);
    rate(state, (int64_t)t.window->pitch * H);
}
BENCHMARK(BM_BlitKeyed565)->Unit(benchmark::kMicrosecond);

// Source depth, target type, keyed.
void BM_ConvertType(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    ShapeHeader *source = pattern((int32_t)state.range(0));
    for (auto _ : state) {
        ShapeHeader *out = SHAPE_converttype(source, (int32_t)state.range(1), 0, (int32_t)state.range(2));
        benchmark::DoNotOptimize(out);
        MEM_free(out);
    }
    rate(state, (int64_t)SHAPE_stride(source) * H);
    MEM_free(source);
}
BENCHMARK(BM_ConvertType)
    ->Args({8, 120, 1})
    ->Args({565, 125, 1})
    ->Args({8888, 120, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_BuildInverse(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    std::vector<uint32_t> palette(256);
    uint32_t seed = 12345;
    for (uint32_t &c : palette) {
        seed = seed * 1664525u + 1013904223u;
        c = 0xFF000000u | seed >> 8;
    }
    for (auto _ : state) {
        uint8_t *table = PAL_buildinverse(palette.data());
        benchmark::DoNotOptimize(table);
        MEM_free(table);
    }
}
BENCHMARK(BM_BuildInverse)->Unit(benchmark::kMicrosecond);

} // namespace
