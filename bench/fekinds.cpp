// A frame of the stand-in start screen with the pointer moving across it:
// the front end's data built from the tree's sources, the frame's update
// (input through the controller manager, the ticks) and its partial redraw
// off screen at 640 x 480 x 16. Goal: 2 ms on one core.
#include "bench/benchheap.h"
#include "engine/gfx/display.h"
#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/res/feres.h"
#include "tools/zantdata/fe/fe_command.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string g_root;
uint32_t g_pointer = 0;

std::string hostPath(const char *name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void *loadHook(const char *name, int32_t flags)
{
    std::ifstream in(hostPath(name), std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    void *block = MEM_alloc("BENCHFILE", (int32_t)bytes.size(), flags);
    if (block)
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

int32_t existsHook(const char *name)
{
    return std::ifstream(hostPath(name), std::ios::binary) ? 1 : 0;
}

int32_t sizeHook(const char *name)
{
    std::ifstream in(hostPath(name), std::ios::binary | std::ios::ate);
    return in ? (int32_t)in.tellg() : 0;
}

void mouseReader(InputDevice *, PadSample *sample)
{
    sample->mouse = g_pointer;
    sample->updated = 1;
}

bool buildData(benchmark::State &state)
{
    if (!g_root.empty())
        return true;
    char folder[] = "/tmp/zant-fekinds-XXXXXX";
    std::string error;
    if (!mkdtemp(folder) || !FE_writedata(folder, std::string(ZANT_ASSETS_DIR) + "/fe", "", &error)) {
        state.SkipWithError(("the front end's data: " + error).c_str());
        return false;
    }
    g_root = folder;
    return true;
}

bool start(benchmark::State &state)
{
    if (!BENCH_heap() || !buildData(state))
        return false;
    std::string data = g_root + "/data/";
    FERES_init(0, (data + "cmn/fe/").c_str(), (data + "feart/").c_str(), "user/");
    FERES_setLoadHook(0, loadHook);
    FERES_setLoadHook(1, loadHook);
    FERES_setExistsHook(existsHook);
    FERES_setSizeHook(sizeHook);
    FERES_createTempPool(0x600000);
    NETGAME_control(0, nullptr, 0);
    CTRL_command(0, nullptr, 0);
    CTRL_registerDevice(2, 2, 0, mouseReader, nullptr);
    DISPLAY_setsize(640, 480, 16);
    FM_init(5, 25, FM_PATHSOFT);
    FEDRAW_setMatchMode(0);
    FEDRAW_initTextState();
    FEDRAW_initBoxTables();
    FEDRAW_createSurface();
    FE_readPreferences();
    FE_init(0);
    FE_registerScreens();
    FE_gotoScreen("standin", 0);
    FE_update();
    if (!SCREEN_top() || std::strcmp(SCREEN_top()->name, "standin") != 0) {
        state.SkipWithError("the stand-in screen did not open");
        return false;
    }
    return true;
}

void stop()
{
    while (SCREEN_top()) {
        SCREEN_pop();
        FERES_closePackages();
    }
    FE_shutdown();
    FEDRAW_destroySurface();
    CTRL_command(1, nullptr, 0);
    NETGAME_control(1, nullptr, 0);
    FERES_freeTempPool();
    FERES_shutdown();
}

void BM_StandInFrameWithThePointerMoving(benchmark::State &state)
{
    if (!start(state))
        return;
    int32_t step = 0;
    for (auto _ : state) {
        // Back and forth over both buttons and the panel.
        int32_t x = 200 + (step % 240), y = 190 + (step % 80);
        step += 3;
        g_pointer = ((uint32_t)x & 0x7FF) | ((uint32_t)y & 0x7FF) << 11;
        CTRL_command(2, nullptr, 0);
        CTRL_command(3, nullptr, 0);
        FE_update();
        FEDRAW_beginFrame();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
        FEDRAW_endFrame();
    }
    stop();
}
BENCHMARK(BM_StandInFrameWithThePointerMoving)->Unit(benchmark::kMicrosecond);

} // namespace
