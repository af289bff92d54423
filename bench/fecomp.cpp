// The competition screens' work between matches: the calendar rows of a
// campaign season whose three competitions are merged by date (a league of
// 380 fixtures, a national cup of 63 and a continental cup of 125), and the
// knockout tree of the largest play-off the engine holds (32 teams, five
// rounds, two legs a tie) built into a tree object.
#include "bench/benchheap.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/comp.h"
#include "game/fe/screens/screenkit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

FixtureRecord dated(int home, int away, int month, int day, int hour)
{
    FixtureRecord f{};
    f.homeTeam = (uint16_t)home;
    f.awayTeam = (uint16_t)away;
    f.numberMonth = (uint16_t)(month << 12);
    f.yearDay = (uint8_t)(day << 2);
    f.hourWeekday = (uint8_t)hour;
    return f;
}

// Competition n gets count fixtures, a match day every `every` days from
// August, several fixtures a day.
void season(TournamentRecord *cup, int n, int count, int perDay, int every)
{
    CompetitionRecord &c = cup->competitions[n];
    c.fixtureCount = (uint16_t)count;
    for (int i = 0; i < count; i++) {
        int days = (i / perDay) * every;
        c.fixtures[i] = dated(100 + i % 20, 120 + i % 20, (7 + days / 28) % 12, 1 + days % 28, 15 + i % 5);
        c.fixtureOrder[i] = (uint16_t)i;
    }
}

void BM_CampaignFixtureRows(benchmark::State &state)
{
    auto cup = std::make_unique<TournamentRecord>();
    season(cup.get(), 0, 380, 10, 7);
    season(cup.get(), 1, 63, 8, 21);
    season(cup.get(), 2, 125, 8, 14);
    std::vector<FixtureRowEntry> rows(2048);
    for (auto _ : state) {
        int32_t n = FIXTURES_mergeRows(cup.get(), nullptr);
        benchmark::DoNotOptimize(FIXTURES_mergeRows(cup.get(), rows.data()));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CampaignFixtureRows)->Unit(benchmark::kMicrosecond);

int32_t noFile(const char *)
{
    return 0;
}

void *noLoad(const char *, int32_t)
{
    return nullptr;
}

void BM_KnockoutTreeFiveRounds(benchmark::State &state)
{
    BENCH_heap();
    FERES_setExistsHook(noFile);
    FERES_setLoadHook(0, noLoad);
    FERES_setLoadHook(1, noLoad);
    FERES_init(0, "", "", "");
    FE_init(0);
    FrontEndObject *tree = FEOBJ_create(17, SCREEN_overlay());
    tree->width = 512;
    tree->height = 400;
    FETM_createCup();
    TournamentRecord *cup = FETM_getCup();
    CompetitionRecord &c = cup->competitions[0];
    c.stage.stageType = 2;
    c.stage.treeSizeCode = 64;
    c.stage.tieTotal = 31;
    for (int t = 0; t < 31; t++) {
        GroupRecord &g = c.stage.groups[t];
        g.tieSetUp = 1;
        g.fixtureCount = 2;
        g.fixturePtr = (uint32_t)(2 * t);
        c.fixtures[2 * t] = dated(100 + t, 200 + t, 9, 1 + t % 28, 20);
        c.fixtures[2 * t + 1] = dated(200 + t, 100 + t, 9, 1 + t % 28, 20);
    }
    for (auto _ : state) {
        // A load empties the tree as entering the screen does.
        state.PauseTiming();
        FEOBJ_send(tree, OMSG_LOAD, 0, 0);
        state.ResumeTiming();
        KNOCKOUT_fillTree(tree);
    }
    int32_t columns = 0;
    for (TreeColumn *column = WIDGET_treeFirstColumn(tree); column; column = column->next)
        columns++;
    if (columns != 5)
        state.SkipWithError("the tree was not built");
    FETM_purgeCup();
    FE_shutdown();
    FERES_shutdown();
}
BENCHMARK(BM_KnockoutTreeFiveRounds)->Unit(benchmark::kMicrosecond);

} // namespace
