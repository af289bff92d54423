// The 8-bit palette: Wu's quantizer over the histogram of a 256 x 256 texture
// with 256 colours, a whole build from eight such textures (quantizer,
// upload, inverse table and default fade table), and nearest-colour queries
// with and without the inverse table.
#include "bench/benchheap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/palette.h"
#include "engine/pal/pal.h"
#include "engine/shape/shapetype.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t SIDE = 256;

// An 8-bit texture whose colour table runs through the colour cube, each
// index used by a different number of pixels.
struct Texture {
    std::vector<uint8_t> bytes;
    // Points into the vector's buffer, so the pointer must not be kept across a resize of the
    // bytes.
    ShapeHeader *get() { return (ShapeHeader *)bytes.data(); }
};

Texture texture(uint32_t seed)
{
    Texture t;
    // The layout is a header, 65536 index bytes, a second header and 1024 bytes of colour table, 4
    // for each of 256 entries.
    t.bytes.resize(SHAPE_HEADERSIZE + SIDE * SIDE + SHAPE_HEADERSIZE + 256 * 4);
    // The second field is the distance to the colour table's header. It must be set before
    // SHAPE_nextblock is called below; the table itself has 0 there, as no block follows it.
    ShapeFields f{SHAPE_TYPE_8, (uint32_t)(SHAPE_HEADERSIZE + SIDE * SIDE), SIDE, SIDE, 0, 0, 0};
    SHAPE_setfields(t.get(), f);
    uint32_t x = seed * 2654435761u + 1;
    uint8_t *pixels = SHAPE_pixels(t.get());
    for (int32_t i = 0; i < SIDE * SIDE; i++) {
        x = x * 1103515245u + 12345u;
        // The product of two bytes divided by 256 favours low indices: 128 and 64 give 8192 >> 8 =
        // 32. The largest result is 65025 >> 8 = 254, so index 255 is never drawn.
        pixels[i] = (uint8_t)((x >> 16) % 256 * ((x >> 8) % 256) >> 8);
    }
    ShapeHeader *clut = SHAPE_nextblock(t.get());
    SHAPE_setfields(clut, {SHAPE_CLUT_8888, 0, 256, 1, 0, 0, 0});
    uint8_t *e = SHAPE_pixels(clut);
    for (uint32_t i = 0; i < 256; i++, e += 4) {
        // The casts wrap modulo 256: entry 40 with seed 1 gives 311, stored as 55, then 137 and
        // 220. The factor 7 is odd, so the first byte alone already makes all 256 entries
        // distinct.
        e[0] = (uint8_t)(i * 7 + seed * 31);
        e[1] = (uint8_t)(i * 3 + seed * 17);
        e[2] = (uint8_t)(255 - i + seed * 5);
        e[3] = 255;
    }
    return t;
}

void eightbit()
{
    BENCH_heap();
    DISPLAY_setsoftware(1);
    DISPLAY_setsize(640, 480, 8);
}

void BM_PalQuantizeTexture(benchmark::State &state)
{
    eightbit();
    Texture t = texture(1);
    uint32_t out[254];
    for (auto _ : state) {
        // Filling the histogram from the texture's pixels is inside the timed loop, so the figure
        // covers it along with the quantizer.
        PAL_allocquantizer();
        PAL_addshapecolours(t.get(), 1);
        benchmark::DoNotOptimize(PAL_quantize(254, out));
    }
}
BENCHMARK(BM_PalQuantizeTexture)->Unit(benchmark::kMillisecond);

void BM_PalBuildOfAMatch(benchmark::State &state)
{
    eightbit();
    std::vector<Texture> textures;
    // Seeds 0 to 7 give each texture its own colours; they are made before the loop and not timed.
    for (uint32_t i = 0; i < 8; i++)
        textures.push_back(texture(i));
    const uint32_t fixed[] = {0xFFFFFFFFu, 0xFF808080u, 0xFF00A000u, 0xFFFF0000u};
    for (auto _ : state) {
        PAL_reset();
        PAL_addcolours(4, fixed);
        for (Texture &t : textures)
            PAL_addshapecolours(t.get(), 1);
        PAL_build();
        // Releases the inverse table inside the loop, so each turn pays for making it again.
        PAL_freeinverse();
    }
}
BENCHMARK(BM_PalBuildOfAMatch)->Unit(benchmark::kMillisecond);

// Both variants build the same palette and ask for the same colours; only the inverse table
// differs, being dropped before the loop for the plain search.
void nearest(benchmark::State &state, bool inverse)
{
    eightbit();
    Texture t = texture(3);
    PAL_reset();
    PAL_addshapecolours(t.get(), 1);
    PAL_build();
    if (!inverse)
        PAL_freeinverse();
    uint32_t c = 0xFF000000u, sum = 0;
    for (auto _ : state) {
        // The low 24 bits step through a fixed sequence while the top byte stays 0xFF. The first
        // colour asked for is 0xFF6EF35F.
        c = 0xFF000000u | ((c * 1664525u + 1013904223u) & 0xFFFFFF);
        sum += PAL_nearest(c);
    }
    // Using the sum keeps the compiler from discarding the lookups.
    benchmark::DoNotOptimize(sum);
    PAL_freeinverse();
}

void BM_PalNearestInverse(benchmark::State &state)
{
    nearest(state, true);
}
BENCHMARK(BM_PalNearestInverse);

void BM_PalNearestSearch(benchmark::State &state)
{
    nearest(state, false);
}
BENCHMARK(BM_PalNearestSearch);

} // namespace
