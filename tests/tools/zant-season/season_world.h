// Worlds for the season tests: the database's own world built from
// assets/db once for the suite, or a small world of the writers, attached
// from memory with fresh tables and statistics for each case.
#pragma once

#include "game/data/db/kvdb_table.h"
#include "game/data/tourn/tourn_init.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_memory.h"
#include "tests/game/data/tourn_world.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zant-season/seasonrun.h"
#include "tools/zantdata/kvdb_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

inline const KvdbwWorld &seasonBuiltWorld()
{
    static KvdbwWorld world;
    static bool built = false;
    if (!built) {
        KvdbSources sources;
        KvdbWorldTables tables;
        std::string error;
        built = KVDBS_read(ZANT_ASSETS_DIR "/db", &sources, &error) &&
                KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, &error);
        EXPECT_TRUE(built) << error;
    }
    return world;
}

// The runner's set-up of the cup type, started in the cup (zeroed first).
inline void seasonStartCup(TournamentRecord *cup, int32_t cupType)
{
    SeasonOptions options;
    options.cupType = cupType;
    CupSetup setup;
    std::string error;
    ASSERT_TRUE(SEASON_makeSetup(options, &setup, &error)) << error;
    std::memset(static_cast<void *>(cup), 0, sizeof *cup);
    ASSERT_GE(TOURN_initCup(cup, &setup), 0);
}

class SeasonTest : public HeapZeroTest {
protected:
    KvdbMemoryWorld memory;

    void SetUp() override
    {
        HeapZeroTest::SetUp();
        kvdbReleaseAll();
        ASSERT_GT(KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000), 0);
        ASSERT_GT(KVDB_initStats(0, 1000), 0);
    }

    void TearDown() override
    {
        kvdbReleaseAll();
        HeapZeroTest::TearDown();
    }

    void attach(const KvdbwWorld &world) { ASSERT_TRUE(memory.attach(world)); }
};
