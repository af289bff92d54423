// The club database over the default world: loading its files and
// attaching them (goal: under 20 ms), finding a record by id in the team and
// player tables (under 50 ns), and expanding a team with its squad (under
// 20 us). The image sizes are reported as counters.
#include "game/data/db/kvdb_files.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/app/appfile.h"
#include "game/app/install.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/fe/feres.h"
#include "platform/registry/registry.h"
#include "tools/zantdata/db_command.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Fixture {
    std::string folder;

    Fixture()
    {
        char pattern[] = "/tmp/zant-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        folder = pattern;
        setenv("ZANT_USER_DIR", (folder + "/home").c_str(), 1);
        std::string error;
        if (MEM_init(64 << 20) <= 0 || FILESYS_init(0, 0, 0) != 1 ||
            !DB_writeinstall(folder + "/install", &error) ||
            !REGFILE_set("Language", "english") || !REGFILE_set("Install Dir", (folder + "/install").c_str()))
            std::abort();
        INSTALL_locate();
        APP_installfilehooks();
        FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
        KVDB_loadFiles(0);
        if (!KVDB_isAttached())
            std::abort();
    }
    ~Fixture()
    {
        KVDB_freeAllFiles();
        FILESYS_shutdown();
        std::filesystem::remove_all(folder);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_LoadFilesAndAttach(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        KVDB_freeAllFiles();
        KVDB_loadFiles(0);
        benchmark::DoNotOptimize(KVDB_isAttached());
    }
    state.counters["main"] = (double)KVDB_imageLength(KVDB_mainImage()->bytes, KVDB_mainImage()->size);
    state.counters["language"] = (double)KVDB_imageLength(KVDB_languageImage(0)->bytes, KVDB_languageImage(0)->size);
    state.counters["names"] = (double)KVDB_imageLength(KVDB_playerNameImage()->bytes, KVDB_playerNameImage()->size);
}
BENCHMARK(BM_LoadFilesAndAttach)->Unit(benchmark::kMillisecond);

// Every id of the table in turn, so each search walks its own path.
void findAll(benchmark::State &state, int32_t n)
{
    fixture();
    const KvdbTable *table = KVDB_table(n);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < (int32_t)table->count; i++)
        ids.push_back(KVDB_key(table, i));
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KVDB_find(table, ids[at], nullptr));
        at = at + 1 == ids.size() ? 0 : at + 1;
    }
}

void BM_FindTeam(benchmark::State &state)
{
    findAll(state, KVDB_TEAMS);
}
BENCHMARK(BM_FindTeam);

void BM_FindPlayer(benchmark::State &state)
{
    findAll(state, KVDB_PLAYERS);
}
BENCHMARK(BM_FindPlayer);

void BM_GetTeam(benchmark::State &state)
{
    fixture();
    const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    KvdbTeamRecord record;
    int32_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KVDB_getTeam(&record, (int32_t)KVDB_key(teams, at)));
        at = at + 1 == (int32_t)teams->count ? 0 : at + 1;
    }
}
BENCHMARK(BM_GetTeam)->Unit(benchmark::kMicrosecond);

} // namespace
