// The movies: one 320 x 240 frame of the introduction decoded (a key frame
// and a predicted one), the same frame drawn at zoom 3 into a 640 x 480
// 16-bit window, and the whole introduction built by the data builder.
#include "engine/gfx/window.h"
#include "engine/movie/mad.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/movie/movie_writer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The built introduction, kept with the offset of each video chunk so that a benchmark can reach
// frame n directly instead of walking the stream.
struct Intro {
    MovieScript script;
    std::vector<uint8_t> bytes;
    std::vector<size_t> frames; // chunk offsets
};

const Intro &intro()
{
    // Built on the first call and shared afterwards, outside the timed loops. If reading, parsing
    // or opening the artist fails, bytes stays empty, no frames are found and the benchmarks using
    // it skip.
    static Intro built = [] {
        Intro i;
        std::string path = std::string(ZANT_ASSETS_DIR) + "/video/intro.txt", error;
        std::vector<uint8_t> text;
        MovieArtist artist;
        if (ZDCLI_readfile(path, &text, &error) &&
            MOVIESCRIPT_parse(std::string(text.begin(), text.end()), path, &i.script, &error) &&
            MOVIEDRAW_open(&artist, &error))
            MOVIEW_build(i.script, &artist, &i.bytes, &error);
        // Walks the chunks by their size, a 24-bit little-endian number at bytes 4 to 6 that
        // counts from the chunk's own start: 0x10, 0x27, 0x00 is 10000, so the next chunk begins
        // 10000 bytes on. The condition keeps the header reads inside the buffer.
        for (size_t at = 0; at + 8 <= i.bytes.size();) {
            uint32_t size = i.bytes[at + 4] | i.bytes[at + 5] << 8 | i.bytes[at + 6] << 16;
            if (i.bytes[at] == 'M')
                i.frames.push_back(at);
            at += size;
        }
        return i;
    }();
    return built;
}

// Frame n (a key frame at 0 and every 30th, predicted between) decoded over
// the frame before it.
void BM_DecodeFrame(benchmark::State &state)
{
    const Intro &i = intro();
    if (i.frames.size() < 40) {
        state.SkipWithError("the introduction did not build");
        return;
    }
    // Two pixels share a 32-bit word, so 76800 pixels take 38400 words.
    std::vector<uint32_t> reference(320 * 240 / 2), out(reference.size());
    size_t n = (size_t)state.range(0);
    // Frame 0 has nothing before it and stands in as its own predecessor; for 40 this picks 39.
    const uint8_t *previous = &i.bytes[i.frames[n - (n ? 1 : 0)]];
    uint32_t size = previous[4] | previous[5] << 8 | previous[6] << 16;
    MOVIE_decodeframe(previous, size, nullptr, reference.data(), 320, 240);
    const uint8_t *chunk = &i.bytes[i.frames[n]];
    size = chunk[4] | chunk[5] << 8 | chunk[6] << 16;
    for (auto _ : state) {
        // A 'k' in the fourth byte marks a key frame, which needs no reference. Output goes to a
        // separate buffer, so the reference is unchanged and each pass decodes the same input.
        int32_t r = MOVIE_decodeframe(chunk, size, chunk[3] == 'k' ? nullptr : reference.data(), out.data(), 320, 240);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeFrame)->Arg(0)->Arg(30)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_BlitZoom3(benchmark::State &state)
{
    const Intro &i = intro();
    if (i.frames.size() < 40) {
        state.SkipWithError("the introduction did not build");
        return;
    }
    std::vector<uint32_t> frame(320 * 240 / 2);
    // Frame 30 is a key frame, so it decodes without frame 29.
    const uint8_t *chunk = &i.bytes[i.frames[30]];
    MOVIE_decodeframe(chunk, chunk[4] | chunk[5] << 8 | chunk[6] << 16, nullptr, frame.data(), 320, 240);
    std::vector<uint16_t> pixels(640 * 480 + 4);
    Window w{};
    w.tag = WINDOW_TAG;
    w.width = 640, w.height = 480, w.bits = 16, w.storagebits = 16;
    w.clipright = 640, w.clipbottom = 480, w.pitch = 1280;
    w.pixels = reinterpret_cast<uint8_t *>(pixels.data());
    WINDOW_set(&w);
    for (auto _ : state)
        benchmark::DoNotOptimize(MOVIE_blit(0, 0, frame.data(), 320, 240, (int32_t)state.range(0)));
    // The window and its pixels are locals, so they must be detached before the function returns.
    WINDOW_setnone();
}
BENCHMARK(BM_BlitZoom3)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_BuildIntroduction(benchmark::State &state)
{
    // Reads and parses the script itself rather than calling intro(), whose cached result would
    // leave nothing to time. Only the build is inside the loop.
    std::string path = std::string(ZANT_ASSETS_DIR) + "/video/intro.txt", error;
    std::vector<uint8_t> text, bytes;
    MovieScript script;
    MovieArtist artist;
    if (!ZDCLI_readfile(path, &text, &error) ||
        !MOVIESCRIPT_parse(std::string(text.begin(), text.end()), path, &script, &error) ||
        !MOVIEDRAW_open(&artist, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        MOVIEW_build(script, &artist, &bytes, &error);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_BuildIntroduction)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
