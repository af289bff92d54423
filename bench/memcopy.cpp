// Fill and copy throughput of every routine and the entry points against the
// C library's memset and memcpy, at 64 B, 4 KiB, 1 MiB, and
// 16 MiB and 64 MiB where the SSE copy and fill stream past the caches; and
// the copy entry point against memcpy on short runs.
#include "engine/mem/memcopy.h"

#include "engine/mem/memvariants.h"
#include "engine/sys/sysinfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

void runFill(benchmark::State &state, MemFillRoutine fill)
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

void runCopy(benchmark::State &state, MemCopyRoutine copy)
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

void withSizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20)->Arg(64 << 20);
}

void addFill(const char *name, MemFillRoutine fill)
{
    withSizes(benchmark::RegisterBenchmark((std::string("fill/") + name).c_str(), runFill, fill));
}

void addCopy(const char *name, MemCopyRoutine copy)
{
    withSizes(benchmark::RegisterBenchmark((std::string("copy/") + name).c_str(), runCopy, copy));
}

// The short runs records and rows are copied in, where the call's own cost
// counts: the entry point against memcpy from 16 to 256 bytes.
void addSmallCopy(const char *name, MemCopyRoutine copy)
{
    benchmark::RegisterBenchmark((std::string("smallcopy/") + name).c_str(), runCopy, copy)
        ->Arg(16)
        ->Arg(32)
        ->Arg(64)
        ->Arg(128)
        ->Arg(256);
}

const bool kRegistered = [] {
    addFill("memset", libcFill);
    for (const MemFillVariant &routine : MEM_fillvariants)
        addFill(routine.name, routine.fill);
    addCopy("memcpy", libcCopy);
    for (const MemCopyVariant &routine : MEM_copyvariants)
        addCopy(routine.name, routine.copy);
    addSmallCopy("memcpy", libcCopy);
    addSmallCopy("MEM_copy", MEM_copy);
    return true;
}();

} // namespace
