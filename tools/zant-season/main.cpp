// zant-season [--data DIR] --cup-type T [--team ID] [--seeds A,B,C,D,E,F]
//             [--dump] [--json] [--replay-check] [--save-last FILE | --restore FILE]
//             [--matches [--halves MIN]] [--career]
// Plays a whole competition of the built install tree (or DIR) with computer
// scores and prints competition 0's final table, each competition's winner,
// the fixtures booked and the wall time; --dump adds the canonical dump,
// --json one object on the last line. A refused cup exits 1. --replay-check
// saves the cup after every advance and rebuilds it by replay in a fresh
// record: a rebuilt cup that differs exits 1. --save-last writes the block
// saved where the club's last match was due; --restore rebuilds the cup from
// such a file (the set-up options are then ignored) and plays it out.
// --matches plays each of the club's fixtures as a headless match of MIN-
// minute halves (2 unless said) on the built install tree, the cup handed
// over as the front end hands it. --career plays seasons until the career
// ends and prints each season's table, promoted, relegated, qualification
// and honours. --fetm plays the pre-made season of --league ID (game mode
// --mode N, 11 unless said) through the tournament front end, printing each
// screen request; --slot N also saves it into that slot after every round
// and loads it back (kept in $ZANT_USER_DIR when that names a folder).
#include "tools/zant-season/seasonrun.h"
#include "tools/zant-match/runner.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "game/app/appfile.h"
#include "game/app/install.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "platform/registry/registry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: zant-season [--data DIR] --cup-type T [--team ID] [--seeds A,B,C,D,E,F] [--dump] [--json]\n"
               "                   [--replay-check] [--save-last FILE | --restore FILE]\n"
               "                   [--matches [--halves MIN]] [--career]\n"
               "       zant-season [--data DIR] --fetm --league ID [--team ID] [--mode N] [--slot N] [--dump]\n",
               stderr);
    return 2;
}

int fail(const std::string &why)
{
    std::fprintf(stderr, "zant-season: %s\n", why.c_str());
    return 1;
}

// A per-user folder of the run's own, which goes at the end; one named by
// $ZANT_USER_DIR is used and kept, so the slots --slot saves are there for
// the program's own load screen.
bool startFiles(const std::string &folder, std::string *home)
{
    const char *given = std::getenv("ZANT_USER_DIR");
    if (!given || !*given || !std::filesystem::is_directory(given)) {
        char pattern[] = "/tmp/zant-season-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        *home = pattern;
        setenv("ZANT_USER_DIR", pattern, 1);
    }
    std::string absolute = std::filesystem::absolute(folder).string();
    if (MEM_init(64 << 20) <= 0 || FILESYS_init(0, 0, 0) != 1 || !REGFILE_set("Language", "english") ||
        !REGFILE_set("Install Dir", absolute.c_str()))
        return false;
    INSTALL_locate();
    APP_installfilehooks();
    FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    return true;
}

bool number(const char *text, long low, long high, long *value)
{
    char *end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && *value >= low && *value <= high;
}

bool parseSeeds(const char *text, uint32_t seeds[TOURN_SEEDS])
{
    std::string s = text;
    size_t at = 0;
    for (int32_t i = 0; i < TOURN_SEEDS; ++i) {
        size_t comma = s.find(',', at);
        if ((comma == std::string::npos) != (i == TOURN_SEEDS - 1))
            return false;
        long v;
        if (!number(s.substr(at, comma - at).c_str(), 0, 65535, &v))
            return false;
        seeds[i] = (uint32_t)v;
        at = comma + 1;
    }
    return true;
}

std::string shortName(int32_t id)
{
    KvdbTeamRecord t;
    if (id == TOURN_BYE || !KVDB_getTeam(&t, id))
        return "-";
    std::string out;
    for (const char16_t *c = t.shortName; *c && c < t.shortName + 15; ++c)
        out += *c < 128 ? (char)*c : '?';
    return out;
}

// The club's match as a headless match of the two prepared sides, its
// seed from the cup's generator state so a set-up plays the same matches.
SeasonMatch headlessMatch(int32_t halves, std::string *error)
{
    return [halves, error](TournamentRecord *cup, uint32_t goals[2]) {
        RunOptions options;
        options.halves = halves;
        options.preparedSides = true;
        options.tieType = -1;
        options.seed = cup->randomState[0] ^ (cup->randomState[1] << 16) ^ cup->historyCursor;
        const int32_t home = cup->fixtureInHand->homeTeam, away = cup->fixtureInHand->awayTeam;
        RunResult result;
        bool played = RUN_match(options, &result, error);
        // The match may load the database in its own language: the season's is put back.
        LANG_loadDatabaseFiles(0);
        if (!played) {
            std::fprintf(stderr, "zant-season: match %d v %d not played: %s\n", home, away, error->c_str());
            return;
        }
        goals[0] = result.score[0];
        goals[1] = result.score[1];
        std::printf("match %d v %d: %u-%u\n", result.sides[0].team, result.sides[1].team, goals[0], goals[1]);
        if (result.sides[0].team != home || result.sides[1].team != away)
            std::fprintf(stderr, "zant-season: fixture %d v %d played as %d v %d\n", home, away,
                         result.sides[0].team, result.sides[1].team);
    };
}

std::string idList(const uint16_t *ids, int32_t n)
{
    std::string out;
    for (int32_t i = 0; i < n; ++i)
        if (ids[i])
            out += (out.empty() ? "" : " ") + std::to_string(ids[i]);
    return out.empty() ? "-" : out;
}

void printCareer(const std::vector<CareerSeason> &seasons, int32_t club)
{
    static const char *OUTCOMES[] = {"relegated, career over", "goes on", "three seasons, career over"};
    for (size_t k = 0; k < seasons.size(); ++k) {
        const CareerSeason &c = seasons[k];
        const SeasonRecord &s = c.state;
        std::printf("season %zu%s\n", k, c.played.finished ? "" : " (not finished)");
        for (size_t r = 0; r < c.table.size(); ++r)
            std::printf("  %2zu %5d %-15s %3d pts\n", r + 1, c.table[r].id, shortName(c.table[r].id).c_str(),
                        c.table[r].points);
        std::printf("  promoted: %s\n  relegated: %s\n", idList(s.promoted, 5).c_str(), idList(s.relegated, 3).c_str());
        std::printf("  qualification: kind %d code %d\n", s.qualificationKind, s.qualificationCode);
        int32_t flags = 0;
        for (int32_t i = 0; i < TOURN_SEASON_LIST; ++i)
            if (s.seasonTeams[i] == club)
                flags = s.honourFlags[i];
        std::printf("  honours of the club: 0x%03x (champion %d, cup %d, continental %d)\n", flags, s.finalOrder[0],
                    s.cupWinner, s.continentalWinner);
        std::printf("  outcome: %s\n", s.careerOutcome <= 2 ? OUTCOMES[s.careerOutcome] : "?");
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder = ZANT_INSTALL_TREE;
    SeasonOptions options;
    options.cupType = -1;
    bool dump = false, json = false, replayCheck = false, matches = false, career = false, fetm = false;
    FetmRunOptions fetmOptions;
    int32_t halves = 2;
    std::string saveLast, restore;
    for (int i = 1; i < argc; ++i) {
        long v;
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--dump") {
            dump = true;
        } else if (a == "--matches") {
            matches = true;
        } else if (a == "--career") {
            career = true;
        } else if (a == "--fetm") {
            fetm = true;
        } else if (a == "--league" && more && number(argv[i + 1], 0, 65535, &v)) {
            fetmOptions.league = (int32_t)v;
            ++i;
        } else if (a == "--mode" && more && number(argv[i + 1], 0, 255, &v)) {
            fetmOptions.mode = (int32_t)v;
            ++i;
        } else if (a == "--slot" && more && number(argv[i + 1], 0, 29, &v)) {
            fetmOptions.slot = (int32_t)v;
            ++i;
        } else if (a == "--halves" && more && number(argv[i + 1], 1, 45, &v) && RUN_validHalves((int32_t)v)) {
            halves = (int32_t)v;
            ++i;
        } else if (a == "--replay-check") {
            replayCheck = true;
        } else if (a == "--save-last" && more) {
            saveLast = argv[++i];
        } else if (a == "--restore" && more) {
            restore = argv[++i];
        } else if (a == "--json") {
            json = true;
        } else if (a == "--data" && more) {
            folder = argv[++i];
        } else if (a == "--cup-type" && more && number(argv[i + 1], 0, 255, &v)) {
            options.cupType = (int32_t)v;
            ++i;
        } else if (a == "--team" && more && number(argv[i + 1], 1, 65535, &v)) {
            options.team = (int32_t)v;
            ++i;
        } else if (a == "--seeds" && more && parseSeeds(argv[i + 1], options.seeds)) {
            ++i;
        } else {
            return usage();
        }
    }
    std::vector<uint8_t> block;
    if (!restore.empty()) {
        std::ifstream in(restore, std::ios::binary);
        block.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            return fail("cannot read " + restore);
        options.cupType = block.size() > 246 ? block[246] : 0;
    }
    if (fetm) {
        fetmOptions.team = options.team;
        options.cupType = 0;
    }
    if (options.cupType < 0 || (!saveLast.empty() && !restore.empty()))
        return usage();
    std::string home;
    std::string error;
    // The match runner starts the engine on the built install tree itself,
    // once a process: the matches' database is the season's.
    if (matches ? !RUN_start(&error) : !startFiles(folder, &home))
        return fail("cannot start the file layer " + error);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    LANG_loadDatabaseFiles(0);
    int result = 0;
    auto own = std::make_unique<TournamentRecord>();
    TournamentRecord *cup = own.get();
    CupSetup setup;
    if (fetm)
        SAVE_init();
    if (!KVDB_isAttached()) {
        result = fail("the database of " + folder + " cannot be loaded");
    } else if (!fetm && !SEASON_makeSetup(options, &setup, &error)) {
        result = fail(error);
    } else {
        KVDB_initStats(MEM_HIGH, 1000);
        auto start = std::chrono::steady_clock::now();
        ReplayCheck check;
        SeasonResult played;
        SeasonMatch match = matches ? headlessMatch(halves, &error) : SeasonMatch{};
        std::vector<CareerSeason> seasons;
        if (fetm) {
            played = SEASON_playFetm(fetmOptions, &error);
            if (!error.empty())
                result = fail(error);
            cup = FETM_getCup();
            options.cupType = TOURN_getType(cup);
            setup = cup->setup;
        } else if (career) {
            seasons = SEASON_playCareer(cup, setup, match);
            played = seasons.empty() ? SeasonResult{} : seasons.back().played;
            printCareer(seasons, setup.userTeams[0]);
        } else if (matches)
            played = SEASON_playMatches(cup, setup, match);
        else if (!restore.empty())
            played = SEASON_resume(cup, block);
        else if (!saveLast.empty())
            played = SEASON_playSaving(cup, setup, &block);
        else if (replayCheck)
            played = (check = SEASON_replayCheck(cup, setup)).played;
        else
            played = SEASON_play(cup, setup);
        if (!saveLast.empty()) {
            std::ofstream out(saveLast, std::ios::binary);
            out.write((const char *)block.data(), (std::streamsize)block.size());
            if (block.empty() || !out.good())
                result = fail("no block written to " + saveLast);
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (played.init < 0) {
            result = fail("cup type " + std::to_string(options.cupType) + " refused");
        } else {
            std::string winners;
            std::printf("cup type %d, seeds %u,%u,%u,%u,%u,%u%s\n", options.cupType, setup.seeds[0], setup.seeds[1],
                        setup.seeds[2], setup.seeds[3], setup.seeds[4], setup.seeds[5],
                        played.finished ? "" : " (not finished)");
            for (int32_t n = 0; n < cup->compCount && n < TOURN_COMPS; ++n) {
                int32_t w = TOURN_getWinner(cup, n);
                std::printf("competition %d winner: %d %s\n", n, w, shortName(w).c_str());
                winners += (n ? "," : "") + std::to_string(w);
            }
            std::vector<SeasonRow> table = SEASON_table(cup);
            std::printf("%-5s %5s %-15s %3s %3s %3s %3s %4s %4s %4s\n", "place", "id", "short name", "P", "W", "D",
                        "L", "GF", "GA", "Pts");
            std::string rows;
            for (size_t k = 0; k < table.size(); ++k) {
                const SeasonRow &r = table[k];
                std::printf("%-5zu %5d %-15s %3d %3d %3d %3d %4d %4d %4d\n", k + 1, r.id, shortName(r.id).c_str(),
                            r.played, r.won, r.drawn, r.lost, r.goalsFor, r.goalsAgainst, r.points);
                char row[200];
                std::snprintf(row, sizeof row,
                              "%s{\"id\":%d,\"played\":%d,\"won\":%d,\"drawn\":%d,\"lost\":%d,\"goalsFor\":%d,"
                              "\"goalsAgainst\":%d,\"points\":%d}",
                              k ? "," : "", r.id, r.played, r.won, r.drawn, r.lost, r.goalsFor, r.goalsAgainst,
                              r.points);
                rows += row;
            }
            std::printf("fixtures booked: %d\n", cup->matchesBooked);
            std::printf("wall time: %.3f s\n", wall);
            std::string text = SEASON_dump(cup);
            if (dump)
                std::fputs(text.c_str(), stdout);
            if (json) {
                uint32_t hash = CRC_calc16(text.data(), (int32_t)text.size());
                std::printf("{\"cupType\":%d,\"seeds\":[%u,%u,%u,%u,%u,%u],\"fixtures\":%d,\"table\":[%s],"
                            "\"winners\":[%s],\"hash\":\"%04x\",\"wallSeconds\":%.6f}\n",
                            options.cupType, setup.seeds[0], setup.seeds[1], setup.seeds[2], setup.seeds[3],
                            setup.seeds[4], setup.seeds[5], cup->matchesBooked, rows.c_str(), winners.c_str(), hash,
                            wall);
            }
            if (replayCheck) {
                std::printf("replay check: %d restores, %d refused, %d differing\n", check.checked, check.refused,
                            check.differing);
                if (check.differing || check.refused)
                    result = fail("a rebuilt cup differs: " + check.firstDifference);
            }
            if (!played.finished)
                result = fail("the cup did not finish");
        }
    }
    if (matches)
        RUN_finish();
    else if (!home.empty())
        std::filesystem::remove_all(home);
    return result;
}
