// Textures through the reference driver and the texture manager: a textured,
// perspective-correct, z-buffered, modulated fill of 640 x 480 (goal: at
// least 100 Mpixels/s on one core), selecting the current texture again, a
// swap within a group (the upload into the least recently used driver
// texture), scaled 8-bit shapes onto a 5:6:5 window, and a 256 x 256 shape
// drawn through the tiles onto a driver page that is not locked.
#include "bench/benchheap.h"
#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapescale.h"
#include "engine/shape/shapetype.h"
#include "tools/blinthlab/labscenes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t W = 640, H = 480;
constexpr int32_t BUDGETSTATE = 1000; // refz: the texture budget in KB
constexpr intptr_t FULLBUDGET = 16384;

bool openheadless(benchmark::State &state, int32_t bits)
{
    std::string error;
    if (!BENCH_heap() || !LAB_open(bits, &error)) {
        state.SkipWithError(error.empty() ? "no heap" : error.c_str());
        return false;
    }
    DTEX_reset();
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_window(2);
    return true;
}

void closeheadless()
{
    BLINTH_setstate(BUDGETSTATE, FULLBUDGET);
    DTEX_reset();
    LAB_close();
}

// A size x size 5:6:5 texture of the manager, every texel varied.
DtexTexture *checker(int32_t size, const char *name, uint16_t tint = 0)
{
    std::vector<uint16_t> texels((size_t)size * size);
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
            texels[(size_t)y * size + x] = (uint16_t)((((x >> 3) ^ (y >> 3)) & 1 ? 0xF800u : 0x07FFu) ^ tint ^ (x + y));
    DtexTexture *t = DTEX_create(size, size, TEXTURE_RGB_565, 0, 0, name);
    if (t)
        DTEX_update(t, texels.data(), nullptr);
    return t;
}

void cleardepth()
{
    BLINTH_window(3);
    BLINTH_clearwindow();
    BLINTH_window(2);
}

// The page covered by a floor-like quad: its far edge at a quarter of the
// near edge's w, so the sampler divides all the way; nearer each pass so
// every pixel passes the depth test and is written.
void BM_TexturedPerspectiveFill(benchmark::State &state)
{
    if (!openheadless(state, (int32_t)state.range(0)))
        return;
    DtexTexture *t = checker(256, "floor");
    DTEX_loadvram();
    DTEX_settexture((intptr_t)t);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 1);
    cleardepth();
    float z = 0.999f;
    for (auto _ : state) {
        BlinthVertex a = {0, 0, z, 0.25f, 0xFFC0C0C0u, 0, 0, 0}, b = {W, 0, z, 0.25f, 0xFFFFE0C0u, 0, 8, 0},
                     c = {W, H, z, 1.0f, 0xFFFFFFFFu, 0, 8, 12}, d = {0, H, z, 1.0f, 0xFFA0C0FFu, 0, 0, 12};
        BLINTH_drawquad(&a, &b, &c, &d);
        z = z > 0.01f ? z - 0.0001f : 0.999f;
        if (z == 0.999f)
            cleardepth();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
    state.counters["Mpixels/s"] =
        benchmark::Counter((double)state.iterations() * W * H / 1e6, benchmark::Counter::kIsRate);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 0);
    closeheadless();
}
BENCHMARK(BM_TexturedPerspectiveFill)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// The current, uploaded texture selected again: a compare and return.
void BM_SetTextureRepeat(benchmark::State &state)
{
    if (!openheadless(state, 16))
        return;
    DtexTexture *t = checker(64, "same");
    DTEX_loadvram();
    DTEX_settexture((intptr_t)t);
    for (auto _ : state)
        benchmark::DoNotOptimize(DTEX_settexture((intptr_t)t));
    closeheadless();
}
BENCHMARK(BM_SetTextureRepeat);

// Three textures of one group through driver memory for two: each select
// takes the least recently used one's driver texture and uploads into it.
void BM_GroupSwap(benchmark::State &state)
{
    int32_t size = (int32_t)state.range(0);
    if (!openheadless(state, 16))
        return;
    BLINTH_setstate(BUDGETSTATE, (intptr_t)size * size * 2 * 2 / 1024);
    DtexTexture *t[3] = {checker(size, "a", 0x0001), checker(size, "b", 0x0002), checker(size, "c", 0x0004)};
    DTEX_loadvram();
    int32_t next = 0;
    for (auto _ : state) {
        DTEX_settexture((intptr_t)t[next]);
        next = next == 2 ? 0 : next + 1;
    }
    if (DTEX_isresident(t[0]) + DTEX_isresident(t[1]) + DTEX_isresident(t[2]) != 2)
        state.SkipWithError("the budget did not hold two textures");
    state.SetBytesProcessed(state.iterations() * size * size * 2);
    closeheadless();
}
BENCHMARK(BM_GroupSwap)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// A 320 x 240 8-bit shape with its colour table, doubled onto a 640 x 480
// 5:6:5 memory window, opaque and keyed.
void BM_Scaled8To16(benchmark::State &state)
{
    if (!BENCH_heap())
        return;
    Window *window = WINDOW_createin(W, H, 16, 0);
    ShapeHeader *shape = SHAPE_create(W / 2, H / 2, 8, 0);
    uint8_t *p = SHAPE_pixels(shape);
    for (int32_t i = 0; i < SHAPE_stride(shape) * (H / 2); i++)
        p[i] = (uint8_t)(i * 7 + (i >> 8));
    WINDOW_set(window);
    bool keyed = state.range(0) != 0;
    for (auto _ : state) {
        if (keyed)
            SHAPE_drawscaledtrans(shape, 0, 0, W, H);
        else
            SHAPE_drawscaled(shape, 0, 0, W, H);
    }
    state.counters["Mpixels/s"] =
        benchmark::Counter((double)state.iterations() * W * H / 1e6, benchmark::Counter::kIsRate);
    WINDOW_setnone();
    WINDOW_free(window);
    MEM_free(shape);
}
BENCHMARK(BM_Scaled8To16)->ArgName("keyed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 256 x 256 5:6:5 shape blitted onto the driver's hidden page while it is
// not locked: sixteen 64 x 64 tiles converted, uploaded and drawn.
void BM_TiledShape256(benchmark::State &state)
{
    if (!openheadless(state, (int32_t)state.range(0)))
        return;
    ShapeHeader *shape = SHAPE_create(256, 256, 16, 0);
    SHAPE_settype(shape, SHAPE_TYPE_565);
    uint8_t *p = SHAPE_pixels(shape);
    for (int32_t i = 0; i < SHAPE_stride(shape) * 256; i++)
        p[i] = (uint8_t)(i * 13 + (i >> 9));
    WINDOW_hidden();
    Window page = *WINDOW_current();
    WINDOW_setnone();
    page.pixels = nullptr;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, W, H);
    for (auto _ : state)
        WINDOW_blitshape(shape, 100, 100);
    state.counters["Mpixels/s"] =
        benchmark::Counter((double)state.iterations() * 256 * 256 / 1e6, benchmark::Counter::kIsRate);
    WINDOW_setnone();
    MEM_free(shape);
    closeheadless();
}
BENCHMARK(BM_TiledShape256)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
