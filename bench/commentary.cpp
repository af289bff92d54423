// The commentary's core: one event's offers to six full queues of 20 and
// the flush that speaks one of each, through a speech layer that takes every
// phrase (goal: under 20 us an event); and COMM_tick once a match tick with
// its periodic checks and the delayed slot (reported). Open play over 22
// players: the run commentary once a tick (goal: under 5 us), a pass judged
// where it arrives and a referee's decision, each with its flush (goal:
// under 20 us an event). And a keeper's save and a missed shot in a league
// match with goals on the board, each filling every queue it uses and
// flushing them, the phrase history forgotten before each so that nothing is
// held back (goal: under 20 us each). And a goal in that league match with
// its scorer's lines and the table's situation, and the full-time whistle
// with the result, the table's verdict, the score, the wider verdict and the
// sign-off (goal: under 20 us each). And every commentary routine over the
// events of a whole match: the loaded match of the database's teams played
// from kick-off through two 2-minute halves, each event the commentary hears
// timed from the bus's tap (before any listener) to a listener registered
// after all the others, so a figure holds every listener of the event, the
// commentary's among them: median and worst (goal: under 20 us an event).
// It loads the whole match over the engine's own heaps: run it alone
// (--benchmark_filter=EveryEvent), as the heap of the others is not its.
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commmiss.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/animactor.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/motion/anim.h"

#include "engine/gfx/display.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/sim/rng.h"
#include "tools/zant-match/runner.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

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

// Both elevens spread over the pitch, each with an actor and a statistics
// row; team 0 attacks +z.
AnimActor g_actors[22];
StatsPlayerRow g_rows[22];

void place(MatchPlayer *p, int32_t x, int32_t z)
{
    p->actor->position[0] = x << 16;
    p->actor->position[2] = z << 16;
}

void setUpPlayers()
{
    MATCH_clearRecords();
    STATS_resetFacts();
    BALL_clear();
    MATCH_getBall()->path.tickGoal = -1;
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->side = t;
        team->onPitch = 11;
        for (uint32_t n = 0; n < 11; n++) {
            MatchPlayer *p = team->players[n];
            p->actor = &g_actors[t * 11 + n];
            p->profile = &g_rows[t * 11 + n];
            p->position = p->id = p->squadIndex = n;
            int32_t depth = n == 0 ? 2600 : 2200 - 400 * (int32_t)((n + 2) / 3);
            place(p, -1200 + 800 * (int32_t)(n % 4), t ? depth : -depth);
        }
    }
    COMM_state()->facts = CommFacts{};
    COMM_runTracking() = CommRunTracking{};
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

// A midfielder carrying the ball the length of the pitch through the
// opponents, once a tick.
static void BM_CommBallCarrier(benchmark::State &state)
{
    setUp();
    setUpPlayers();
    MatchPlayer *owner = MATCH_getTeam(0)->players[8];
    owner->actor->velocityZ = owner->actor->moveSpeed = 6 << 16;
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = ++t;
        int32_t z = -2400 + (int32_t)(t * 8 % 4800);
        place(owner, 200, z);
        MATCH_getBall()->pos = {200, 0, z};
        STATS_getFacts()->ownerTicks = 61 + t % 400;
        COMM_onBallCarrier(owner);
    }
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommBallCarrier);

// A forward pass recorded and judged where it arrives, each far enough from
// the last praise to be spoken.
static void BM_CommReception(benchmark::State &state)
{
    setUp();
    setUpPlayers();
    MatchPlayer *kicker = MATCH_getTeam(0)->players[6], *receiver = MATCH_getTeam(0)->players[9];
    place(kicker, 0, -400);
    place(receiver, 300, 700);
    uint32_t t = 0;
    for (auto _ : state) {
        t += 500;
        AI_getState()->tickCount = t;
        MATCH_getBall()->pos = {0, 0, -400};
        COMM_onKick(kicker, 2);
        MATCH_getBall()->prevOwner = kicker;
        MATCH_getBall()->pos = {300, 0, 700};
        COMM_onBallControlled(receiver);
    }
    state.counters["phrases/event"] = benchmark::Counter((double)g_played / (double)(t / 500 ? t / 500 : 1));
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommReception);

// The referee's free kick for a heavy challenge near the box, with its
// follow-up.
static void BM_CommDecision(benchmark::State &state)
{
    setUp();
    setUpPlayers();
    MatchPlayer *offender = MATCH_getTeam(0)->players[3], *victim = MATCH_getTeam(1)->players[9];
    REF_getIncident()->place = {0, 0, -1700};
    REF_getIncident()->inOwnBox = 0;
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = ++t;
        CommFacts &f = COMM_state()->facts;
        f.offender = offender;
        f.victim = victim;
        f.decision = 1;
        f.severity = 2;
        f.ballWasOwned = 1;
        benchmark::DoNotOptimize(COMM_onDecision());
    }
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommDecision);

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

// The shooter heads in at the far post in the first half: 2-1, with the
// situation the table gives.
static void BM_CommGoal(benchmark::State &state)
{
    setUpChance();
    MatchPlayer *shooter = MATCH_getTeam(0)->players[9], *keeper = MATCH_getTeam(1)->players[0];
    MATCH_getBall()->outPoint = {150, 60, PITCH_get()->halfLength};
    MATCH_getBall()->path.launchVel = {14 << 16, 0, 0};
    AI_getState()->periodSeconds = AI_getState()->matchSeconds = 900;
    STATS_get()->goals[0] = 2;
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = (t += 2000);
        COMM_resetPhraseHistory();
        MAUD_clearTimers();
        shooter->profile->goals = 1;
        COMM_state()->facts.lastScorerSide = 2;
        COMM_onGoal(keeper, shooter);
    }
    state.counters["phrases/event"] = benchmark::Counter((double)g_played / (double)(t ? t / 2000 : 1));
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommGoal);

// The whistle at the end of the second half of that league match, won 2-1
// by the focus side.
static void BM_CommFullTimeWhistle(benchmark::State &state)
{
    setUpChance();
    MATCH_getTeam(0)->userControllers = 1;
    MSETUP_getSide(0)->played = 5;
    MSETUP_getSide(0)->roundsTotal = 18;
    for (int32_t s = 0; s < 2; s++)
        COMM_state()->teams[s].playersAtStart = 11;
    AI_getState()->periodIndex = 1;
    AI_getState()->periodSeconds = 2700;
    STATS_get()->goals[0] = 2;
    uint32_t t = 0;
    for (auto _ : state) {
        AI_getState()->tickCount = (t += 2000);
        COMM_resetPhraseHistory();
        COMM_state()->facts.titleDecided = 0;
        COMM_onPeriodWhistle();
    }
    state.counters["phrases/event"] = benchmark::Counter((double)g_played / (double)(t ? t / 2000 : 1));
    COMM_setSpeechLayer(nullptr);
}
BENCHMARK(BM_CommFullTimeWhistle);

namespace {

// A handler raising an event of its own is heard before its row goes on, so
// the raise times stack: the tap pushes one for every row this bench hears,
// the row's last handler pops it.
std::vector<std::chrono::steady_clock::time_point> g_raised;
std::vector<std::pair<double, uint32_t>> g_eventMicros; // time, event id

int32_t eventHeard(uint32_t id, void *);

void eventRaised(uint32_t id, const void *)
{
    const EventEntry *e = EVENT_getEntry(id);
    bool heard = false;
    for (int32_t slot = 0; e && slot < EVENT_HANDLERS; slot++)
        heard = heard || e->handlers[slot] == eventHeard;
    if (heard)
        g_raised.push_back(std::chrono::steady_clock::now());
}

int32_t eventHeard(uint32_t id, void *)
{
    auto now = std::chrono::steady_clock::now();
    if (g_raised.empty())
        return 0;
    double us = std::chrono::duration<double, std::micro>(now - g_raised.back()).count();
    g_raised.pop_back();
    g_eventMicros.push_back({us, id});
    return 0;
}

bool matchStarted()
{
    static bool ok = [] {
        std::string error;
        if (!RUN_start(&error) || !RUN_buildSides(11, 1, &error))
            return false;
        // The texture manager picks its page formats from the display mode's
        // driver while the match loads, as it does coming from the front end.
        DISPLAY_setmode(0);
        return true;
    }();
    return ok;
}

} // namespace

static void BM_CommEveryEventOfAMatch(benchmark::State &state)
{
    if (!matchStarted()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    std::vector<std::pair<double, uint32_t>> all;
    std::vector<std::vector<std::pair<double, uint32_t>>> runs;
    for (auto _ : state) {
        SETTINGS_selectMatchCopy(0);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setHalfLengthMinutes(SETTINGS_get(), 2);
        RNG_seed(5);
        MATCH_prepare();
        if (!MATCH_isLoaded()) {
            state.SkipWithError("the match did not load");
            return;
        }
        CommSpeechLayer layer = {
            [](uint16_t, uint8_t, uint8_t) { return true; }, [] { return 0; }, [] { return 0; },
            [](uint16_t) { return 3; },
        };
        COMM_setSpeechLayer(&layer);
        // Last on every row the commentary hears.
        for (uint32_t id = 0; id < EVENT_COUNT; id++) {
            const EventEntry *e = EVENT_getEntry(id);
            if (e && e->id == id && e->handlers[0])
                EVENT_register(id, 0, eventHeard);
        }
        g_eventMicros.clear();
        g_eventMicros.reserve(4096);
        g_raised.clear();
        g_raised.reserve(16);
        EVENT_setTap(eventRaised);
        MATCH_setupPeriod(0);
        MatchStateBlock *b = AI_getState();
        for (uint32_t period = 0; period < 2; period++) {
            if (period == 1)
                MATCH_setupPeriod(1);
            // The choreography's releases stand in for the scenes of a shown match.
            for (int32_t i = 0; i < 12000 && !(b->periodFlags & PERIOD_OVER); i++) {
                if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
                    REF_queueRequest(0);
                AI_tick(AI_ONE, AI_ONE);
            }
        }
        EVENT_setTap(nullptr);
        COMM_setSpeechLayer(nullptr);
        MATCH_unload();
        all.insert(all.end(), g_eventMicros.begin(), g_eventMicros.end());
        runs.push_back(g_eventMicros);
    }
    if (all.empty()) {
        state.SkipWithError("no event was heard");
        return;
    }
    std::sort(all.begin(), all.end());
    state.counters["events"] = (double)all.size() / (double)state.iterations();
    state.counters["median us"] = all[all.size() / 2].first;
    state.counters["99% us"] = all[all.size() * 99 / 100].first;
    state.counters["worst us"] = all.back().first;
    state.counters["worst event"] = all.back().second;
    // The same seed raises the same events in the same order every run, so
    // each event's quickest run is its own cost without the moments another
    // process had the core or the first run's cold caches: the slowest of
    // those is the event that is slow in itself.
    std::vector<std::pair<double, uint32_t>> steady = runs[0];
    bool same = true;
    for (const auto &run : runs)
        same = same && run.size() == steady.size();
    for (size_t i = 0; same && i < steady.size(); i++)
        for (const auto &run : runs) {
            same = same && run[i].second == steady[i].second;
            steady[i].first = std::min(steady[i].first, run[i].first);
        }
    if (!same)
        return;
    std::sort(steady.begin(), steady.end());
    state.counters["steady 99% us"] = steady[steady.size() * 99 / 100].first;
    state.counters["steady worst us"] = steady.back().first;
    state.counters["steady worst event"] = steady.back().second;
    // The same among the rows the match audio and commentary hear: the
    // others' time is the choreography's and the linesmen's.
    for (size_t i = steady.size(); i-- > 0;) {
        const EventIdInfo *info = EVENT_findIdInfo(steady[i].second);
        if (info && (info->listeners & EVENT_HEARD_AUDIO)) {
            state.counters["heard worst us"] = steady[i].first;
            state.counters["heard worst event"] = steady[i].second;
            break;
        }
    }
}
BENCHMARK(BM_CommEveryEventOfAMatch)->Unit(benchmark::kMillisecond)->Iterations(3);
