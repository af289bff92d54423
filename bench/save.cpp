// The save system: saving a ten-team league into its slot, then reading the
// directory back and the slot's checksum (goal: under 20 ms in a tmpfs user
// folder, argument 0; argument 1 is the same on disk, reported); loading a
// late-season save of that league (reported).
#include "engine/mem/heap.h"
#include "engine/mem/byteorder.h"
#include "game/data/save/savelayout.h"
#include "tests/fuzz/saveinput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The parent of the user folder: tmpfs, or the disk under the working folder.
std::string parentOf(int64_t kind)
{
    return kind == 0 ? "/dev/shm" : ".";
}

void BM_SaveGameAndReadBack(benchmark::State &state)
{
    MEM_resetheaps();
    if (MEM_init(32 << 20) <= 0)
        std::abort();
    SaveFuzzBase base;
    if (!saveFuzzStart(&base, parentOf(state.range(0)), 3)) {
        state.SkipWithError("no user folder");
        return;
    }
    uint8_t header[SAVE_HEADER_SIZE];
    for (auto _ : state) {
        if (SAVE_saveGame(0, 1) != 1)
            state.SkipWithError("save failed");
        SAVE_resetDirectory();
        SAVE_readDirectory(0);
        benchmark::DoNotOptimize(SAVE_getSlotHeader(1, header));
    }
    saveFuzzStop(&base);
    MEM_shutdown();
}
BENCHMARK(BM_SaveGameAndReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadLateSeasonSave(benchmark::State &state)
{
    MEM_resetheaps();
    if (MEM_init(32 << 20) <= 0)
        std::abort();
    SaveFuzzBase base;
    if (!saveFuzzStart(&base, parentOf(state.range(0)), 16)) {
        state.SkipWithError("no user folder");
        return;
    }
    SAVE_resetDirectory();
    SAVE_readDirectory(0);
    for (auto _ : state) {
        if (SAVE_loadGame(0, 1) != 1)
            state.SkipWithError("load failed");
    }
    saveFuzzStop(&base);
    MEM_shutdown();
}
BENCHMARK(BM_LoadLateSeasonSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
