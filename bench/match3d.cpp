// The match drawn: one frame of a loaded match at the kick-off through refz at
// 640 x 480 in 16 bits (goal: at most 5 ms on one core) and at 1024 x 768
// (the size of the page it was drawn on is reported beside the time, and
// ZANT_BENCH_FRAME_PNG=PREFIX writes the frame as PREFIX_WxH.png), whole and
// in its parts: the scene description's update, the player models' frame
// for 25 people (goal: at most 0.5 ms), the scene's render (the render
// core with refz's rasteriser under it), and of the surroundings one layer
// drawn alone (0 the sky, 1 the pitch, 4 the pitch markings, 8 the players'
// shadows, 10 the stadium and crowd, 11 the players, ball, nets and sideline
// props) and the two nets alone in theirs; and the goal nets' cloth over the
// most steps a frame runs (goal:
// at most 50 us). With every object of the scene: the whole frame's median
// and 99th percentile, the sideline props' frame, the rain's frame alone
// and in the whole frame, and the floodlight flares of 50 lamps in view
// (their depth read-back alone too).
#include "bench/benchkickoff.h"
#include "tools/zant-match/runner.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/present/matchview.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/world.h"
#include "game/present/nets/netcloth.h"
#include "game/present/flare/flare.h"
#include "game/present/nets/nets.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/weather/weather.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/instance.h"
#include "game/present/r3d/r3dmodel.h"
#include "tools/imageio/imageio.h"
#include "tools/zantdata/scenery/nets.h"
#include "game/sim/rng.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The display size the next set-up opens.
int32_t g_width = 640, g_height = 480;

bool sizeddisplay()
{
    for (int32_t slot = 0; slot < DISPLAY_SLOTS; slot++) {
        DISPLAY_slot(slot)->width = g_width;
        DISPLAY_slot(slot)->height = g_height;
    }
    DISPLAY_setmode(0);
    return DISPLAY_width() == g_width && DISPLAY_height() == g_height;
}

// A match loaded with its scene on a display of that size and played on to
// the kick-off; another size than the loaded one loads the match again.
bool atKickOff(int32_t width = 640, int32_t height = 480)
{
    static bool started = false, ok = false;
    static int32_t loadedWidth = 0, loadedHeight = 0;
    if (started && width == loadedWidth && height == loadedHeight)
        return ok;
    if (started && MATCH_isLoaded())
        MATCH_unload();
    g_width = width, g_height = height;
    ok = started ? BENCH_loadkickoff("bench_match3d", sizeddisplay) : BENCH_kickoff("bench_match3d", sizeddisplay);
    started = true;
    loadedWidth = width, loadedHeight = height;
    return ok;
}

// The size the driver's back page has: the frame is drawn at it.
void reportPage(benchmark::State &state)
{
    BLINTH_window(2);
    if (BlinthLockInfo *lock = BLINTH_lockwindow()) {
        state.counters["page_width"] = lock->width;
        state.counters["page_height"] = lock->height;
        BLINTH_unlockwindow(lock);
    }
}

// ZANT_BENCH_FRAME_PNG names a file for the last frame drawn, to look at.
void writeFrame(benchmark::State &state)
{
    const char *path = std::getenv("ZANT_BENCH_FRAME_PNG");
    if (!path || !*path)
        return;
    BLINTH_window(2);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    if (!lock)
        return;
    ImageFormat format = lock->format == 6 ? IMAGEIO_ARGB8888 : IMAGEIO_RGB565;
    ImagePicture picture = IMAGEIO_picture({lock->pixels, lock->width, lock->height, lock->pitch, format, nullptr});
    BLINTH_unlockwindow(lock);
    std::string error;
    std::string name = std::string(path) + "_" + std::to_string(g_width) + "x" + std::to_string(g_height) + ".png";
    if (!IMAGEIO_writepicture(name, picture, &error))
        state.SkipWithError(error.c_str());
}

void update()
{
    BENCH_updatescene();
}

// Arguments: the display's width and height.
void BM_KickOffFrame(benchmark::State &state)
{
    if (!atKickOff((int32_t)state.range(0), (int32_t)state.range(1))) {
        state.SkipWithError("no match could be set up at that size");
        return;
    }
    for (auto _ : state) {
        update();
        WORLD_render();
    }
    reportPage(state);
    writeFrame(state);
}
BENCHMARK(BM_KickOffFrame)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

void BM_SceneUpdate(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    for (auto _ : state)
        update();
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlayerModelsFrame(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    for (auto _ : state)
        PMODEL_frame();
}
BENCHMARK(BM_PlayerModelsFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneRender(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    for (auto _ : state)
        WORLD_render();
}
BENCHMARK(BM_SceneRender)->Unit(benchmark::kMillisecond);

// The frame's layers but one switched off; the render core's frame draws
// what is left (its callbacks too).
void BM_LayerAlone(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    WORLD_render();
    uint32_t alone = (uint32_t)state.range(0);
    std::vector<uint8_t> was;
    for (uint32_t i = 0; i < R3D_layerCount(); i++) {
        was.push_back(R3D_getLayer(i)->enabled);
        R3D_getLayer(i)->enabled = i == alone;
    }
    for (auto _ : state)
        R3D_renderFrame();
    for (uint32_t i = 0; i < R3D_layerCount(); i++)
        R3D_getLayer(i)->enabled = was[i];
}
BENCHMARK(BM_LayerAlone)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

// Layer 11 with only the nets and their bars shown.
void BM_NetsAlone(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    WORLD_render();
    std::vector<uint8_t> was;
    for (uint32_t i = 0; i < R3D_layerCount(); i++) {
        was.push_back(R3D_getLayer(i)->enabled);
        R3D_getLayer(i)->enabled = i == 11;
    }
    std::vector<std::pair<RenderInstance *, uint8_t>> shown;
    for (RenderLayerEntry &e : R3D_getLayer(11)->entries) {
        bool net = false;
        for (int32_t k = 0; k < 4; k++)
            net = net || e.instance == NETS_instance(k);
        shown.push_back({e.instance, e.instance->visible});
        R3D_setVisible(e.instance, net ? 1 : 0);
    }
    for (auto _ : state)
        R3D_renderFrame();
    for (auto &[instance, visible] : shown)
        R3D_setVisible(instance, visible);
    for (uint32_t i = 0; i < R3D_layerCount(); i++)
        R3D_getLayer(i)->enabled = was[i];
}
BENCHMARK(BM_NetsAlone)->Unit(benchmark::kMicrosecond);

// Eleven steps of the cloth hanging from the builder's net.
void BM_ClothElevenSteps(benchmark::State &state)
{
    static NetCloth cloth{};
    static std::vector<NetNode> nodes(CLOTH_CELLS);
    static std::vector<NetLinks> links(CLOTH_CELLS);
    static std::vector<float> start(3 * CLOTH_CELLS);
    static std::vector<int8_t> offsets(3 * CLOTH_CELLS);
    cloth.rows = CLOTH_ROWS, cloth.columns = CLOTH_COLUMNS;
    cloth.nodes = nodes.data(), cloth.links = links.data();
    cloth.startPositions = reinterpret_cast<float(*)[3]>(start.data());
    cloth.replayOffsets = offsets.data();
    std::vector<std::array<float, 3>> rest = NETS_nodePositions();
    for (int32_t i = 0; i < CLOTH_NODES; i++)
        for (int32_t k = 0; k < 3; k++)
            cloth.positions[i][k] = start[(size_t)(3 * i + k)] = rest[(size_t)i][(size_t)k];
    CLOTH_setup(&cloth, 300.0f, 2.5f, 1.08f, CLOTH_NARROWROWS, CLOTH_NARROWWIDTH);
    const float at[3] = {0, 60, 60}, speed[3] = {0, 0, 12};
    for (auto _ : state) {
        CLOTH_strike(&cloth, at, speed);
        for (int32_t n = 0; n < 11; n++)
            CLOTH_step(&cloth, 0);
        benchmark::DoNotOptimize(cloth.positions[30][2]);
    }
}
BENCHMARK(BM_ClothElevenSteps)->Unit(benchmark::kMicrosecond);

// Each frame timed alone, for the 99th percentile beside the median.
void BM_WholeFrameP99(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        update();
        WORLD_render();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_WholeFrameP99)->Unit(benchmark::kMillisecond);

void BM_PropsFrame(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    for (auto _ : state)
        PROPS_updatePoles();
}
BENCHMARK(BM_PropsFrame)->Unit(benchmark::kMicrosecond);

// The rain switched on over the loaded scene: its frame alone and the
// whole frame with it.
void BM_RainFrame(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    WORLD_render();
    int32_t weather = WORLD_sceneDescription()->weather;
    WORLD_sceneDescription()->weather = 2;
    WEATHER_init();
    for (auto _ : state) {
        if (state.range(0)) {
            update();
            WORLD_render();
        } else {
            WEATHER_update();
        }
    }
    WEATHER_free();
    WORLD_sceneDescription()->weather = weather;
    WEATHER_init();
}
BENCHMARK(BM_RainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Fifty lamps in a row across the far stand's roof: the flares drawn, and
// the depth read-back alone. Last: the scene keeps these lamps.
void BM_FiftyFlares(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    update();
    WORLD_render();
    int32_t definition = FLARE_parseDefinition(nullptr, 0);
    for (int32_t i = 0; FLARE_light(i) && definition >= 0; i++)
        if (!FLARE_light(i)->definition)
            FLARE_addLight(definition, 3500, 800, (float)(i * 100 - 2500), 16, 16);
    for (auto _ : state) {
        if (state.range(0)) {
            for (int32_t i = 0; i < 50; i++)
                benchmark::DoNotOptimize(FLARE_occlusion(10 * i, 20, 0.4f, 16, 16));
        } else {
            FLARE_drawAll();
        }
    }
}
BENCHMARK(BM_FiftyFlares)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
