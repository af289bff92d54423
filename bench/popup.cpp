// The popup layouts: every layout id built from the shipped archive, as the
// match does once at its start (goal: 10 ms or less on one core).
#include "bench/benchheap.h"
#include "engine/debug/print.h"
#include "engine/gfx/display.h"
#include "game/present/popup.h"
#include "game/present/popup/popuplayout.h"
#include "tools/zantdata/popups/popups_writer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_PopupLoadAll(benchmark::State &state)
{
    std::vector<uint8_t> archive;
    std::string error;
    if (!BENCH_heap() || !POPW_build(ZANT_ASSETS_DIR "/popups", &archive, &error)) {
        state.SkipWithError(error.empty() ? "no heap" : error.c_str());
        return;
    }
    DISPLAY_setsize(640, 480, 16);
    for (auto _ : state) {
        POPUP_createTable();
        for (int32_t id = 0; id < POPUP_LAYOUTS; id++)
            POPUP_loadLayout(id, POPUP_entryNames[id], archive.data(), (int32_t)archive.size());
        benchmark::DoNotOptimize(POPUP_getLayout(34));
        POPUP_freeAll();
    }
}
BENCHMARK(BM_PopupLoadAll)->Unit(benchmark::kMicrosecond);

} // namespace
