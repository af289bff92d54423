// The in-match menus frame by frame, inside a loaded match (teams 11 and 1,
// seed 5) drawn through refz at 640 x 480 in 16 bits, its replay ring
// filled by ten seconds of play: a frame of the custom cameras with the
// replay drawn live behind it (the replay stepped on a frame, the menu's
// tick that reads both sliders and writes a changed set-up, the scene's
// update and the whole picture with the menu over it; against the 30 ms
// frame), the same menu's frame alone, and the statistics filled in once
// (goal: under 0.5 ms).
#include "bench/benchkickoff.h"

#include "engine/gfx/display.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/pause/pause.h"
#include "game/match/match.h"
#include "game/match/shell.h"
#include "game/present/replay.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr uint32_t kMenuMatchStats = 7;
constexpr uint32_t kMenuReplay = 12;
constexpr uint32_t kMenuCustomLive = 20;
constexpr int32_t kRecordedTicks = 600;

bool inMatch()
{
    static bool ok = [] {
        if (!BENCH_kickoff("bench_fepause", [] {
                DISPLAY_setmode(0);
                return true;
            }))
            return false;
        for (int32_t i = 0; i < kRecordedTicks; i++) {
            if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
                REF_queueRequest(0);
            MATCH_aiFrame(AI_ONE);
        }
        return REPLAY_getFrameCount() > 0;
    }();
    return ok;
}

// The menu of this kind opened as the pause screen's buttons open it.
bool openMenu(benchmark::State &state, uint32_t kind, const char *screen)
{
    MATCH_openMenu(kind, 0);
    MATCH_processRequests();
    for (int32_t i = 0; i < 8 && (FE_requestsPending() || std::strcmp(FE_currentScreenName(), screen) != 0); i++)
        FE_update();
    if (std::strcmp(FE_currentScreenName(), screen) != 0 || !SCREEN_top()) {
        state.SkipWithError("the menu did not open with its objects");
        return false;
    }
    return true;
}

// The replay started by its menu (which rewinds to the recording's start),
// then the custom cameras over it.
bool customOverReplay(benchmark::State &state)
{
    if (!inMatch()) {
        state.SkipWithError("no match could be set up");
        return false;
    }
    return openMenu(state, kMenuReplay, "pmreplay") && openMenu(state, kMenuCustomLive, "pmcustom");
}

void BM_CustomCameraOverReplayFrame(benchmark::State &state)
{
    if (!customOverReplay(state))
        return;
    int32_t frames = REPLAY_getFrameCount();
    for (auto _ : state) {
        // Played on a frame at a time, back to the start at the end.
        if (REPLAY_advance(1 << 16) > 0)
            REPLAY_rewind(frames << 16);
        MATCH_step();
        BENCH_updatescene();
        WORLD_render();
    }
}
BENCHMARK(BM_CustomCameraOverReplayFrame)->Unit(benchmark::kMillisecond);

void BM_CustomCameraFrame(benchmark::State &state)
{
    if (!customOverReplay(state))
        return;
    for (auto _ : state) {
        FE_update();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
    }
}
BENCHMARK(BM_CustomCameraFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowStats(benchmark::State &state)
{
    if (!inMatch()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    if (!openMenu(state, kMenuMatchStats, "pmmatch"))
        return;
    for (auto _ : state)
        PAUSE_showStats(SCREEN_top());
}
BENCHMARK(BM_ShowStats)->Unit(benchmark::kMicrosecond);

} // namespace
