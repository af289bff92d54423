// The match audio cues' step: MAUD_tick once a match tick over a scripted
// half of play (the ball passed among both teams across the pitch, shots,
// bounces, the cues' listeners hearing kicks and touches), with the
// commentary's stand-ins and hooks that only count. Goal: under 10 us a tick.
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/animactor.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

uint64_t g_calls;
AnimActor g_actors[MATCH_PLAYERS];
StatsPlayerRow g_rows[MATCH_PLAYERS];

void countSample(int32_t, int32_t, int32_t, int32_t) { g_calls++; }
void countEffect(int32_t, int32_t) { g_calls++; }
void countCrowd(uint16_t, uint16_t) { g_calls++; }
void countLevel(uint16_t) { g_calls++; }
void countChant(uint16_t, int32_t, int32_t, int32_t, uint16_t) { g_calls++; }
void countFade(int32_t) { g_calls++; }
void countDuck(int32_t, int32_t, int32_t, int32_t) { g_calls++; }

void setUp()
{
    static bool heap = false;
    if (!heap) {
        MEM_init(8 << 20);
        heap = true;
    }
    SETTINGS_selectMatchCopy(1);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setGameMode(SETTINGS_get(), 0);
    std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
    PITCH_init(0);
    std::memset(AI_getState(), 0, sizeof(MatchStateBlock));
    BALL_clear();
    MATCH_clearRecords();
    for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++) {
        MatchPlayer *p = MATCH_getPlayer(i);
        p->actor = &g_actors[i];
        p->profile = &g_rows[i];
        p->position = i % 11;
        p->squadIndex = i % 11;
    }
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->side = t;
        team->onPitch = 11;
        team->goalkeeper = team->players[0];
    }
    AI_getState()->frameTicks = 1;
    AI_getState()->phase = PHASE_IN_PLAY;
    RAND_seed(3);
    MAUD_loadMatchAudio();
    MatchAudioHooks hooks = {countEffect, countSample, countCrowd, countLevel,
                             countLevel,  countChant,  countFade,  countDuck};
    MAUD_setHooks(&hooks);
    EVENT_reset();
    MAUD_registerListeners();
    MAUD_reset();
    AI_getState()->periodIndex = 2;
    MAUD_periodRestart();
}

// The scripted play of tick t: a new owner every 40 ticks, the ball loose
// and rising between, a kick at each change.
void play(uint32_t t)
{
    const PitchGeometry *g = PITCH_get();
    MatchBall *b = MATCH_getBall();
    uint32_t step = t % 40, pass = t / 40;
    MatchPlayer *owner = MATCH_getPlayer((pass * 7) % 22);
    int32_t z = (int32_t)((pass * 977) % (uint32_t)g->length) - g->halfLength;
    int32_t x = (int32_t)((pass * 613) % (uint32_t)g->width) - g->halfWidth;
    int32_t at[3] = {x << 16, 0, z << 16};
    std::memcpy(g_actors[MATCH_playerIndex(owner)].position, at, sizeof at);
    b->pos = {x, step < 20 ? 0 : (int32_t)(step - 20) * 6, z};
    b->apexHeight = step < 20 ? 0 : 120;
    b->owner = step < 20 ? owner : nullptr;
    b->prevOwner = owner;
    STATS_getFacts()->flagA = pass % 5 == 0 && step >= 20;
    if (step == 20) {
        int32_t payload[6] = {MATCH_playerIndex(owner), 0, 1 + (int32_t)(pass % 4)};
        owner->kickRequest.power = (int32_t)(pass * 331 % 2000);
        EVENT_raise(72, payload);
    }
    if (step == 39)
        EVENT_raise(59, nullptr);
}

} // namespace

static void BM_MaudTick(benchmark::State &state)
{
    setUp();
    uint32_t t = 0;
    for (auto _ : state) {
        play(t);
        AI_getState()->tickCount = ++t;
        MAUD_tick();
    }
    benchmark::DoNotOptimize(g_calls);
    state.counters["hook calls/tick"] = benchmark::Counter((double)g_calls / (double)(t ? t : 1));
    MAUD_setHooks(nullptr);
    MAUD_freeMatchAudio();
    EVENT_reset();
}
BENCHMARK(BM_MaudTick);
