// The options screen's page build over its layout from the data sources,
// each page in turn (goal: under 2 ms a page), and the load screen from its
// entry to the listed slot directory (report only).
#include "bench/benchheap.h"
#include "bench/benchlayouts.h"
#include "engine/file/filesys.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/options/options_internal.h"
#include "game/fe/screens/saves/browser.h"
#include "game/match/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Times two front-end screens opened over layouts compiled into memory. open() sets up the heap,
// the page table, the resource hooks and the front end, goes to the named screen and checks that
// it is really current; close() takes this down again. Each benchmark runs its loop only if open()
// succeeds, but calls close() either way. The load benchmark also wraps the pair in the file
// system and save set-up.
bool open(benchmark::State &state, const char *screen)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return false;
    }
    BENCH_pages() = {{"options.lbi", BENCH_compiled("options/options.txt")}, {"load.lbi", BENCH_compiled("loadgame/load.txt")}};
    FERES_init(0, "", "", "");
    FERES_setLoadHook(0, BENCH_loadPage);
    FERES_setLoadHook(1, BENCH_loadPage);
    FERES_setExistsHook(BENCH_pageExists);
    FE_init(0);
    FE_registerScreens();
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    FE_update();
    FE_gotoScreen(screen, 0);
    FE_update();
    FE_update();
    if (std::strcmp(FE_currentScreenName(), screen) != 0 || !SCREEN_top()) {
        state.SkipWithError("the screen did not open with its objects");
        return false;
    }
    return true;
}

// Closes the packages after each popped screen, and shuts the front end down before the resource
// layer it loads through.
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

void BM_OptionsPageBuild(benchmark::State &state)
{
    if (open(state, "options")) {
        OptionsState *s = OPTIONS_state();
        uint8_t page = 0;
        for (auto _ : state) {
            // OPTIONS_buildPage is passed only the screen, so the page is chosen through the
            // shared state. It wraps after OPTIONS_PAGES - 1, which makes the reported time an
            // average over the pages.
            s->page = page;
            OPTIONS_buildPage(SCREEN_top());
            page = (uint8_t)((page + 1) % OPTIONS_PAGES);
        }
    }
    close();
}
BENCHMARK(BM_OptionsPageBuild)->Unit(benchmark::kMicrosecond);

// Frames from the screen's entry until the browser rests with its list.
void BM_LoadBrowserToListedDirectory(benchmark::State &state)
{
    // The process id gives runs side by side a directory each.
    std::string home = "/tmp/zant_bench_feoptions_" + std::to_string((long)getpid());
    setenv("ZANT_USER_DIR", home.c_str(), 1);
    FILESYS_init(0, 0, 0);
    SAVE_init();
    if (open(state, "load")) {
        for (auto _ : state) {
            SaveBrowserState *b = SAVEBR_create(SCREEN_top(), SAVEBR_LOAD);
            b->job = SAVE_loadGame;
            // Step 18 alone does not end the wait: while rescan is set, the browser is stepped on.
            while (b->step != 18 || b->rescan)
                SAVEBR_step(SCREEN_top(), b);
        }
    }
    close();
    SAVE_shutdown();
    FILESYS_shutdown();
    unsetenv("ZANT_USER_DIR");
}
BENCHMARK(BM_LoadBrowserToListedDirectory)->Unit(benchmark::kMicrosecond);

} // namespace
