// Fuzz entry for saved cups (tests/fuzz/tournsave_input.h): an edited block
// through the check and the restore. A block the check accepts restores (1)
// and leaves every list within its room; one it refuses is -2 and the module's
// block is left as it was.
#include "tests/fuzz/tournsave_input.h"

#include "engine/mem/heap.h"
#include "game/data/tourn/tourn_saveblock.h"

#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

KvdbMemoryWorld g_world;
std::vector<uint8_t> g_base;

void setUp()
{
    if (!g_base.empty())
        return;
    MEM_init(16 << 20);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 1000);
    auto cup = std::make_unique<TournamentRecord>();
    g_base = tournSaveBase(&g_world, cup.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    static std::unique_ptr<TournamentRecord> cup(new TournamentRecord);
    static std::vector<uint8_t> own(KVTM_SAVE);
    std::vector<uint8_t> block = g_base;
    tournSaveEdit(block, data, size);
    int32_t checked = TOURN_checkSaveBlock(block.data(), KVTM_SAVE);
    require(checked == 1 || checked == -2);
    std::memcpy(own.data(), TOURN_getSaveBlock(), KVTM_SAVE);
    int32_t loaded = TOURN_loadCup(cup.get(), block.data(), nullptr, 0, 1, 0);
    require(loaded == 1 || loaded == -2);
    if (checked < 0) {
        require(loaded == -2);
        require(std::memcmp(own.data(), TOURN_getSaveBlock(), KVTM_SAVE) == 0);
        return 0;
    }
    require(cup->compCount <= TOURN_COMPS && cup->cupTeamCount <= 100);
    for (const CompetitionRecord &c : cup->competitions)
        for (int32_t g = 0; g < c.stage.groupCount && g < TOURN_GROUPS; ++g)
            require(c.stage.groups[g].fixturesPlayed <= c.stage.groups[g].fixtureCount);
    return 0;
}
