// The competition screens' work between matches: the calendar rows of a
// campaign season whose three competitions are merged by date (a league of
// 380 fixtures, a national cup of 63 and a continental cup of 125), and the
// knockout tree of the largest play-off the engine holds (32 teams, five
// rounds, two legs a tie) built into a tree object; and the statistics
// screen's scorers over 1000 players of 40 teams, every one with goals.
#include "bench/benchheap.h"
#include "bench/benchlayouts.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/comp.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"
#include "tests/game/fe/core/lbi_builder.h"
#include "tools/zantdata/kvdb_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Packs a fixture's date into its bit fields. The month goes into the top four bits of
// numberMonth, so month 9 becomes 0x9000 and the low twelve bits stay zero. The day starts at bit
// 2, so day 28 is stored as 112; a day above 63 would lose its top bits in the cast. The hour is
// stored unshifted. Fields not set here are zero from the braces.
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
        // Integer division puts perDay fixtures on one match day. With 10 a day and a step of 7,
        // fixture 25 falls on match day 2, 14 days after the start.
        int days = (i / perDay) * every;
        // Months are counted as 28 days from month 7 and wrap after 11. League fixture 379 is 259
        // days on: 7 + 9 = 16 wraps to month 4, and the day is 1 + 7 = 8. Days therefore stay
        // within 1 to 28.
        c.fixtures[i] = dated(100 + i % 20, 120 + i % 20, (7 + days / 28) % 12, 1 + days % 28, 15 + i % 5);
        // The order list is the identity, because match days already rise with i.
        c.fixtureOrder[i] = (uint16_t)i;
    }
}

void BM_CampaignFixtureRows(benchmark::State &state)
{
    auto cup = std::make_unique<TournamentRecord>();
    season(cup.get(), 0, 380, 10, 7);
    season(cup.get(), 1, 63, 8, 21);
    season(cup.get(), 2, 125, 8, 14);
    // FIXTURES_mergeRows gets only a pointer and no size, so the vector must be big enough
    // beforehand. The three competitions hold 380 + 63 + 125 = 568 fixtures, which leaves room for
    // more than three entries per fixture.
    std::vector<FixtureRowEntry> rows(2048);
    for (auto _ : state) {
        // Both calls are inside the timed loop, one without a row array and one with it, so the
        // reported time covers two calls and not one.
        int32_t n = FIXTURES_mergeRows(cup.get(), nullptr);
        benchmark::DoNotOptimize(FIXTURES_mergeRows(cup.get(), rows.data()));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CampaignFixtureRows)->Unit(benchmark::kMicrosecond);

// Stands in for the file lookup and answers 0 for any name. With noLoad() returning null for both
// load slots, the tree benchmark needs no data files.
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
    // The tree is put on the overlay screen directly, so no screen page has to be loaded to hold
    // it.
    FrontEndObject *tree = FEOBJ_create(17, SCREEN_overlay());
    tree->width = 512;
    tree->height = 400;
    FETM_createCup();
    TournamentRecord *cup = FETM_getCup();
    CompetitionRecord &c = cup->competitions[0];
    c.stage.stageType = 2;
    c.stage.treeSizeCode = 64;
    // A knockout of 32 teams has 16 + 8 + 4 + 2 + 1 = 31 ties; the loop below must fill as many
    // groups as this says.
    c.stage.tieTotal = 31;
    for (int t = 0; t < 31; t++) {
        GroupRecord &g = c.stage.groups[t];
        g.tieSetUp = 1;
        g.fixtureCount = 2;
        // Holds the index of the tie's first leg, with the second leg right after it. Tie 5 uses
        // fixtures 10 and 11: 105 against 205, then 205 against 105. A change to this stride must
        // be made in the two fixture lines as well.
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
    // The columns are counted after the timed loop, one for each round. Without this check a tree
    // that stayed empty would still report a time, and a very good one.
    for (TreeColumn *column = WIDGET_treeFirstColumn(tree); column; column = column->next)
        columns++;
    if (columns != 5)
        state.SkipWithError("the tree was not built");
    FETM_purgeCup();
    FE_shutdown();
    FERES_shutdown();
}
BENCHMARK(BM_KnockoutTreeFiveRounds)->Unit(benchmark::kMicrosecond);

// Builds the layout record of a list box, kind 4. The callers differ only in the id and the row
// count; the size and the other kind values are shared by all six lists of the page.
lbi::Object listBox(const char *id, int16_t rows)
{
    lbi::Object o;
    o.kind = 4;
    o.id = lbi::id(id);
    o.w = 600;
    o.h = 290;
    // kindBytes holds the record from byte 184 up to 3120, which is 2936 bytes, zeroed so that
    // fields not put below are 0.
    o.kindBytes.assign(3120 - 184, 0);
    // Offsets are given from the start of the record and moved down by 184 here, so put(2836, ...)
    // writes at index 2652. An offset must lie between 184 and 3118, as the two-byte copy has no
    // bounds check.
    auto put = [&](size_t at, int16_t v) { std::memcpy(&o.kindBytes[at - 184], &v, 2); };
    put(2836, 200);
    put(2838, 1);
    put(2840, rows);
    put(2842, 29);
    put(2844, 600);
    put(2846, 1);
    put(2848, 10);
    return o;
}

// The product is the thousand players of the benchmark. TEAMS has to divide by 8, because the
// teams are dealt into eight groups, and SQUAD may not exceed 100, or the player ids of
// neighbouring teams would overlap.
constexpr int TEAMS = 40, SQUAD = 25;

KvdbwWorld statsWorld()
{
    KvdbwWorld w;
    KvdbwLeague league;
    league.id = 13;
    league.names["eng"] = u"England";
    for (uint16_t t = 1; t <= TEAMS; t++) {
        KvdbwTeam team;
        team.id = t;
        team.club = true;
        team.country = 5;
        team.texts["eng"] = {u"Club Athletic", u"Club Athletic", u"Club", u"CLB"};
        for (uint16_t p = 0; p < SQUAD; p++) {
            KvdbwPlayer player;
            // The team can be read back from the id: player 24 of team 40 is 4024, and 4024 / 100
            // gives 40 again. The statistics loop in the benchmark depends on this.
            player.id = (uint16_t)(t * 100 + p);
            player.country = 5;
            player.clubRole = 1;
            player.firstName = u"Sam";
            player.surname = u"Player";
            w.players.push_back(player);
            team.squad.push_back(player.id);
        }
        // The team is added by value, so its squad must be complete before this line.
        w.teams.push_back(team);
        league.ids.push_back(t);
    }
    w.leagues.push_back(league);
    return w;
}

void BM_ScorersPageOverAThousandPlayers(benchmark::State &state)
{
    BENCH_heap();
    // The KvdbImage entries point into these vectors without owning the bytes. The vectors must
    // not be resized or destroyed between KVDB_attach() and KVDB_detach().
    std::vector<uint8_t> images[3];
    KvdbImage attached[3] = {};
    std::string error;
    KvdbwWorld w = statsWorld();
    if (!KVDBW_mainImage(w, &images[0], &error) || !KVDBW_languageImage(w, "eng", &images[1], &error) ||
        !KVDBW_nameImage(w, &images[2], &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 0);
    for (int i = 0; i < 3; i++)
        attached[i] = {images[i].data(), (int32_t)images[i].size(), 0};
    KVDB_attach(&attached[0], &attached[1], &attached[2]);
    for (const KvdbwPlayer &p : w.players) {
        KvdbStatsRecord r{};
        r.teamId = (uint16_t)(p.id / 100);
        // Goals run from 1 to 7 and are never 0, so no player drops out for want of a goal. Player
        // 100 has 100 % 7 = 2 and so 3 goals.
        r.goals = (uint16_t)(1 + p.id % 7);
        KVDB_storeStats(&r, p.id, -1, 0);
    }
    FERES_init(0, "", "", "");
    for (int slot : {0, 1})
        FERES_setLoadHook(slot, BENCH_loadPage);
    FERES_setExistsHook(BENCH_pageExists);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    FE_init(0);
    FETM_createCup();
    TournamentRecord *cup = FETM_getCup();
    cup->cupType = 34;
    CompetitionRecord &c = cup->competitions[0];
    c.stage.stageType = 1;
    c.stage.groupCount = 8;
    for (int g = 0; g < 8; g++) {
        c.stage.groups[g].teamCount = TEAMS / 8;
        // Deals team ids 1 to 40 into eight groups of five without repeats: group 2, place 3 is
        // team 1 + 10 + 3 = 14. The ids must be those statsWorld() gives its teams.
        for (int t = 0; t < TEAMS / 8; t++)
            c.stage.groups[g].standings[t].teamId = (uint16_t)(1 + g * (TEAMS / 8) + t);
    }
    std::vector<lbi::Object> objects = {listBox("LST1", 40), listBox("GOAL", 2), listBox("OVER", 2),
                                        listBox("TEAM", 64), listBox("PAGE", 1), listBox("AR05", 1)};
    // The page has to be in the table before FE_gotoScreen() asks for it below.
    BENCH_pages() = {{"touperf.lbi", lbi::build({}, objects).bytes}};
    FE_registerScreens();
    FE_setGameMode(13);
    FE_gotoScreen("touperf", 0);
    FE_update();
    Screen *screen = SCREEN_topNonPopup();
    FrontEndObject *arrow = screen ? FEOBJ_findChild(screen, FEID("AR05")) : nullptr;
    // A null screen leaves arrow null, and the short circuit then keeps SCREENKIT_send() from
    // being called with it. After SkipWithError() the timed loop runs no iteration, so the null
    // pointers are not used there either, while the shutdown below still takes place.
    if (!arrow || SCREENKIT_send(screen, FEID("LST1"), LIST_COUNT) != 30)
        state.SkipWithError("the statistics screen did not lay its thirty rows");
    for (auto _ : state)
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)arrow, 0);
    FETM_purgeCup();
    FE_shutdown();
    FERES_shutdown();
    // The database lets go of the images here, while the vectors behind them still exist; they are
    // freed only when the function returns.
    KVDB_detach();
    KVDB_freeTables();
    KVDB_freeStats();
}
BENCHMARK(BM_ScorersPageOverAThousandPlayers)->Unit(benchmark::kMicrosecond);

} // namespace
