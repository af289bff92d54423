// The replay's speed over a real match in open play: one REPLAY_record a
// tick (goal: 20 us or less on one core), and apart from it the capture of
// the live match and the encoding of one tick's record; a 300-frame rewind
// and one playback step; writing a highlight file.
#include "tools/zant-match/runner.h"

#include "engine/gfx/display.h"
#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/present/hilite.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"
#include "game/sim/rng.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Snap = std::vector<uint8_t>;

constexpr int32_t kFrames = 600;

// The frames of open play a few seconds after the kick-off, captured from
// the live match, and the match left loaded in open play.
std::vector<Snap> g_frames;
size_t g_next;

bool openPlay()
{
    static bool ok = [] {
        std::string error;
        if (!RUN_start(&error) || !RUN_buildSides(11, 1, &error)) {
            std::fprintf(stderr, "bench_replay: %s\n", error.c_str());
            return false;
        }
        DISPLAY_setmode(0);
        SETTINGS_selectMatchCopy(0);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        RNG_seed(5);
        MATCH_prepare();
        if (!MATCH_isLoaded())
            return false;
        MATCH_setupPeriod(0);
        MatchStateBlock *b = AI_getState();
        for (int32_t i = 0; i < 6000 && (b->phase != PHASE_IN_PLAY || i < 600); i++) {
            if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
                REF_queueRequest(0);
            AI_tick(AI_ONE, AI_ONE);
        }
        if (b->phase != PHASE_IN_PLAY)
            return false;
        b->periodDuration = 1u << 30;
        for (int32_t i = 0; i < kFrames; i++) {
            AI_tick(AI_ONE, AI_ONE);
            Snap s(REPLAY_SNAPSHOT, 0);
            REPLAY_captureMatch(s.data());
            g_frames.push_back(s);
        }
        return true;
    }();
    return ok;
}

void recorded(uint8_t *snapshot)
{
    const Snap &s = g_frames[g_next++ % g_frames.size()];
    std::copy(s.begin(), s.end(), snapshot);
}

// The ring refilled from the recorded frames (the capture stands in).
void fillRing(int32_t frames)
{
    REPLAY_setCaptureSource(recorded);
    REPLAY_reset();
    g_next = 0;
    for (int32_t i = 0; i < frames; i++)
        REPLAY_record();
}

void BM_ReplayRecordPerTick(benchmark::State &state)
{
    if (!openPlay()) {
        state.SkipWithError("no match in open play");
        return;
    }
    // The frames come from the recorded ones (a copy in place of the live
    // capture, timed apart below), so the encoding sees a tick's real record.
    fillRing(2);
    REPLAY_setCaptureSource(recorded);
    for (auto _ : state)
        REPLAY_record();
    REPLAY_setCaptureSource(nullptr);
}
BENCHMARK(BM_ReplayRecordPerTick);

void BM_ReplayCaptureLiveMatch(benchmark::State &state)
{
    if (!openPlay()) {
        state.SkipWithError("no match in open play");
        return;
    }
    Snap s(REPLAY_SNAPSHOT, 0);
    for (auto _ : state) {
        std::fill(s.begin(), s.end(), 0);
        REPLAY_captureMatch(s.data());
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_ReplayCaptureLiveMatch);

void BM_ReplayEncodeTick(benchmark::State &state)
{
    if (!openPlay()) {
        state.SkipWithError("no match in open play");
        return;
    }
    Snap out(REPLAY_RECORDMAX);
    size_t i = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes += REPLAY_encode(g_frames[i].data(), g_frames[i + 1].data(), out.data());
        i = (i + 1) % (g_frames.size() - 1);
    }
    state.counters["record_bytes"] = (double)bytes / (double)state.iterations();
}
BENCHMARK(BM_ReplayEncodeTick);

void BM_ReplayRewind300Frames(benchmark::State &state)
{
    if (!openPlay()) {
        state.SkipWithError("no match in open play");
        return;
    }
    fillRing(kFrames);
    for (auto _ : state) {
        state.PauseTiming();
        REPLAY_stop(-1);
        REPLAY_start(nullptr, -1);
        state.ResumeTiming();
        REPLAY_rewind(300 << 16);
    }
    REPLAY_stop(-1);
    REPLAY_setCaptureSource(nullptr);
}
BENCHMARK(BM_ReplayRewind300Frames);

void BM_ReplayPlaybackStep(benchmark::State &state)
{
    if (!openPlay()) {
        state.SkipWithError("no match in open play");
        return;
    }
    fillRing(kFrames);
    REPLAY_start(nullptr, -1);
    REPLAY_rewind(500 << 16);
    // Half-frame steps forward, turned back at either end.
    bool forward = true;
    for (auto _ : state) {
        int32_t end = forward ? REPLAY_advance(0x8000) : REPLAY_rewind(0x8000);
        if (end == 1)
            forward = !forward;
    }
    REPLAY_stop(-1);
    REPLAY_setCaptureSource(nullptr);
}
BENCHMARK(BM_ReplayPlaybackStep);

void BM_HiliteSave(benchmark::State &state)
{
    if (!openPlay()) {
        state.SkipWithError("no match in open play");
        return;
    }
    fillRing(kFrames);
    uint8_t header[48] = {};
    REPLAY_wr32(header + HILITE_TAG, (int32_t)HILITE_TITLETAG);
    for (auto _ : state) {
        if (HILITE_save(header, "user\\hilite00.sav") != 1) {
            state.SkipWithError("the highlight was not written");
            break;
        }
    }
    REPLAY_setCaptureSource(nullptr);
}
BENCHMARK(BM_HiliteSave)->Unit(benchmark::kMillisecond);

} // namespace
