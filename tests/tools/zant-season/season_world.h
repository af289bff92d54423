// Worlds for the season tests: the database's own world built from
// assets/db once for the suite, or a small world of the writers, attached
// from memory with fresh tables and statistics for each case.
#pragma once

#include "game/data/db/kvdb_table.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_memory.h"
#include "tests/game/data/tourn_world.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"

#include <gtest/gtest.h>

#include <map>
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
