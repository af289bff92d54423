// Fonts: a 40-character line printed in the built-in font by the software
// driver into a 16-bit memory surface (goal: 20 us or less) and by the
// textured driver through refz; the same line as a mesh moved each draw;
// and the textured driver's update of a 256 x 256 4-bit sheet.
#include "bench/benchheap.h"
#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/font/font.h"
#include "engine/gfx/window.h"
#include "engine/shape/shapeheader.h"
#include "engine/shape/shapetype.h"
#include "engine/mem/byteorder.h"
#include "tools/blinthlab/labscenes.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The array holds the 40 characters and their terminating zero, hence the 41 below. Every print
// and mesh benchmark here draws this one string, so their times compare only while its length
// stays fixed.
const char LINE[] = "The quick brown fox jumps over 12 dogs!!"; // 40 characters
static_assert(sizeof LINE == 41, "a line of 40 characters");

// The line laid out once, then moved down a row and drawn each time.
void drawmoved(benchmark::State &state, Font *f)
{
    // The mesh is built and freed outside the loop, so the time covers the move and the draw
    // alone. It is gone before the caller frees the font it was made from.
    FontMesh *m = FONT_createmesh(f, 8, 8, LINE);
    float y = 8;
    for (auto _ : state) {
        // The step comes before the draw: the first pass draws at 9, the rows run on to 401, and
        // the next pass starts again at 8. That keeps the top of the line inside the 480 rows of
        // the software surface.
        y = y > 400 ? 8 : y + 1;
        FONT_movemesh(m, 8, y);
        FONT_drawmesh(m);
    }
    FONT_freemesh(m);
}

// Returns the surface already set as the current window, or null with the skip already reported,
// in which case the caller has nothing to undo. On success the caller owns it and must unset it
// before freeing it.
Window *softsurface(benchmark::State &state)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return nullptr;
    }
    Window *w = WINDOW_createin(640, 480, 16, 0);
    if (!w)
        state.SkipWithError("no surface");
    else
        WINDOW_set(w);
    return w;
}

void BM_FontPrintSoft16(benchmark::State &state)
{
    Window *w = softsurface(state);
    if (!w)
        return;
    FONT_setdriver(&FONT_softdriver);
    FONT_initindices(0);
    Font *f = FONT_create(FONT_defaultdata(nullptr));
    FONT_setattr(f, FONT_ATTR_BACKGROUND, 0);
    // One print before timing keeps any work done only on the first call out of the result.
    FONT_print(f, 8, 8, LINE);
    for (auto _ : state)
        FONT_print(f, 8, 8, LINE);
    FONT_free(f);
    FONT_freeindices();
    // Unset first, so the current window is never one that has been freed.
    WINDOW_setnone();
    WINDOW_free(w);
}
BENCHMARK(BM_FontPrintSoft16)->Unit(benchmark::kMicrosecond);

void BM_FontMeshMovedSoft16(benchmark::State &state)
{
    Window *w = softsurface(state);
    if (!w)
        return;
    FONT_setdriver(&FONT_softdriver);
    FONT_initindices(0);
    Font *f = FONT_create(FONT_defaultdata(nullptr));
    drawmoved(state, f);
    FONT_free(f);
    FONT_freeindices();
    WINDOW_setnone();
    WINDOW_free(w);
}
BENCHMARK(BM_FontMeshMovedSoft16)->Unit(benchmark::kMicrosecond);

// On false the skip is already reported and the caller must return without closerefz; on true each
// way out has to call it.
bool openrefz(benchmark::State &state)
{
    std::string error;
    // If the heap fails, LAB_open is not called and the error stays empty, which is how the
    // message below tells the two failures apart.
    if (!BENCH_heap() || !LAB_open(16, &error)) {
        state.SkipWithError(error.empty() ? "no heap" : error.c_str());
        return false;
    }
    DTEX_reset();
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BLINTH_window(2);
    FONT_setdriver(&FONT_dtexdriver);
    FONT_initindices(0);
    return true;
}

// Call it after freeing the font, while the textured driver is still set. The software driver is
// put back before the textures are reset and the lab closed.
void closerefz()
{
    FONT_freeindices();
    FONT_setdriver(&FONT_softdriver);
    DTEX_reset();
    LAB_close();
}

void BM_FontPrintRefz(benchmark::State &state)
{
    if (!openrefz(state))
        return;
    Font *f = FONT_create(FONT_defaultdata(nullptr));
    // The sheet is updated and loaded before the first print, so neither step is counted in the
    // loop.
    FONT_tupdate(f);
    DTEX_loadvram();
    FONT_print(f, 8, 8, LINE);
    for (auto _ : state)
        FONT_print(f, 8, 8, LINE);
    FONT_free(f);
    closerefz();
}
BENCHMARK(BM_FontPrintRefz)->Unit(benchmark::kMicrosecond);

void BM_FontMeshMovedRefz(benchmark::State &state)
{
    if (!openrefz(state))
        return;
    Font *f = FONT_create(FONT_defaultdata(nullptr));
    FONT_tupdate(f);
    DTEX_loadvram();
    drawmoved(state, f);
    FONT_free(f);
    closerefz();
}
BENCHMARK(BM_FontMeshMovedRefz)->Unit(benchmark::kMicrosecond);

// A font image of one glyph over a 256 x 256 4-bit sheet.
std::vector<uint8_t> bigsheet()
{
    // Header, one glyph record, shape header, then pixels: 256 pixels of 4 bits make 128 bytes a
    // row, so 60 + 32768 = 32828 bytes.
    const int32_t size = 32 + 12 + 16 + 128 * 256;
    std::vector<uint8_t> d((size_t)size, 0x37);
    std::memcpy(d.data(), "FNTF", 4);
    MEM_putle(d.data() + 4, size, 4);
    MEM_putle(d.data() + 8, 200, 2);
    MEM_putle(d.data() + 10, 1, 2);
    MEM_putle(d.data() + 12, 0, 4);
    MEM_putle(d.data() + 16, 0x0000000A, 4);
    MEM_putle(d.data() + 20, 32, 4);
    MEM_putle(d.data() + 24, 0, 4);
    // The sheet's offset, 32 + 12 = 44, just past the glyph record; it must agree with where the
    // shape header is written below.
    MEM_putle(d.data() + 28, 44, 4);
    const uint8_t glyph[12] = {'A', 0, 8, 8, 0, 0, 0, 0, 8, 0, 0, 0};
    std::memcpy(d.data() + 32, glyph, sizeof glyph);
    SHAPE_setfields(reinterpret_cast<ShapeHeader *>(d.data() + 44), {SHAPE_TYPE_4, 0, 256, 256, 0, 0, 0});
    return d;
}

void BM_FontUpdateSheet256(benchmark::State &state)
{
    if (!openrefz(state))
        return;
    // Held in a local so that the bytes outlive the font created from them.
    std::vector<uint8_t> image = bigsheet();
    Font *f = FONT_create(image.data());
    // The first update is made here, untimed, so the loop measures repeated updates of a font that
    // has already had one.
    if (!f || !FONT_tupdate(f)) {
        state.SkipWithError("no font");
        closerefz();
        return;
    }
    // Nothing is printed and DTEX_loadvram is not called, so the time is that of FONT_tupdate
    // alone.
    for (auto _ : state)
        FONT_tupdate(f);
    FONT_free(f);
    closerefz();
}
BENCHMARK(BM_FontUpdateSheet256)->Unit(benchmark::kMicrosecond);

} // namespace
