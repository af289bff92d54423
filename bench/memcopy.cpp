// Fill and copy throughput of every routine and the entry points against the
// C library's memset and memcpy, at 64 B, 4 KiB, 1 MiB, and
// 16 MiB and 64 MiB where the SSE copy and fill stream past the caches.
#include "engine/mem/memcopy.h"

#include "engine/sys/sysinfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using FillRoutine = void *(*)(void *, uint32_t, int32_t);
using CopyRoutine = void *(*)(void *, const void *, int32_t);

// A 64-byte aligned buffer, as frame buffers and heap blocks are.
struct Buffer {
    explicit Buffer(size_t length) : bytes(length + 64, 0x5A)
    {
        data = (uint8_t *)(((uintptr_t)bytes.data() + 63) & ~uintptr_t(63));
    }
    std::vector<uint8_t> bytes;
    uint8_t *data;
};

void detect()
{
    setenv("ZANT_CPU_MHZ", "1000", 0);
    SYS_cpuinfo();
}

void *libcFill(void *destination, uint32_t pattern, int32_t count)
{
    return (uint8_t *)std::memset(destination, (int)(pattern & 0xFF), (size_t)count) + count;
}

void *libcCopy(void *destination, const void *source, int32_t count)
{
    return (uint8_t *)std::memcpy(destination, source, (size_t)count) + count;
}

void runFill(benchmark::State &state, FillRoutine fill)
{
    detect();
    const int32_t n = (int32_t)state.range(0);
    Buffer destination(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fill(destination.data, 0x5A5A5A5A, n));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}

void runCopy(benchmark::State &state, CopyRoutine copy)
{
    detect();
    const int32_t n = (int32_t)state.range(0);
    Buffer destination(n), source(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(copy(destination.data, source.data, n));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}

struct NamedFill {
    const char *name;
    FillRoutine fill;
};

struct NamedCopy {
    const char *name;
    CopyRoutine copy;
};

const NamedFill kFills[] = {{"memset", libcFill},       {"MEM_fill", MEM_fill},       {"MEM_fillsse", MEM_fillsse},
                            {"MEM_fillmmx", MEM_fillmmx}, {"MEM_fillint", MEM_fillint}};

const NamedCopy kCopies[] = {{"memcpy", libcCopy},         {"MEM_copy", MEM_copy},       {"MEM_copysse", MEM_copysse},
                             {"MEM_copymmx", MEM_copymmx}, {"MEM_copyfild", MEM_copyfild}, {"MEM_copyfld", MEM_copyfld},
                             {"MEM_copyint", MEM_copyint}};

void withSizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20)->Arg(64 << 20);
}

const bool kRegistered = [] {
    for (const NamedFill &routine : kFills)
        withSizes(benchmark::RegisterBenchmark((std::string("fill/") + routine.name).c_str(), runFill, routine.fill));
    for (const NamedCopy &routine : kCopies)
        withSizes(benchmark::RegisterBenchmark((std::string("copy/") + routine.name).c_str(), runCopy, routine.copy));
    return true;
}();

} // namespace
