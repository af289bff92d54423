// The commentary's core: one event's offers to six full queues of 20 and
// the flush that speaks one of each, through a speech layer that takes every
// phrase (goal: under 20 us an event); COMM_tick once a match tick with its
// periodic checks and the delayed slot (reported); and a keeper's save and
// a missed shot in a league match with goals on the board, each filling
// every queue it uses and flushing them, the phrase history forgotten
// before each so that nothing is held back (goal: under 20 us each).
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commmiss.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/anim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

AnimActor g_actors[MATCH_PLAYERS];
StatsPlayerRow g_rows[MATCH_PLAYERS];

void place(MatchPlayer *p, int32_t x, int32_t z)
{
    AnimActor &a = g_actors[MATCH_playerIndex(p)];
    a.position[0] = x * 65536;
    a.position[2] = z * 65536;
}

// Team 0 attacks team 1's goal at positive z in a league match, 1-1, with
// projections that give a competition line.
void setUpChance()
{
    setUp();
    MATCH_clearRecords();
    for (int32_t i = 0; i < MATCH_PLAYERS; i++) {
        MatchPlayer *p = MATCH_getPlayer((uint32_t)i);
        p->actor = &g_actors[i];
        p->profile = &g_rows[i];
        g_rows[i].stamina = 100;
        p->squadIndex = (uint32_t)(i % 11);
    }
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->side = t;
        team->onPitch = 11;
        team->goalkeeper = team->players[0];
        for (uint32_t n = 0; n < 11; n++)
            team->players[n]->position = n;
    }
    SETTINGS_setGameMode(SETTINGS_get(), 8);
    SETTINGS_setCompetitionStage(SETTINGS_get(), 5);
    MSETUP_clearSides();
    MSETUP_getSide(0)->tableSize = 10;
    const int32_t projections[6] = {2, 5, 0, 0, 4, 0};
    std::copy(projections, projections + 6, MSETUP_getSide(1)->projections);
    std::copy(projections, projections + 6, MSETUP_getSide(0)->projections);
    STATS_reset();
    STATS_resetFacts();
    STATS_get()->goals[0] = STATS_get()->goals[1] = 1;
    BALL_clear();
    MATCH_getBall()->path.tickGoal = -1;
    COMM_resetFacts();
    int32_t l2 = PITCH_get()->halfLength;
    place(MATCH_getTeam(1)->players[0], 0, l2 - 40);
    place(MATCH_getTeam(0)->players[9], 1000, l2 - 1200);
    CommState *c = COMM_state();
    c->facts.kicker = MATCH_getTeam(0)->players[9];
    c->facts.kickKind = 3;
    c->kept.kickPos[0] = 1000, c->kept.kickPos[2] = l2 - 1200;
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

static void BM_CommKeeperSave(benchmark::State &state)
{
    setUpChance();
    MatchPlayer *keeper = MATCH_getTeam(1)->players[0];
    MatchBall *ball = MATCH_getBall();
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = (t += 1000);
        COMM_resetPhraseHistory();
        ball->owner = keeper;
        ball->prevOwner = COMM_state()->facts.kicker = MATCH_getTeam(0)->players[9];
        STATS_getFacts()->flagA = 0;
        STATS_get()->blockedShots[1] = 1;
        COMM_onKeeperSave((uint32_t)MATCH_playerIndex(keeper), 2, 1, 0);
    }
    state.counters["phrases/event"] = benchmark::Counter((double)g_played / (double)(t ? t / 1000 : 1));
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommKeeperSave);

static void BM_CommMissedShotLine(benchmark::State &state)
{
    setUpChance();
    MatchPlayer *shooter = MATCH_getTeam(0)->players[9];
    MatchBall *ball = MATCH_getBall();
    ball->outPoint = {201 + 300, 40, PITCH_get()->halfLength};
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = (t += 1000);
        COMM_resetPhraseHistory();
        COMM_missedShotLine(shooter);
        benchmark::DoNotOptimize(COMM_flushChance());
    }
    state.counters["phrases/event"] = benchmark::Counter((double)g_played / (double)(t ? t / 1000 : 1));
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommMissedShotLine);
