// The road's screens frame by frame: one frame of the title (its blinking
// text and the draw of the page) and one frame of the pause screen inside a
// match, each over its own layout from the data sources. Report only.
#include "bench/benchheap.h"
#include "bench/benchlayouts.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/pause/pause.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool start(benchmark::State &state, int32_t inmatch)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return false;
    }
    BENCH_pages() = {{"title.lbi", BENCH_compiled("title/title.txt")}};
    FERES_init(0, "", "", "");
    FERES_setLoadHook(0, BENCH_loadPage);
    FERES_setLoadHook(1, BENCH_loadPage);
    FERES_setExistsHook(BENCH_pageExists);
    FE_init(inmatch);
    if (inmatch)
        PAUSE_registerAll();
    else
        FE_registerScreens();
    FE_update();
    return true;
}

void stop()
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

void frames(benchmark::State &state, const char *screen)
{
    FE_gotoScreen(screen, 0);
    FE_update();
    if (std::strcmp(FE_currentScreenName(), screen) != 0 || !SCREEN_top()) {
        state.SkipWithError("the screen did not open with its objects");
        return;
    }
    for (auto _ : state) {
        FE_update();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
    }
}

void BM_TitleFrame(benchmark::State &state)
{
    if (!start(state, 0))
        return;
    frames(state, "title");
    stop();
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_PauseScreenFrame(benchmark::State &state)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return;
    }
    // The pause menus read their layouts from the pause archive; here the
    // page comes through the same load hook by its name.
    if (!start(state, 0))
        return;
    BENCH_pages().push_back({"pmpausg.lbi", BENCH_compiled("pause/pmpausg.txt")});
    PAUSE_registerAll();
    frames(state, "pmpausg");
    stop();
}
BENCHMARK(BM_PauseScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace
