// Fixture generation and ordering of the tournament engine. Goals: a
// round robin of 32 teams meeting 4 times under 100 us; the order of 380
// fixtures (a 20-team league) under 300 us; the order of a full stage's
// 1985 fixtures is reported.
#include "game/data/tourn/tourn_calendar.h"
#include "game/data/tourn/tourn_fixtures.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TournamentRecord> userCup()
{
    auto cup = std::make_unique<TournamentRecord>();
    cup->cupType = 32;
    cup->setup.userStartMonth = 8;
    const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
    TOURN_seedRandom(cup.get(), seeds);
    TOURN_startUserCalendar(cup.get());
    TOURN_getComp(cup.get(), 0);
    return cup;
}

void setGroup(TournamentRecord *cup, int32_t g, int32_t teams, int32_t meetings, uint32_t first)
{
    GroupRecord &group = cup->competitions[0].stage.groups[g];
    group.teamCount = (uint8_t)teams;
    group.matchesPerPairing = (uint8_t)meetings;
    group.fixtureCount = 0;
    group.fixturePtr = first;
    for (int32_t t = 0; t < teams; ++t)
        group.teams[t] = (uint16_t)(200 + 40 * g + t);
}

void BM_roundRobin32x4(benchmark::State &state)
{
    auto cup = userCup();
    for (auto _ : state) {
        setGroup(cup.get(), 0, 32, 4, 0);
        benchmark::DoNotOptimize(TOURN_generateRoundRobin(cup.get(), 0));
    }
}
BENCHMARK(BM_roundRobin32x4)->Unit(benchmark::kMicrosecond);

// The groups' fixtures made once; each run lists and sorts them again.
void fixtureOrder(benchmark::State &state, int32_t groups, const int32_t (*sizes)[2])
{
    auto cup = userCup();
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    c->stage.groupCount = (uint8_t)groups;
    uint32_t first = 0;
    for (int32_t g = 0; g < groups; ++g) {
        setGroup(cup.get(), g, sizes[g][0], sizes[g][1], first);
        first += (uint32_t)TOURN_generateRoundRobin(cup.get(), g);
    }
    for (auto _ : state) {
        TOURN_buildFixtureOrder(c, 0);
        benchmark::DoNotOptimize(c->fixtureOrder[0]);
    }
    if (c->fixtureCount != first)
        state.SkipWithError("the fixtures were not all listed");
    state.counters["fixtures"] = c->fixtureCount;
}

void BM_fixtureOrder380(benchmark::State &state)
{
    static const int32_t league[1][2] = {{20, 2}};
    fixtureOrder(state, 1, league);
}
BENCHMARK(BM_fixtureOrder380)->Unit(benchmark::kMicrosecond);

void BM_fixtureOrder1985(benchmark::State &state)
{
    static const int32_t full[2][2] = {{32, 4}, {2, 1}};
    fixtureOrder(state, 2, full);
}
BENCHMARK(BM_fixtureOrder1985)->Unit(benchmark::kMicrosecond);

} // namespace
