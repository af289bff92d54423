// The director's frame with an action replay running at half speed over a
// 600-frame recording and a panel shown: one CHORE_update, the playback's
// frame steps included. It runs once a frame beside the rest of the
// presentation; goal: under 10 us (a frame lasts 16 ms).
#include "bench/benchheap.h"

#include "game/match/event.h"
#include "game/present/chore.h"
#include "game/present/chore/chorestate.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"
#include "tools/zantdata/chore/camrep_writer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void capture(uint8_t *s)
{
    static int32_t frame = 0;
    frame++;
    for (int32_t a = 0; a < REPLAY_ACTORS; a++)
        REPLAY_wr32(s + REPLAY_PLACES + 16 * a, (a * 1000 + frame * 37) << 12);
    REPLAY_wr32(s + REPLAY_BALL, frame << 16);
}

// Half speed, then back and forth over the recording for as long as the
// script lasts.
std::vector<uint8_t> longScript()
{
    std::vector<uint8_t> s = {7, 0, 128};
    for (int32_t i = 0; i < 200; i++) {
        s.insert(s.end(), {6, 250, 10, 250});
    }
    s.push_back(11);
    return s;
}

void startReplay()
{
    ChoreState &c = *CHORE_state();
    if (REPLAY_isPlaying())
        REPLAY_stop(-1);
    c.flags = 0;
    c.sequenceCount = 1;
    CHORE_startSequence(SEQ_REPLAY);
}

} // namespace

static void BM_choreUpdateDuringReplay(benchmark::State &state)
{
    if (!BENCH_heap()) {
        state.SkipWithError("no heap");
        return;
    }
    EVENT_reset();
    REPLAY_setCaptureSource(capture);
    REPLAY_create(REPLAY_MATCHBYTES);
    for (int32_t i = 0; i < 600; i++)
        REPLAY_record();
    CamrepSource source;
    source.scripts[0] = {longScript()};
    source.scripts[1] = {longScript(), longScript()};
    std::vector<uint8_t> block;
    std::string error;
    if (!CAMREPW_bytes(source, &block, &error) || !CHORE_init(block.data(), (uint32_t)block.size(), 0)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ChoreState &c = *CHORE_state();
    // The panel entry with a panel up: the full-time statistics, shown.
    c.stack[0] = {0, 0, 5, 0, SEQ_PANELS, 15};
    c.item = CHORE_itemFor(25);
    c.display = 1800;
    c.present = PF_ACTIVE | PF_SHOWN | PF_REQUESTS;
    c.queue[0] = {25, 0};
    c.requestCount = 1;
    REPLAY_setMark(3, (int32_t)REPLAY_getFrameClock() - 590);
    startReplay();
    for (auto _ : state) {
        CHORE_update();
        if (c.sequenceCount < 2 || c.stack[1].id != SEQ_REPLAY || c.stack[1].step != 8)
            startReplay();
    }
    benchmark::DoNotOptimize(REPLAY_getPosition());
    CHORE_shutdown();
    REPLAY_destroy();
    REPLAY_setCaptureSource(nullptr);
}
BENCHMARK(BM_choreUpdateDuringReplay);
