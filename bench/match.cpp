// The match's speed: one AI tick of a loaded match in open play (no goal of
// its own: the 2 us it had was set when the bodies were stand-ins; a tick of
// the whole simulation is held to the match's figure below), one referee
// tick with the assistants' in open play (goal: under 2 us), and a whole
// headless match of two 4-minute halves of open play on the virtual clock at
// step 1: its wall time, its ticks per second (goal: at least 20 000 on one
// core, so 50 us a tick) and its slowest tick.
#include "tools/zant-match/runner.h"

#include "engine/gfx/display.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/match.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool started()
{
    static bool ok = [] {
        std::string error;
        if (!RUN_start(&error) || !RUN_buildSides(11, 1, &error)) {
            std::fprintf(stderr, "bench_match: %s\n", error.c_str());
            return false;
        }
        // The texture manager picks its page formats from the display mode's
        // driver while the match loads, as it does coming from the front end.
        DISPLAY_setmode(0);
        return true;
    }();
    return ok;
}

void BM_AiTick(benchmark::State &state)
{
    if (!started()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    RNG_seed(5);
    MATCH_prepare();
    if (!MATCH_isLoaded()) {
        state.SkipWithError("the match did not load");
        return;
    }
    MATCH_setupPeriod(0);
    // The clock held, so the period never ends under the benchmark.
    AI_getState()->periodFlags |= PERIOD_CLOCK_HELD;
    for (auto _ : state)
        AI_tick(AI_ONE, AI_ONE);
    MATCH_unload();
}
BENCHMARK(BM_AiTick);

// The officials' tick with the ball in play a few seconds after the
// kick-off: the clock, the ball-out test, the referee's diagonal and his
// movement and facing, then the assistants on the offside line.
void BM_RefereeTickInOpenPlay(benchmark::State &state)
{
    if (!started()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    RNG_seed(5);
    MATCH_prepare();
    if (!MATCH_isLoaded()) {
        state.SkipWithError("the match did not load");
        return;
    }
    MATCH_setupPeriod(0);
    MatchStateBlock *b = AI_getState();
    // The choreography's releases stand in for the scenes of a shown match.
    for (int32_t i = 0; i < 6000 && (b->phase != PHASE_IN_PLAY || i < 600); i++) {
        if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
            REF_queueRequest(0);
        AI_tick(AI_ONE, AI_ONE);
    }
    if (b->phase != PHASE_IN_PLAY) {
        state.SkipWithError("play did not start");
        MATCH_unload();
        return;
    }
    // The period runs on under the benchmark.
    b->periodDuration = 1u << 30;
    for (auto _ : state) {
        REF_tick();
        LINESMAN_tick();
    }
    MATCH_unload();
}
BENCHMARK(BM_RefereeTickInOpenPlay);

void BM_HeadlessMatchTwoFourMinuteHalves(benchmark::State &state)
{
    RunOptions options;
    options.seed = 5;
    options.step = 1;
    options.halves = 4;
    options.timeFrames = true;
    double slowest = 0;
    uint32_t slowestTick = 0;
    for (auto _ : state) {
        RunResult result;
        std::string error;
        if (!RUN_match(options, &result, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["ticks"] = result.ticks;
        state.counters["ticks_per_s"] = result.ticks / result.wallSeconds;
        if (result.slowestFrameSeconds > slowest) {
            slowest = result.slowestFrameSeconds;
            slowestTick = result.slowestFrameTick;
        }
    }
    state.counters["slowest_tick_us"] = slowest * 1e6;
    state.counters["slowest_at_tick"] = slowestTick;
}
BENCHMARK(BM_HeadlessMatchTwoFourMinuteHalves)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
