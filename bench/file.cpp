// Synchronous whole-file loads through the device queue, from the page
// cache: the throughput of a 16 MiB load and the latency of a 4 KiB one,
// which show what the queue and the device thread add over the host's reads.
#include "engine/file/fileload.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Fixture {
    std::string folder;
    std::string large;
    std::string small;

    Fixture()
    {
        char pattern[] = "/tmp/zant-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        folder = pattern;
        large = folder + "/large.dat";
        small = folder + "/small.dat";
        write(large, 16u << 20);
        write(small, 4096);
        MEM_init(64 << 20);
        FILESYS_init(0, 0, 0);
    }
    ~Fixture()
    {
        FILESYS_shutdown();
        unlink(large.c_str());
        unlink(small.c_str());
        rmdir(folder.c_str());
    }

    static void write(const std::string &path, size_t size)
    {
        std::vector<char> bytes(size);
        for (size_t i = 0; i < size; i++)
            bytes[i] = (char)(i * 31 + (i >> 12));
        std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)size);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void load(benchmark::State &state, const std::string &path)
{
    void *warm = FILE_load(path.c_str(), 0); // into the page cache
    int64_t size = MEM_blocksize(warm);
    MEM_free(warm);
    for (auto _ : state) {
        void *block = FILE_load(path.c_str(), 0);
        benchmark::DoNotOptimize(block);
        MEM_free(block);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Load16MiB(benchmark::State &state)
{
    load(state, fixture().large);
}
BENCHMARK(BM_Load16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Load4KiB(benchmark::State &state)
{
    load(state, fixture().small);
}
BENCHMARK(BM_Load4KiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
