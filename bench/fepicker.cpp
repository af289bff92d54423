// The picker over a league of 20 clubs of 31 players: building the league's
// team list in format 5 (goal: under 1 ms), a 31-player list of number,
// name and position (goal: under 1 ms), and entering the friendly's
// team select, whose four pickers fill and select (reported).
#include "bench/benchheap.h"
#include "bench/benchdb.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"
#include "tests/game/fe/core/lbi_builder.h"
#include "tools/zantdata/kvdb_writer.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Times the picker's list building and the entry to a screen that uses pickers, on a generated
// database and layouts held in memory. PickerBench puts the page images into g_files, and the
// load, exists and size hooks serve them from there to the resource layer. Each benchmark makes
// its own PickerBench, so it starts from a fresh front end and database. The two list benchmarks
// set their picker up once and time only PICKER_build, after checking the entry count.
std::map<std::string, std::vector<uint8_t>> g_files;

// Brings a requested name to the form used for the keys of g_files, lower case with forward
// slashes: "Friendly\FTeam.lbi" becomes "friendly/fteam.lbi". Files must be stored under that form
// or the hooks will not find them.
std::string key(const char *name)
{
    std::string s(name);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char &c : s)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    return s;
}

// Hands out a fresh heap block holding a copy, so the stored image stays intact for the next load
// of the same page. An unknown name gives null.
void *load(const char *name, int32_t flags)
{
    auto f = g_files.find(key(name));
    if (f == g_files.end())
        return nullptr;
    void *block = MEM_alloc("BENCHFILE", (int32_t)f->second.size(), flags);
    std::memcpy(block, f->second.data(), f->second.size());
    return block;
}

int32_t exists(const char *name)
{
    return g_files.count(key(name)) ? 1 : 0;
}

int32_t size(const char *name)
{
    auto f = g_files.find(key(name));
    return f == g_files.end() ? 0 : (int32_t)f->second.size();
}

lbi::Object listBox(const char *id)
{
    lbi::Object o;
    o.kind = 4;
    o.id = lbi::id(id);
    o.w = 200;
    o.h = 26;
    // Offsets here are written as positions in the whole 3120-byte record, while kindBytes starts
    // at byte 184. Each is therefore reduced by 184: the format at 2306 lands at index 2122. The
    // zero fill also ends the format string, which is copied without its terminator.
    o.kindBytes.assign(3120 - 184, 0);
    const char *format = "w200{%s}w40{%s}w160{%s}w60{%s}";
    std::memcpy(&o.kindBytes[2306 - 184], format, std::strlen(format));
    auto put = [&](size_t at, int16_t v) { std::memcpy(&o.kindBytes[at - 184], &v, 2); };
    put(2836, 96);
    put(2838, 1);
    put(2840, 64);
    put(2842, 20);
    put(2844, 200);
    put(2846, 1);
    put(2848, 8);
    return o;
}

// League 13 of 20 clubs (ids 1..20) of 31 players each, the most a club of
// the image holds; league 16 the same clubs.
KvdbwWorld world()
{
    KvdbwWorld w;
    std::vector<uint16_t> teams;
    for (uint16_t t = 1; t <= 20; t++) {
        KvdbwTeam team;
        team.id = t;
        team.club = true;
        team.country = 5;
        // The letter runs from B for team 1 to U for team 20, so the names differ and the sort has
        // distinct keys.
        std::u16string name = u"Club number " + std::u16string(1, (char16_t)(u'A' + t)) + u" Athletic";
        team.texts["eng"] = {name, name, u"Club", u"CLB"};
        for (uint16_t p = 0; p < 31; p++) {
            KvdbwPlayer player;
            // Team 3 gets the ids 300 to 330. With 31 players to a team the ranges cannot overlap,
            // and the highest id, 2030, fits 16 bits.
            player.id = (uint16_t)(t * 100 + p);
            player.country = 5;
            player.clubPosition = player.nationalPosition = (uint8_t)(p % 19);
            player.clubRole = 1;
            player.firstName = u"Sam";
            player.surname = u"Player";
            w.players.push_back(player);
            team.squad.push_back(player.id);
        }
        w.teams.push_back(team);
        teams.push_back(t);
    }
    for (uint16_t l : {13, 16}) {
        KvdbwLeague league;
        league.id = l;
        league.ids = teams;
        league.names["eng"] = l == 13 ? u"England" : u"France";
        w.leagues.push_back(league);
    }
    return w;
}

// Bases are constructed in the order listed, so BenchHeapFirst comes before BenchDatabase, and
// both before the front-end set-up in the constructor body.
struct PickerBench : BenchHeapFirst, BenchDatabase {

    PickerBench() : BenchDatabase(world(), "fepicker")
    {
        FERES_init(0, "", "", "");
        for (int slot : {0, 1})
            FERES_setLoadHook(slot, load);
        FERES_setExistsHook(exists);
        FERES_setSizeHook(size);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        FE_init(0);
        std::vector<lbi::Object> objects = {listBox("TXT1"), listBox("TXT2"), listBox("TXT3"), listBox("TXT4"),
                                            listBox("LIST")};
        g_files["page.lbi"] = lbi::build({}, objects).bytes;
        // Both screens open on the same image, so its four TXT boxes and LIST are present on each.
        g_files["friendly/fteam.lbi"] = g_files["page.lbi"];
        FE_registerScreens();
        SCREEN_register("page", SCREEN_defaultHandler, 25);
        FE_gotoScreen("page", 0);
        FE_update();
    }
    ~PickerBench()
    {
        // The front end goes first, then its resources, and the database tables they were showing
        // last.
        FE_shutdown();
        FERES_shutdown();
        KVDB_detach();
        KVDB_freeTables();
        KVDB_freeStats();
    }
};

// After the leading 0 come pairs of a tag and its value, closed by PICK_END. A tag may repeat, as
// PICK_FORMAT does here with 5 and then 48.
const intptr_t TEAM_LIST[] = {0, PICK_LEAGUE, 13, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LIST"),
                              PICK_FORMAT, 5, PICK_FORMAT, 48, PICK_END};
const intptr_t LINEUP_LIST[] = {0, PICK_TEAM, 3, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LIST"), PICK_FORMAT, 12,
                                PICK_FORMAT, 44, PICK_FORMAT, 10, PICK_FORMAT, 44, PICK_FORMAT, 14, PICK_FORMAT, 44,
                                PICK_FORMAT, 48, PICK_END};

void BM_TeamListFormat5(benchmark::State &state)
{
    PickerBench bench;
    PICKER_create(0, PICKER_TEAMS, 1);
    PICKER_setSortHook(0, 0, PICKER_sortTeams);
    PICKER_setup(0, 0, TEAM_LIST);
    // A skip before the loop makes the loop run no iterations, so no return is needed.
    if (PICKER_getCount(0, 0) != 20)
        state.SkipWithError("the league does not list 20 teams");
    for (auto _ : state)
        PICKER_build(0);
}
BENCHMARK(BM_TeamListFormat5)->Unit(benchmark::kMicrosecond);

// A roster level lists all 31 players of the team.
void BM_PlayerList31(benchmark::State &state)
{
    PickerBench bench;
    PICKER_create(0, PICKER_ROSTER, 1);
    PICKER_setup(0, 0, LINEUP_LIST);
    if (PICKER_getCount(0, 0) != 31)
        state.SkipWithError("the team does not list 31 players");
    for (auto _ : state)
        PICKER_build(0);
}
BENCHMARK(BM_PlayerList31)->Unit(benchmark::kMicrosecond);

void BM_FriendlyTeamSelectEntry(benchmark::State &state)
{
    PickerBench bench;
    for (auto _ : state) {
        FE_gotoScreen("fteam", 0);
        FE_update();
        // The way back to the plain page is left out of the timing, but it has to happen: it makes
        // the next request a real change of screen.
        state.PauseTiming();
        FE_gotoScreen("page", 0);
        FE_update();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FriendlyTeamSelectEntry)->Unit(benchmark::kMicrosecond);

} // namespace
