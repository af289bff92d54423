// The club database over the default world: loading its files and
// attaching them (goal: under 20 ms), finding a record by id in the team and
// player tables (under 50 ns), expanding a team with its squad (under
// 20 us), building a team's sheet without and with an edited squad (under
// 20 us), building a match side (under 50 us), and a full exchange block
// built and applied (reported). The image and block sizes are counters.
#include "game/data/db/kvdb_files.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/app/appfile.h"
#include "game/app/install.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_transfer.h"
#include "game/data/db/msetup.h"
#include "game/data/db/xchg.h"
#include "game/fe/res/feres.h"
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
        KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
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

// The first n image teams' ids.
std::vector<int32_t> teamIds(int32_t n)
{
    const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < (int32_t)teams->count && i < n; i++)
        ids.push_back((int32_t)KVDB_key(teams, i));
    return ids;
}

// Every image team's sheet in turn; with stored squads, the first 200
// teams' (as many as table 6 holds), each stored once from its own sheet.
void sheets(benchmark::State &state, bool stored)
{
    fixture();
    KVDB_clearTables();
    std::vector<int32_t> ids = teamIds(stored ? (int32_t)KVDB_table(KVDB_SQUADS)->capacity : 0x7FFFFFFF);
    TeamSheet sheet = {};
    for (int32_t id : ids) {
        if (stored && !(KVDB_getSquad(&sheet, id, 0) && KVDB_storeSquad(&sheet, id)))
            std::abort();
    }
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KVDB_getSquad(&sheet, ids[at], 0));
        at = at + 1 == ids.size() ? 0 : at + 1;
    }
    KVDB_clearTables();
}

void BM_GetSquad(benchmark::State &state)
{
    sheets(state, false);
}
BENCHMARK(BM_GetSquad)->Unit(benchmark::kMicrosecond);

void BM_GetStoredSquad(benchmark::State &state)
{
    sheets(state, true);
}
BENCHMARK(BM_GetStoredSquad)->Unit(benchmark::kMicrosecond);

void BM_BuildMatchSide(benchmark::State &state)
{
    fixture();
    KVDB_clearTables();
    std::vector<int32_t> ids = teamIds(0x7FFFFFFF);
    size_t at = 0;
    for (auto _ : state) {
        MSETUP_buildMatchSide(0, ids[at]);
        benchmark::DoNotOptimize(MSETUP_getSide(0)->squadCount);
        at = at + 1 == ids.size() ? 0 : at + 1;
    }
}
BENCHMARK(BM_BuildMatchSide)->Unit(benchmark::kMicrosecond);

// The four editable tables full: edited teams and squads of the first 200
// teams, edited players of the first 3000 players, 3000 transfers of players
// without a team on either side.
void fillTables()
{
    KVDB_clearTables();
    for (int32_t id : teamIds((int32_t)KVDB_table(KVDB_EDITEDTEAMS)->capacity)) {
        KvdbTeamRecord team;
        TeamSheet sheet = {};
        if (!KVDB_getTeam(&team, id) || !KVDB_storeTeam(&team, id) || !KVDB_getSquad(&sheet, id, 0) ||
            !KVDB_storeSquad(&sheet, id))
            std::abort();
    }
    const KvdbTable *players = KVDB_table(KVDB_PLAYERS);
    KvdbTable *transfers = KVDB_table(KVDB_TRANSFERS);
    for (int32_t i = 0; i < (int32_t)players->count && i < (int32_t)KVDB_table(KVDB_EDITEDPLAYERS)->capacity; i++) {
        KvdbPlayerRecord p;
        int32_t id = (int32_t)KVDB_key(players, i);
        if (!KVDB_getPlayer(&p, id) || !KVDB_storePlayer(&p, id))
            std::abort();
        if (i < (int32_t)transfers->capacity) {
            uint8_t *r = KVDB_record(transfers, KVDB_insertRecord(transfers, (uint32_t)id));
            KVDB_putField(r, KvdbTransferField::PLAYER, (uint32_t)id);
            KVDB_putField(r, KvdbTransferField::FROMTEAM, KVDB_NOTEAM);
            KVDB_putField(r, KvdbTransferField::TOTEAM, KVDB_NOTEAM);
        }
    }
}

void BM_ExchangeBlockBuiltAndApplied(benchmark::State &state)
{
    fixture();
    fillTables();
    int32_t packed = 0;
    for (auto _ : state) {
        uint8_t *block = XCHG_buildExchangeBlock(&packed, KVDB_MASK_ALL);
        if (!block || !XCHG_applyExchangeBlock(block, packed, KVDB_MASK_ALL))
            std::abort();
        MEM_free(block);
    }
    state.counters["unpacked"] = (double)KVDB_largestChanges(KVDB_GATHER_EXCHANGE);
    state.counters["packed"] = (double)packed;
    KVDB_clearTables();
}
BENCHMARK(BM_ExchangeBlockBuiltAndApplied)->Unit(benchmark::kMillisecond);

} // namespace
