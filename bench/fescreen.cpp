// The front end's screen change and its idle frame: a go request to a page
// of 60 objects (the layout loaded, instantiated and sent its 259s, the
// navigation built, the pending textures loaded), and one frame of an
// unchanged screen (FE_update and its draw). Goals: 50 ms and 2 ms.
#include "bench/benchheap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "tools/zantdata/fe/layout_source.h"
#include "tools/zantdata/fe/layout_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> g_layout;

// Sixty buttons in a grid, each with the button role's rows, a focus move
// and an animator.
std::vector<uint8_t> pageOf60()
{
    std::string text = "focus B000\n";
    for (int i = 0; i < 60; i++) {
        char id[8];
        std::snprintf(id, sizeof id, "B%03d", i);
        char next[8];
        std::snprintf(next, sizeof next, "B%03d", (i + 1) % 60);
        text += std::string("object button ") + id + "\nrect " + std::to_string(20 + (i % 6) * 100) + " " +
                std::to_string(20 + (i / 6) * 44) + " 90 40\nrole button " + std::to_string(i) + "\nfocus down " +
                next + "\n";
        if (i < 20)
            text += "anim 1 x linear 0.5 0 10 relative\n";
    }
    LayoutSource source;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!LAYOUTS_parse(text, "bench", &source, &error) || !LAYOUTW_write(source, &bytes, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return bytes;
}

void *loadHook(const char *name, int32_t flags)
{
    if (!std::strstr(name, "bench.lbi"))
        return nullptr;
    void *block = MEM_alloc("BENCHLBI", (int32_t)g_layout.size(), flags);
    if (block)
        std::memcpy(block, g_layout.data(), g_layout.size());
    return block;
}

int32_t existsHook(const char *name)
{
    return std::strstr(name, "bench.lbi") ? 1 : 0;
}

bool startFrontEnd(benchmark::State &state)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return false;
    }
    g_layout = pageOf60();
    FERES_init(0, "", "", "");
    FERES_setLoadHook(0, loadHook);
    FERES_setLoadHook(1, loadHook);
    FERES_setExistsHook(existsHook);
    FE_init(0);
    FE_update();
    return true;
}

void stopFrontEnd()
{
    while (SCREEN_top()) {
        SCREEN_pop();
        FERES_closePackages();
    }
    FE_shutdown();
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    FERES_shutdown();
}

void BM_GoToA60ObjectPage(benchmark::State &state)
{
    if (!startFrontEnd(state))
        return;
    for (auto _ : state) {
        FE_gotoScreen("bench", 0);
        FE_update();
    }
    if (!SCREEN_top() || SCREEN_top()->count != 60)
        state.SkipWithError("the page did not open with its 60 objects");
    stopFrontEnd();
}
BENCHMARK(BM_GoToA60ObjectPage)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State &state)
{
    if (!startFrontEnd(state))
        return;
    FE_gotoScreen("bench", 0);
    FE_update();
    for (auto _ : state) {
        FE_update();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
    }
    stopFrontEnd();
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
