// CRC-16 throughput.
#include "engine/util/crc.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_crc16(benchmark::State &state)
{
    std::vector<unsigned char> data(state.range(0));
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (unsigned char)(i * 131 + 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC_calc16(data.data(), (int)data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_crc16)->Arg(64)->Arg(4096)->Arg(1 << 20);
