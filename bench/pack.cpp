// Type-0x10 packing on a 1 MiB text-like file: unpack throughput (bytes of
// output), compress throughput (bytes of input) and the packed size.
#include "engine/file/pack.h"

#include "engine/mem/heap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileSize = 1 << 20;

// Words of a small vocabulary in sentences and lines, drawn by a fixed
// generator: the repetition of a text file without its long exact repeats.
std::vector<uint8_t> textLike()
{
    static const char *const words[] = {
        "the", "ball", "keeper", "referee", "goal", "pass", "wing", "striker", "defender", "corner",
        "free", "kick", "header", "shot", "post", "crowd", "minute", "half", "season", "league",
        "cup", "team", "player", "coach", "tactics", "offside", "penalty", "area", "midfield", "line",
        "and", "of", "to", "a", "in", "is", "for", "on", "with", "at", "from", "by", "after", "before",
    };
    constexpr uint32_t kWords = sizeof words / sizeof words[0];
    std::string text;
    uint32_t seed = 2001;
    // A linear congruential generator modulo 2 to the 32nd. Its lowest bits repeat after very few
    // steps (bit 0 simply alternates, as both constants are odd), so the low 8 bits are dropped
    // before callers take small remainders. The fixed seed gives the same text in every run.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    while (text.size() < kFileSize) {
        // A remainder of 0 to 11 gives sentences of 6 to 17 words.
        uint32_t length = 6 + next() % 12;
        for (uint32_t i = 0; i < length; i++) {
            std::string word = words[next() % kWords];
            // Relies on every word starting with a lower-case ASCII letter: for "ball", 98 - 97 +
            // 65 = 66, which is 'B'.
            if (i == 0)
                word[0] = (char)(word[0] - 'a' + 'A');
            text += word;
            // The generator is drawn here only after the last word, where one remainder in four
            // ends the line as well as the sentence.
            text += i + 1 < length ? " " : next() % 4 == 0 ? ".\n" : ". ";
        }
    }
    // The loop stops after a whole sentence and so may overshoot; the cut to exactly 1048576 bytes
    // can fall inside a word.
    text.resize(kFileSize);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The source text is built by its member initialiser, before the constructor body runs, so the
// body can compress it at once.
struct Fixture {
    std::vector<uint8_t> source = textLike();
    std::vector<uint8_t> packed;

    Fixture()
    {
        // The heap is set up ahead of the first packer call.
        MEM_init(8 << 20);
        // Packing takes two calls: with a null output the packer only returns the size, which
        // sizes the buffer the second call fills.
        packed.resize((size_t)PACK_compress(source.data(), (int32_t)source.size(), nullptr, 0));
        PACK_compress(source.data(), (int32_t)source.size(), packed.data(), 1);
    }
};

// Built on the first call and then shared by the benchmarks. They fetch it before their timed
// loops, so making the text and packing it are not measured.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_unpack10(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<uint8_t> out(f.source.size());
    for (auto _ : state) {
        int32_t size = PACK_unpack(f.packed.data(), (int32_t)f.packed.size(), out.data(), (int32_t)out.size());
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
    // Checked once, after timing, on what the last iteration left in the buffer.
    if (out != f.source)
        state.SkipWithError("unpacked bytes differ");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.source.size());
    state.counters["packed_ratio"] = (double)f.packed.size() / (double)f.source.size();
}
BENCHMARK(BM_unpack10)->Unit(benchmark::kMicrosecond);

void BM_compress10(benchmark::State &state)
{
    Fixture &f = fixture();
    // The compress call is given no capacity for its output, so the buffer must already be large
    // enough. The fixture measured this size for the same input.
    std::vector<uint8_t> out(f.packed.size());
    for (auto _ : state) {
        int32_t size = PACK_compress(f.source.data(), (int32_t)f.source.size(), out.data(), 1);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.source.size());
    state.counters["packed_ratio"] = (double)f.packed.size() / (double)f.source.size();
}
BENCHMARK(BM_compress10)->Unit(benchmark::kMicrosecond);

// The same text cut to the 32 KB the compressor's chains reach.
void BM_compress10first32k(benchmark::State &state)
{
    Fixture &f = fixture();
    int32_t length = 32 * 1024;
    // The 32768-byte prefix packs to its own size, so it is measured again rather than taken from
    // the fixture.
    std::vector<uint8_t> out((size_t)PACK_compress(f.source.data(), length, nullptr, 0));
    for (auto _ : state) {
        int32_t size = PACK_compress(f.source.data(), length, out.data(), 1);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * length);
    state.counters["packed_ratio"] = (double)out.size() / length;
}
BENCHMARK(BM_compress10first32k)->Unit(benchmark::kMicrosecond);

// Unpacking the match-heavy stream of the first 32 KB.
void BM_unpack10first32k(benchmark::State &state)
{
    Fixture &f = fixture();
    int32_t length = 32 * 1024;
    // The prefix is packed as a stream of its own; a cut from the fixture's packed data would not
    // be a complete stream.
    std::vector<uint8_t> packed((size_t)PACK_compress(f.source.data(), length, nullptr, 0));
    PACK_compress(f.source.data(), length, packed.data(), 1);
    std::vector<uint8_t> out((size_t)length);
    for (auto _ : state) {
        int32_t size = PACK_unpack(packed.data(), (int32_t)packed.size(), out.data(), length);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * length);
}
BENCHMARK(BM_unpack10first32k)->Unit(benchmark::kMicrosecond);

} // namespace
