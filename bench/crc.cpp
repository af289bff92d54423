// CRC-16 throughput: the entry point and each routine side by side (the goal
// is 3 GB/s for the entry point on 4 KB and more).
#include "engine/util/crc.h"

#include "engine/util/crcvariants.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Byte i is i * 131 + 7 cut to eight bits: 7, 138, 13 and so on. As 131 is odd, 256 bytes in a row
// hold each value once, and the data is the same in every run, so timings stay comparable.
std::vector<unsigned char> pattern(size_t size)
{
    std::vector<unsigned char> data(size);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (unsigned char)(i * 131 + 7);
    return data;
}

void BM_crc16(benchmark::State &state)
{
    std::vector<unsigned char> data = pattern((size_t)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC_calc16(data.data(), (int)data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_crc16)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_crc16routine(benchmark::State &state)
{
    const CrcVariant &variant = CRC_variants[state.range(0)];
    // A null usable means the routine has no condition to meet. The test comes before the first
    // call, so a routine that reports it cannot run here is never entered.
    if (variant.usable && !variant.usable()) {
        state.SkipWithError("not on this processor");
        return;
    }
    state.SetLabel(variant.name);
    std::vector<unsigned char> data = pattern((size_t)state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(variant.crc(0xFBEA, data.data(), (uint32_t)data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(1));
}
// The first argument indexes CRC_variants, so the table must hold at least three entries; the
// second is the buffer size in bytes. The product gives six runs.
BENCHMARK(BM_crc16routine)->ArgsProduct({{0, 1, 2}, {4096, 1 << 20}});

} // namespace
