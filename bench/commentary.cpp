// The commentary's core: one event's offers to six full queues of 20 and
// the flush that speaks one of each, through a speech layer that takes every
// phrase (goal: under 20 us an event); and COMM_tick once a match tick with
// its periodic checks and the delayed slot (reported).
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

uint64_t g_played;

void setUp()
{
    static bool heap = false;
    if (!heap) {
        MEM_init(8 << 20);
        heap = true;
    }
    SETTINGS_selectMatchCopy(1);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setGameMode(SETTINGS_get(), 2);
    std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
    PITCH_init(0);
    std::memset(AI_getState(), 0, sizeof(MatchStateBlock));
    AI_getState()->frameTicks = 1;
    AI_getState()->periodDuration = 2700;
    AI_getState()->phase = 9;
    CommSpeechLayer layer = {
        [](uint16_t, uint8_t, uint8_t) {
            g_played++;
            return true;
        },
        [] { return 0; }, [] { return 0; }, [](uint16_t) { return 3; },
    };
    COMM_setSpeechLayer(&layer);
    RAND_seed(5);
    g_played = 0;
    MAUD_state() = MaudState{};
    MAUD_state().maxVariants = 3;
    MAUD_shuffleVariants();
    COMM_resetPhraseHistory();
}

int32_t notDone()
{
    return 0;
}

} // namespace

static void BM_CommOfferAndFlush(benchmark::State &state)
{
    setUp();
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = ++t;
        for (uint16_t q = 1; q <= 6; q++)
            for (uint16_t i = 0; i < 20; i++)
                COMM_queuePhrase((uint16_t)(6 + (q * 7 + i) % 42), q);
        benchmark::DoNotOptimize(COMM_flushQueues(0));
    }
    state.counters["phrases/event"] = benchmark::Counter((double)g_played / (double)(t ? t : 1));
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommOfferAndFlush);

static void BM_CommTick(benchmark::State &state)
{
    setUp();
    COMM_setDelayed(notDone, 30);
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = ++t;
        AI_getState()->periodSeconds = (t / 4) % 2700;
        COMM_tick();
        COMM_trackSpeech();
    }
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommTick);
