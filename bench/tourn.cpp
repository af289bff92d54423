// Competitions over the database's own world: a type-5 season of computer
// scores, its league and national cup from the cup's start to its end
// (goal: under 100 ms), and a 20-team group sorted with head-to-head wins
// (rule 30) as booking a league result does (reported); the restore by
// replay of that season saved before its last round (goal: under 100 ms);
// both projections of a 20-team group halfway through (reported); preparing
// the club's match halfway through that season (goal: under 500 us).
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_prepare.h"
#include "game/data/tourn/tourn_project.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/data/tourn/tourn_stage.h"
#include "tests/game/data/kvdb_memory.h"
#include "tools/zant-season/seasonrun.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct World {
    KvdbMemoryWorld memory;
    World()
    {
        static KvdbwWorld world;
        KvdbSources sources;
        KvdbWorldTables tables;
        std::string error;
        if (MEM_init(32 << 20) <= 0 || !KVDBS_read(ZANT_ASSETS_DIR "/db", &sources, &error) ||
            !KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, &error))
            std::abort();
        KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
        KVDB_initStats(0, 1000);
        if (!memory.attach(world))
            std::abort();
    }
};

World &world()
{
    static World w;
    return w;
}

void BM_SeasonOfComputerScores(benchmark::State &state)
{
    world();
    SeasonOptions options;
    options.cupType = 5;
    CupSetup setup;
    std::string error;
    if (!SEASON_makeSetup(options, &setup, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto cup = std::make_unique<TournamentRecord>();
    int64_t booked = 0;
    for (auto _ : state) {
        SeasonResult r = SEASON_play(cup.get(), setup);
        if (!r.finished) {
            state.SkipWithError("the season did not finish");
            return;
        }
        booked = cup->matchesBooked;
    }
    state.counters["fixtures"] = (double)booked;
}
BENCHMARK(BM_SeasonOfComputerScores)->Unit(benchmark::kMillisecond);

// A league table in mid-season: every team on one of four point totals, so
// the head-to-head recount runs over long blocks.
void BM_SortGroupOfTwentyWithHeadToHead(benchmark::State &state)
{
    auto cup = std::make_unique<TournamentRecord>();
    cup->cupType = 5;
    CompetitionRecord *comp = TOURN_getComp(cup.get(), 0);
    GroupRecord &g = comp->stage.groups[0];
    g.teamCount = 20;
    for (int32_t t = 0; t < 20; ++t)
        g.teams[t] = (uint16_t)(100 + t);
    const uint8_t rules[4] = {27, 22, 30, 32};
    std::copy(rules, rules + 4, g.rules.tieBreak);
    g.rules.tieBreakCount = 4;
    TOURN_initStandings(&g);
    int32_t k = 0;
    for (int32_t i = 0; i < 20; ++i)
        for (int32_t j = 0; j < 20; ++j) {
            if (i == j || k >= 190)
                continue;
            FixtureRecord &f = comp->fixtures[k++];
            f.homeTeam = (uint16_t)(100 + i);
            f.awayTeam = (uint16_t)(100 + j);
            f.homeScore = (uint8_t)((i * 7 + j) % 3);
            f.awayScore = (uint8_t)((i + j * 5) % 3);
            f.flagsMinute = 2;
        }
    g.fixtureCount = (uint16_t)k;
    TeamStanding start[TOURN_GROUP_TEAMS];
    for (int32_t t = 0; t < 20; ++t) {
        g.standings[t].points = (uint16_t)(10 * (t % 4));
        g.standings[t].goalsFor = 20;
        g.standings[t].goalsAgainst = 20;
    }
    std::copy(g.standings, g.standings + TOURN_GROUP_TEAMS, start);
    for (auto _ : state) {
        std::copy(start, start + TOURN_GROUP_TEAMS, g.standings);
        TOURN_sortGroup(comp, 0);
        benchmark::DoNotOptimize(g.standings[0].teamId);
    }
}
BENCHMARK(BM_SortGroupOfTwentyWithHeadToHead)->Unit(benchmark::kMicrosecond);

// A type-5 season of the database's world started in the cup.
bool startSeason(TournamentRecord *cup)
{
    world();
    SeasonOptions options;
    options.cupType = 5;
    CupSetup setup;
    std::string error;
    return SEASON_makeSetup(options, &setup, &error) && TOURN_initCup(cup, &setup) == 1;
}

// The block the front end saves before the club's last match of the season.
void BM_RestoreSeasonBeforeItsLastRound(benchmark::State &state)
{
    auto cup = std::make_unique<TournamentRecord>();
    if (!startSeason(cup.get())) {
        state.SkipWithError("the season cannot start");
        return;
    }
    std::vector<uint8_t> block(KVTM_SAVE), last;
    for (int32_t steps = 0; !cup->finished && steps < 20000; ++steps) {
        TOURN_advance(cup.get());
        if (cup->finished)
            break;
        if (!cup->stop && cup->fixtureInHand) {
            TOURN_saveCup(cup.get(), block.data(), nullptr, 0, 1);
            last = block;
        }
        if (!cup->stop)
            TOURN_playUserFixture(cup.get());
        cup->stop = 0;
    }
    if (last.empty()) {
        state.SkipWithError("no user fixture was due");
        return;
    }
    auto fresh = std::make_unique<TournamentRecord>();
    for (auto _ : state) {
        if (TOURN_loadCup(fresh.get(), last.data(), nullptr, 0, 1, 0) != 1) {
            state.SkipWithError("the block was refused");
            return;
        }
        benchmark::DoNotOptimize(fresh->processedCount);
    }
    state.counters["rounds"] = (double)fresh->roundCounter;
}
BENCHMARK(BM_RestoreSeasonBeforeItsLastRound)->Unit(benchmark::kMillisecond);

// A 20-team double round robin with 19 rounds played and 190 fixtures left.
void BM_ProjectionsOfTwentyTeamGroup(benchmark::State &state)
{
    auto cup = std::make_unique<TournamentRecord>();
    cup->cupType = 5;
    CompetitionRecord *comp = TOURN_getComp(cup.get(), 0);
    GroupRecord &g = comp->stage.groups[0];
    g.teamCount = 20;
    g.matchesPerPairing = 2;
    g.rules.tieBreakCount = 2;
    g.rules.tieBreak[0] = 27;
    g.rules.tieBreak[1] = 22;
    int32_t k = 0;
    for (int32_t i = 0; i < 20; ++i)
        for (int32_t j = 0; j < 20; ++j)
            if (i != j) {
                comp->fixtures[k].homeTeam = (uint16_t)(100 + i);
                comp->fixtures[k].awayTeam = (uint16_t)(100 + j);
                ++k;
            }
    g.fixtureCount = (uint16_t)k;
    g.fixturesPlayed = (uint16_t)(k / 2);
    for (int32_t t = 0; t < 20; ++t) {
        g.teams[t] = (uint16_t)(100 + t);
        g.standings[t].teamId = (uint16_t)(100 + t);
        g.standings[t].played = 19;
        g.standings[t].points = (uint16_t)(57 - 3 * t);
    }
    const GroupRecord start = g;
    for (auto _ : state) {
        g = start;
        benchmark::DoNotOptimize(TOURN_projectBest(comp, 0, 110));
        g = start;
        benchmark::DoNotOptimize(TOURN_projectWorst(comp, 0, 110));
    }
    g = start;
}
BENCHMARK(BM_ProjectionsOfTwentyTeamGroup)->Unit(benchmark::kMicrosecond);

// The club's league match once half its league season is booked: the sides
// built from the database, the projections and the form of both teams.
void BM_PrepareMatchHalfwayThroughASeason(benchmark::State &state)
{
    auto cup = std::make_unique<TournamentRecord>();
    if (!startSeason(cup.get())) {
        state.SkipWithError("the season cannot start");
        return;
    }
    for (int32_t steps = 0; !cup->finished && steps < 20000; ++steps) {
        TOURN_advance(cup.get());
        const CompetitionRecord &league = cup->competitions[0];
        if (!cup->stop && cup->fixtureInHand && cup->currentComp == 0 &&
            league.fixturesBooked * 2 >= league.fixtureTotal)
            break;
        if (!cup->stop)
            TOURN_playUserFixture(cup.get());
        cup->stop = 0;
    }
    if (cup->finished || !cup->fixtureInHand) {
        state.SkipWithError("no league fixture of the club was due");
        return;
    }
    uint16_t cursor = cup->historyCursor;
    for (auto _ : state) {
        cup->historyCursor = cursor;
        TOURN_prepareMatch(cup.get());
    }
}
BENCHMARK(BM_PrepareMatchHalfwayThroughASeason)->Unit(benchmark::kMicrosecond);

} // namespace
