// The club cup's team select (its own layout) over a league of 40 clubs: a random fill of 32
// places (reported), and one team added by hand with the team list and the
// chosen list rebuilt after it (goal: under 2 ms an add).
#include "bench/benchheap.h"
#include "bench/benchlayouts.h"
#include "bench/benchdb.h"
#include "game/data/fetm/fetm.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/cup.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"
#include "tools/zantdata/kvdb_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// League 78 of 40 clubs (ids 1..40) of one player each.
KvdbwWorld world()
{
    KvdbwWorld w;
    KvdbwLeague league;
    league.id = 78;
    league.names["eng"] = u"Nations";
    for (uint16_t t = 1; t <= 40; t++) {
        KvdbwPlayer player;
        player.id = (uint16_t)(1000 + t);
        player.firstName = u"Sam";
        player.surname = u"Player";
        w.players.push_back(player);
        KvdbwTeam team;
        team.id = t;
        team.club = true;
        // Two letters keep the 40 names distinct, t % 26 first and t / 26 second: club 1 is "Club
        // BA United", club 27 "Club BB United" and club 40 "Club OB United".
        std::u16string name = u"Club " + std::u16string(1, (char16_t)(u'A' + t % 26)) +
                              std::u16string(1, (char16_t)(u'A' + t / 26)) + u" United";
        team.texts["eng"] = {name, name, u"Club", u"CLB"};
        team.squad.push_back(player.id);
        w.teams.push_back(team);
        league.ids.push_back(t);
    }
    w.leagues.push_back(league);
    return w;
}

// Holds the opened team select screen for one benchmark. Bases are built in the order listed, so
// BenchHeapFirst is complete before BenchDatabase starts, and both are ready when the constructor
// body opens the front end. They are destroyed in reverse, after the destructor body.
struct CupBench : BenchHeapFirst, BenchDatabase {
    Screen *screen = nullptr;

    CupBench() : BenchDatabase(world(), "fecup")
    {
        FERES_init(0, "", "", "");
        for (int slot : {0, 1})
            FERES_setLoadHook(slot, BENCH_loadPage);
        FERES_setExistsHook(BENCH_pageExists);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        FE_init(0);
        BENCH_pages() = {{"ccteam.lbi", BENCH_compiled("ccup/ccteam.txt")}};
        FE_registerScreens();
        ClubCupSetup &setup = *CUPCREATE_setup();
        // The set-up is written before the screen is entered, so the screen opens on it. 32 is
        // also the number both benchmarks test against, and the league's 40 clubs leave eight over
        // after a full choice.
        setup.teams = 32;
        setup.humans = 4;
        setup.teamPool = 1;
        FE_gotoScreen("ccteam", 0);
        FE_update();
        screen = SCREEN_topNonPopup();
    }
    ~CupBench()
    {
        // The front end goes down before the database its screens were opened on.
        FE_shutdown();
        FERES_shutdown();
        KVDB_detach();
        KVDB_freeTables();
        KVDB_freeStats();
    }
    // Empties the choice by writing the record itself: both counts to 0 and each team slot to -1.
    // No list on the screen is rebuilt by this, so a caller that needs the lists to match must
    // refresh them.
    void clear()
    {
        CupTeamChoice &c = *CUPTEAM_choice();
        c.chosen = 0;
        c.humansChosen = 0;
        std::fill(std::begin(c.teams), std::end(c.teams), -1);
    }
};

void BM_RandomFill32(benchmark::State &state)
{
    CupBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, passes after the first would start from a choice that already holds its 32
        // teams. The timer is stopped, so only the fill counts.
        bench.clear();
        state.ResumeTiming();
        CUPTEAM_fillRandom();
    }
    if (CUPTEAM_choice()->chosen != 32)
        state.SkipWithError("the fill did not take 32 teams");
}
BENCHMARK(BM_RandomFill32)->Unit(benchmark::kMicrosecond);

void BM_AddTeamAndRebuild(benchmark::State &state)
{
    CupBench bench;
    FrontEndObject *team = FEOBJ_findChild(bench.screen, FEID("TEAM"));
    for (auto _ : state) {
        // Once 32 teams are chosen there is no place for another add. The choice is emptied and
        // both lists are rebuilt with the timer stopped, so the next add starts from lists that
        // match the record.
        if (CUPTEAM_choice()->chosen >= 32) {
            state.PauseTiming();
            bench.clear();
            PICKER_refresh(1);
            PICKER_refresh(2);
            state.ResumeTiming();
        }
        // Sends the activation that a press on the team list would cause, so the time includes the
        // screen's own message handling.
        SCREEN_send(bench.screen, SMSG_ACTIVATED, (intptr_t)team, 0);
    }
    // The choice is cleared only at the top of a pass that then adds a team, so a count of 0 after
    // the loop means the adds had no effect.
    if (CUPTEAM_choice()->chosen == 0)
        state.SkipWithError("no team was added");
}
BENCHMARK(BM_AddTeamAndRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
