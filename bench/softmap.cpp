// Pixels per second of the software mappers on 640 x 480 windows: each
// 8-bit span mapper (spans of 320 pixels across a 256 x 256 texture), the
// textured polygon filler, the affine triangle, the bilinear quad and the
// filtered scaler.
#include "bench/benchheap.h"
#include "engine/gfx/linmap.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/spanout.h"
#include "engine/gfx/texmap.h"
#include "engine/gfx/texpoly.h"
#include "engine/gfx/window.h"
#include "engine/shape/shapetype.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Draws a generated texture through one mapper per benchmark and reports the pixels asked for as
// items per second. Each benchmark checks the heap first, then makes its window current with
// window() and builds its texture, all outside the timed loop. The texture must live as long as
// the loop, since the mappers are handed a pointer into its bytes. Windows are shared between
// benchmarks of the same depth, so one may draw over what another left.
constexpr int32_t SIDE = 256, W = 640, H = 480, SPAN = 320;

struct Texture {
    std::vector<uint8_t> bytes;
    ShapeHeader *get() { return (ShapeHeader *)bytes.data(); }
};

// An 8-bit texture with a grey colour table, or an ARGB one.
Texture texture(int32_t type)
{
    int32_t bytes = type == SHAPE_TYPE_8 ? 1 : 4, pixels = SIDE * SIDE * bytes;
    Texture t;
    // One size serves both types: header, pixels, then room for a second header and 256 entries of
    // 4 bytes, which the ARGB texture leaves at zero.
    t.bytes.assign((size_t)(SHAPE_HEADERSIZE + pixels + SHAPE_HEADERSIZE + 1024), 0);
    SHAPE_setfields(t.get(), {type, bytes == 1 ? (uint32_t)(SHAPE_HEADERSIZE + pixels) : 0u, SIDE, SIDE, 0, 0, 0});
    uint8_t *p = SHAPE_pixels(t.get());
    // The i * 7 part repeats every 256 bytes, so alone it would make all rows of the 8-bit texture
    // equal. The i / 997 part adds one about every four rows: byte 997 becomes 6979 + 1 = 6980,
    // stored as 68.
    for (int32_t i = 0; i < pixels; i++)
        p[i] = (uint8_t)(i * 7 + i / 997);
    if (bytes == 1) {
        ShapeHeader *clut = SHAPE_nextblock(t.get());
        SHAPE_setfields(clut, {SHAPE_CLUT_8888, 0, 256, 1, 0, 0, 0});
        for (int32_t i = 0; i < 256; i++) {
            uint8_t *e = SHAPE_pixels(clut) + i * 4;
            e[0] = e[1] = e[2] = (uint8_t)i;
            e[3] = 255;
        }
    }
    return t;
}

Window *window(int32_t depth)
{
    // Indexed by depth, so 32 is the largest allowed. A window is made on first use and kept for
    // later runs.
    static Window *windows[33] = {};
    if (!windows[depth])
        windows[depth] = WINDOW_createin(W, H, depth, 0);
    WINDOW_set(windows[depth]);
    return windows[depth];
}

void BM_SpanMapper8(benchmark::State &state)
{
    if (!BENCH_heap())
        return state.SkipWithError("no heap");
    Window *w = window(8);
    Texture t = texture(SHAPE_TYPE_8);
    POLY_init();
    POLY_settexture(t.get());
    static const uint8_t *lists[256] = {};
    SPAN_setblendtables(lists);
    SpanMapper mapper = LINMAP_mapper((int32_t)state.range(0));
    int32_t y = 0;
    for (auto _ : state) {
        LinmapState *s = LINMAP_state();
        // Read as 16.16, the steps are 0.6875 and 0.15625 texels a pixel. Over 320 pixels that is
        // 220 across and 50 down, so a span starting at u = 1 stays inside the 256 texels.
        s->du = 0xB000;
        s->dv = 0x2800;
        mapper(0x10000, 0x8000 + y * 0x1000, w->pixels + (intptr_t)w->pitch * y, SPAN);
        y = (y + 1) % 64;
    }
    state.SetItemsProcessed(state.iterations() * SPAN);
}
BENCHMARK(BM_SpanMapper8)->DenseRange(0, 7);

void BM_TexturedPolygon(benchmark::State &state)
{
    if (!BENCH_heap())
        return state.SkipWithError("no heap");
    window((int32_t)state.range(0));
    Texture t = texture(SHAPE_TYPE_8);
    const PolyUV uvs[4] = {{0, 0}, {SIDE << 16, 0}, {SIDE << 16, SIDE << 16}, {0, SIDE << 16}};
    // These points are whole pixels, while the texture corners are 16.16. SHAPE_maptri below takes
    // both in 16.16.
    const PolyPoint points[4] = {{40, 20}, {600, 60}, {560, 460}, {20, 420}};
    PolyTextured p = {uvs, points, 0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(POLY_drawtextured(t.get(), 4, &p));
    state.SetItemsProcessed(state.iterations() * 216000); // about the quad's area
}
BENCHMARK(BM_TexturedPolygon)->Arg(8)->Arg(16);

void BM_MapTriangle(benchmark::State &state)
{
    if (!BENCH_heap())
        return state.SkipWithError("no heap");
    window(8);
    Texture t = texture(SHAPE_TYPE_8);
    const PolyUV uvs[3] = {{0, 0}, {(SIDE - 1) << 16, 0}, {0, (SIDE - 1) << 16}};
    const PolyPoint points[3] = {{0, 0}, {639 << 16, 0}, {0, 479 << 16}};
    for (auto _ : state)
        SHAPE_maptri(t.get(), uvs, points);
    // The triangle covers half the window, 153600 pixels.
    state.SetItemsProcessed(state.iterations() * (W * H / 2));
}
BENCHMARK(BM_MapTriangle);

void BM_MapQuad(benchmark::State &state)
{
    if (!BENCH_heap())
        return state.SkipWithError("no heap");
    window((int32_t)state.range(0));
    Texture t = texture(SHAPE_TYPE_8);
    // On 8 bits each blended pixel goes back through the palette's inverse
    // table, as it does once a palette is uploaded.
    PAL_rebuildinverse();
    const PolyUV uvs[4] = {{0, 0}, {SIDE << 16, 0}, {SIDE << 16, SIDE << 16}, {0, SIDE << 16}};
    const PolyPoint points[4] = {{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}};
    for (auto _ : state)
        SHAPE_mapquad(t.get(), uvs, points);
    state.SetItemsProcessed(state.iterations() * (W * H));
}
BENCHMARK(BM_MapQuad)->Arg(8)->Arg(16);

void BM_FilteredScaler(benchmark::State &state)
{
    if (!BENCH_heap())
        return state.SkipWithError("no heap");
    window(16);
    // Enlarges 256 x 256 to 640 x 480, by 2.5 across and 1.875 down.
    Texture t = texture(SHAPE_TYPE_8888);
    for (auto _ : state)
        SHAPE_drawfiltered(t.get(), 0, 0, W, H);
    state.SetItemsProcessed(state.iterations() * (W * H));
}
BENCHMARK(BM_FilteredScaler);

} // namespace
