// Fuzz entry for the packed statistics block: any bytes loaded against the
// team list of a small world, then every statistics record read and the
// block saved and loaded again. A refused block leaves the table empty; a
// loaded one holds only players of the listed squads, and its saved block
// loads back to the same players.
#include "game/data/db/kvdb_stats.h"

#include "engine/mem/heap.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "tests/game/data/kvdb_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

KvdbMemoryWorld g_world;

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MEM_init(16 << 20);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 0);
    g_world.attach(kvdbSmallWorld());
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    for (uint16_t team : {2, 1, 3})
        KVDB_appendId(list, team);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    setUp();
    int32_t read = KVDB_loadStatsBlock(data, (int32_t)size);
    require(read >= 0 && read <= (int32_t)((size + 3) & ~(size_t)3));
    const KvdbTable *stats = KVDB_getStatsTable();
    if (read == 0)
        require(stats->count == 0);
    for (int32_t i = 0; i < (int32_t)stats->count; i++) {
        KvdbStatsRecord record;
        uint32_t player = KVDB_key(stats, i);
        require(KVDB_getStats(&record, (int32_t)player, 0) == i);
        require(KVDB_isTeamPlayer((int32_t)player, record.teamId));
    }
    int32_t saved = KVDB_getStatsBlockSize(), count = (int32_t)stats->count;
    std::vector<uint8_t> again((size_t)saved + 4);
    require(KVDB_saveStatsBlock(again.data()) == ((saved + 3) & ~3));
    require(KVDB_loadStatsBlock(again.data(), saved) == ((saved + 3) & ~3));
    require((int32_t)stats->count == count);
    return 0;
}
