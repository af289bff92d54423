// Synchronous whole-file loads through the device queue, from the page
// cache, side by side with the plain host reads of the same file into the
// same kind of block: the throughput of a 16 MiB load and the latency of a
// 4 KiB one show what the queue and the device thread add. Each iteration
// times one load and one plain read in turn, so both see the same machine
// load; the "load/plain" counter is the ratio of their totals. The 4 KiB goal
// is a ratio of at most 3, the 16 MiB goal a throughput ratio of at least
// 0.7 (a time ratio of at most 1/0.7), pinned to one core and free. As every
// operation of a load moves at most 8192 bytes, the 16 MiB figures also show
// a plain read in 8192-byte reads ("plain8k"): what the chain would cost if
// each of its steps were a host read of its own.
#include "engine/file/fileload.h"

#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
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
        ASYNCFILE_init(8, 0);
    }
    ~Fixture()
    {
        ASYNCFILE_shutdown();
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

// What a program without the queue does: open, size, one heap block, read
// to the end (in reads of at most chunk bytes; 0: one read), close.
void *plainload(const char *path, size_t chunk)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    struct stat info;
    fstat(fd, &info);
    uint8_t *block = static_cast<uint8_t *>(MEM_alloc(path, (int32_t)info.st_size, 0));
    off_t done = 0;
    while (done < info.st_size) {
        size_t want = (size_t)(info.st_size - done);
        if (chunk && want > chunk)
            want = chunk;
        ssize_t got = pread(fd, block + done, want, done);
        if (got <= 0)
            break;
        done += got;
    }
    close(fd);
    return block;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double timeplain(const std::string &path, size_t chunk)
{
    auto start = std::chrono::steady_clock::now();
    void *block = plainload(path.c_str(), chunk);
    benchmark::DoNotOptimize(block);
    MEM_free(block);
    return seconds(start);
}

void *syncload(const char *path)
{
    return FILE_load(path, 0);
}

// Started and at once released: the release waits for the whole chain.
void *asyncload(const char *path)
{
    void *data = nullptr;
    uint32_t size = 0;
    ASYNCFILE_release(ASYNCFILE_load(path, 0), &data, &size);
    return data;
}

void load(benchmark::State &state, const std::string &path, bool chunked, void *(*loader)(const char *) = syncload)
{
    void *warm = FILE_load(path.c_str(), 0); // into the page cache
    int64_t size = MEM_blocksize(warm);
    MEM_free(warm);
    double loads = 0, plains = 0, chunks = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        void *block = loader(path.c_str());
        benchmark::DoNotOptimize(block);
        MEM_free(block);
        double took = seconds(start);
        loads += took;
        state.SetIterationTime(took);

        plains += timeplain(path, 0);
        if (chunked)
            chunks += timeplain(path, 8192);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["plain_us"] = benchmark::Counter(plains * 1e6 / (double)state.iterations());
    state.counters["load/plain"] = benchmark::Counter(plains > 0 ? loads / plains : 0);
    if (chunked) {
        state.counters["plain8k_us"] = benchmark::Counter(chunks * 1e6 / (double)state.iterations());
        state.counters["load/plain8k"] = benchmark::Counter(chunks > 0 ? loads / chunks : 0);
    }
}

void BM_Load16MiB(benchmark::State &state)
{
    load(state, fixture().large, true);
}
BENCHMARK(BM_Load16MiB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Load4KiB(benchmark::State &state)
{
    load(state, fixture().small, false);
}
BENCHMARK(BM_Load4KiB)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_AsyncLoad4KiB(benchmark::State &state)
{
    load(state, fixture().small, false, asyncload);
}
BENCHMARK(BM_AsyncLoad4KiB)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
