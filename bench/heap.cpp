// MEM_alloc and MEM_free under a mixed workload: 10,000 live blocks of mixed
// sizes in heap 0, one freed and one allocated per step. Items are single
// operations (a free or an allocation). The same workload on the C library's
// malloc and free stands beside it: the goal is at most twice its time.
// The Live pair runs it with 100 and 1,000 live blocks, whose headers and
// index stay in the first-level caches: there the time is the allocator's
// own work, where at 10,000 it is also the wait for memory.
#include "engine/mem/heap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLive = 10000;

struct Workload {
    explicit Workload(int count) : count(count) {}

    int count;
    std::vector<void *> live;
    uint32_t seed = 12345;

    uint32_t next()
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    }

    // Mostly small records, some buffers: 16 to 271 bytes, one in sixteen up to 4 KB.
    int32_t size()
    {
        uint32_t r = next();
        return (r & 15) == 0 ? (int32_t)(256 + (r >> 4) % 3840) : (int32_t)(16 + (r >> 4) % 256);
    }

    // One in eight requests are temporary blocks from the high end.
    int32_t flags() { return (next() & 7) == 0 ? 0x10 : 0; }
};

void runMixed(benchmark::State &state, const char *name, int count)
{
    MEM_resetheaps();
    if (!MEM_init(64 << 20)) {
        state.SkipWithError("no memory for heap 0");
        return;
    }
    Workload work(count);
    for (int i = 0; i < work.count; i++)
        work.live.push_back(MEM_alloc(name, work.size(), work.flags()));
    // Settle the free list before timing.
    for (int i = 0; i < 100000; i++) {
        uint32_t pick = work.next() % work.count;
        MEM_free(work.live[pick]);
        work.live[pick] = MEM_alloc(name, work.size(), work.flags());
    }
    for (auto _ : state) {
        uint32_t pick = work.next() % work.count;
        MEM_free(work.live[pick]);
        void *data = MEM_alloc(name, work.size(), work.flags());
        benchmark::DoNotOptimize(data);
        work.live[pick] = data;
    }
    state.SetItemsProcessed(state.iterations() * 2);

    MEM_shutdown();
}

void BM_heapMixed(benchmark::State &state)
{
    runMixed(state, nullptr, kLive);
}
BENCHMARK(BM_heapMixed);

void BM_heapMixedNamed(benchmark::State &state)
{
    runMixed(state, "bench block", kLive);
}
BENCHMARK(BM_heapMixedNamed);

void BM_heapMixedLive(benchmark::State &state)
{
    runMixed(state, nullptr, (int)state.range(0));
}
BENCHMARK(BM_heapMixedLive)->Arg(100)->Arg(1000);

// The temporary-block flag has no counterpart there; its draw is kept so the
// sizes come out the same.
void runMalloc(benchmark::State &state, int count)
{
    Workload work(count);
    for (int i = 0; i < work.count; i++) {
        work.live.push_back(std::malloc((size_t)work.size()));
        work.flags();
    }
    for (int i = 0; i < 100000; i++) {
        uint32_t pick = work.next() % work.count;
        std::free(work.live[pick]);
        work.live[pick] = std::malloc((size_t)work.size());
        work.flags();
    }
    for (auto _ : state) {
        uint32_t pick = work.next() % work.count;
        std::free(work.live[pick]);
        void *data = std::malloc((size_t)work.size());
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(work.flags());
        work.live[pick] = data;
    }
    state.SetItemsProcessed(state.iterations() * 2);
    for (void *data : work.live)
        std::free(data);
}

void BM_mallocMixed(benchmark::State &state)
{
    runMalloc(state, kLive);
}
BENCHMARK(BM_mallocMixed);

void BM_mallocMixedLive(benchmark::State &state)
{
    runMalloc(state, (int)state.range(0));
}
BENCHMARK(BM_mallocMixedLive)->Arg(100)->Arg(1000);

} // namespace
