// The match drawn: one frame of a loaded match at the kick-off through refz at
// 640 x 480 in 16 bits (goal: at most 5 ms on one core), reported whole and
// in its parts: the scene description's update, the player models' frame
// for 25 people (goal: at most 0.5 ms) and the scene's render (the render
// core with refz's rasteriser under it).
#include "tools/zant-match/runner.h"

#include "engine/gfx/display.h"
#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/present/matchview.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/world.h"
#include "game/sim/rng.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A match loaded with its scene and played on to the kick-off.
bool atKickOff()
{
    static bool ok = [] {
        std::string error;
        if (!RUN_start(&error) || !RUN_buildSides(11, 1, &error)) {
            std::fprintf(stderr, "bench_match3d: %s\n", error.c_str());
            return false;
        }
        SETTINGS_selectMatchCopy(0);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        RNG_seed(5);
        DISPLAY_setmode(0);
        MATCH_prepare();
        if (!MATCH_isLoaded())
            return false;
        MATCH_setupPeriod(0);
        MatchStateBlock *b = AI_getState();
        for (int32_t i = 0; i < 6000 && (b->phase != PHASE_IN_PLAY || i < 600); i++) {
            if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
                REF_queueRequest(0);
            MATCH_aiFrame(AI_ONE);
        }
        b->periodDuration = 1u << 30;
        return b->phase == PHASE_IN_PLAY;
    }();
    return ok;
}

void update()
{
    MATCHVIEW_capture();
    WORLD_updateScene();
    WORLD_mirrorScene();
}

void BM_KickOffFrame(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    for (auto _ : state) {
        update();
        WORLD_render();
    }
}
BENCHMARK(BM_KickOffFrame)->Unit(benchmark::kMillisecond);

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

} // namespace
