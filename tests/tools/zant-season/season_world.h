// Worlds for the season tests: the database's own world built from
// assets/db once for the suite, or a small world of the writers, attached
// from memory with fresh tables and statistics for each case.
#pragma once

#include "game/data/db/kvdb_table.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_memory.h"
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

// Clubs with 18 players each (two goalkeepers), in leagues by id.
inline KvdbwWorld seasonSmallWorld(const std::map<uint16_t, std::vector<uint16_t>> &leagues)
{
    KvdbwWorld world;
    std::vector<uint16_t> done;
    for (const auto &[league, teams] : leagues) {
        world.leagues.push_back(kvdbLeague(league, 0, false, teams, u"League"));
        for (uint16_t team : teams) {
            if (std::find(done.begin(), done.end(), team) != done.end())
                continue;
            done.push_back(team);
            std::vector<uint16_t> squad;
            for (uint16_t k = 0; k < 18; ++k) {
                uint16_t id = (uint16_t)(team * 20 + k + 1);
                world.players.push_back(kvdbPlayer(id, u"Al", u"Brem", (uint8_t)(k < 2 ? 0 : 1 + k % 18)));
                squad.push_back(id);
            }
            world.teams.push_back(kvdbTeam(team, u"Club", squad));
        }
    }
    std::sort(world.players.begin(), world.players.end(),
              [](const KvdbwPlayer &a, const KvdbwPlayer &b) { return a.id < b.id; });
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
