// The reference driver's speed: z-buffered Gouraud fill at 640 x 480 (pixels
// per second), a frame of 5,000 small triangles (goal: under 5 ms on one
// core), and a clear and flip, in memory and presented on SDL's dummy video.
#include "engine/blinth/blinth.h"
#include "engine/blinth/blinthstart.h"
#include "engine/gfx/display.h"
#include "tools/blinthlab/labscenes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int SMALL_TRIANGLES = 5000;

BlinthVertex vertex(float x, float y, float z, uint32_t colour)
{
    return {x, y, z, 1.0f, colour, 0, 0, 0};
}

bool openheadless(benchmark::State &state, int32_t bits)
{
    std::string error;
    if (!LAB_open(bits, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    BLINTH_window(2);
    return true;
}

// Two triangles covering the page, nearer each pass so every pixel passes
// the depth test and is written.
void BM_GouraudDepthFill(benchmark::State &state)
{
    if (!openheadless(state, (int32_t)state.range(0)))
        return;
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 1);
    BLINTH_window(3);
    BLINTH_clearwindow();
    BLINTH_window(2);
    float z = 0.999f;
    for (auto _ : state) {
        BlinthVertex a = vertex(0, 0, z, 0xFFFF0000u), b = vertex(640, 0, z, 0xFF00FF00u),
                     c = vertex(640, 480, z, 0xFF0000FFu), d = vertex(0, 480, z, 0xFFFFFFFFu);
        BLINTH_drawquad(&a, &b, &c, &d);
        z = z > 0.01f ? z - 0.0001f : 0.999f;
        if (z == 0.999f) {
            BLINTH_window(3);
            BLINTH_clearwindow();
            BLINTH_window(2);
        }
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    state.counters["Mpixels/s"] =
        benchmark::Counter((double)state.iterations() * 640 * 480 / 1e6, benchmark::Counter::kIsRate);
    LAB_close();
}
BENCHMARK(BM_GouraudDepthFill)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// A frame of small z-tested Gouraud triangles (some 30 pixels each) spread
// over the page.
void BM_SmallTrianglesFrame(benchmark::State &state)
{
    if (!openheadless(state, (int32_t)state.range(0)))
        return;
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 1);
    std::vector<BlinthVertex> v;
    std::vector<uint32_t> index;
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int i = 0; i < SMALL_TRIANGLES; i++) {
        float x = (float)next(632), y = (float)next(472), z = (float)next(1000) / 1000.0f;
        uint32_t base = (uint32_t)v.size();
        v.push_back(vertex(x, y, z, 0xFF000000u | next(0xFFFFFF)));
        v.push_back(vertex(x + 8.5f, y + 1.25f, z, 0xFF000000u | next(0xFFFFFF)));
        v.push_back(vertex(x + 2.75f, y + 7.5f, z, 0xFF000000u | next(0xFFFFFF)));
        index.insert(index.end(), {base, base + 1, base + 2});
    }
    for (auto _ : state) {
        BLINTH_window(3);
        BLINTH_clearwindow();
        BLINTH_window(2);
        BLINTH_drawtrimesh(SMALL_TRIANGLES, v.data(), index.data());
    }
    LAB_close();
}
BENCHMARK(BM_SmallTrianglesFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_ClearAndFlipHeadless(benchmark::State &state)
{
    if (!openheadless(state, (int32_t)state.range(0)))
        return;
    for (auto _ : state) {
        BLINTH_window(2);
        BLINTH_clearwindow();
        BLINTH_pageflip();
    }
    LAB_close();
}
BENCHMARK(BM_ClearAndFlipHeadless)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// Presented through SDL's renderer on the dummy video driver's window.
void BM_ClearAndFlipDummyVideo(benchmark::State &state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!BLINTH_setdriver("!" ZANT_REFZ_PATH)) {
        state.SkipWithError("no refz");
        return;
    }
    DISPLAY_setsize(640, 480, (int32_t)state.range(0));
    int32_t mode = state.range(0) == 16 ? 1 : 2;
    if (!BLINTH_start(1) || !BLINTH_setvideomode(mode, 2, 1)) {
        state.SkipWithError("the driver did not start on a window");
        return;
    }
    for (auto _ : state) {
        BLINTH_window(2);
        BLINTH_clearwindow();
        BLINTH_pageflip();
    }
    DISPLAY_restore(1);
    BLINTH_setdriver(nullptr);
}
BENCHMARK(BM_ClearAndFlipDummyVideo)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
