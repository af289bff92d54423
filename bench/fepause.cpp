// The in-match menus frame by frame: a frame of the custom cameras (its
// tick reads both sliders and writes a changed set-up) over its layout, and
// the statistics filled in once (goal: under 0.5 ms). The match behind the
// menu is not drawn here.
#include "bench/benchheap.h"
#include "bench/benchlayouts.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/pause/pause.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// file: what the front end asks for ("NAME.lbi"), kept for the run.
bool open(benchmark::State &state, const char *screen, const char *file)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return false;
    }
    FERES_init(0, "", "", "");
    FERES_setLoadHook(0, BENCH_loadPage);
    FERES_setLoadHook(1, BENCH_loadPage);
    FERES_setExistsHook(BENCH_pageExists);
    BENCH_pages() = {{file, BENCH_compiled(std::string("pause/") + screen + ".txt")}};
    // As the pause screen's benchmark: the page comes through the load hook
    // by its name rather than from the pause archive.
    FE_init(0);
    PAUSE_registerAll();
    FE_update();
    FE_gotoScreen(screen, 0);
    FE_update();
    if (std::strcmp(FE_currentScreenName(), screen) != 0 || !SCREEN_top()) {
        state.SkipWithError("the screen did not open with its objects");
        return false;
    }
    return true;
}

void close()
{
    while (SCREEN_depth()) {
        SCREEN_pop();
        FERES_closePackages();
    }
    FE_shutdown();
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    FERES_shutdown();
}

void BM_CustomCameraFrame(benchmark::State &state)
{
    if (open(state, "pmcustom", "pmcustom.lbi")) {
        for (auto _ : state) {
            FE_update();
            FE_sendTopScreen(0);
            FE_sendTopScreen(2);
        }
    }
    close();
}
BENCHMARK(BM_CustomCameraFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowStats(benchmark::State &state)
{
    if (open(state, "pmmatch", "pmmatch.lbi")) {
        for (auto _ : state)
            PAUSE_showStats(SCREEN_top());
    }
    close();
}
BENCHMARK(BM_ShowStats)->Unit(benchmark::kMicrosecond);

} // namespace
