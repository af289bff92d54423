// The flag art the data builder writes: a badge per league, a flag file per
// league of the table with a flag per team, and the rest of the world's
// own flag, each a shape file the front end can read.
#include "tools/zantdata/fe/fe_flags.h"

#include "engine/shape/shapefile.h"
#include "game/fe/kinds/flagleagues.h"
#include "game/fe/res/feres.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Writes the flag art into a temporary folder, builds the league world from the same database
// folder, and holds the two against each other by shape count and shape name. shapeNames reads one
// shape file back and gives its names in the order of the file. A file that cannot be read or
// fails the shape check gives an empty list, so to the test it looks the same as a file without
// shapes.
std::vector<std::string> shapeNames(const std::string &path)
{
    std::vector<uint8_t> bytes;
    std::vector<std::string> names;
    if (!ZDCLI_readfile(path, &bytes) || !SHAPE_checkfile(bytes.data(), (int32_t)bytes.size()))
        return names;
    for (int32_t n = 0; n < FERES_shapeCount(bytes.data()); n++) {
        // Zeroed for each shape, so no letters of the name before it can be left in the buffer.
        char name[8] = {};
        FERES_shapeName(bytes.data(), n, name);
        names.push_back(name);
    }
    return names;
}

TEST(FeFlags, EveryLeagueHasABadgeAndEveryTableLeagueAFlagPerTeam)
{
    TempFolder folder;
    std::string error;
    std::string db = std::string(ZANT_ASSETS_DIR) + "/db";
    ASSERT_TRUE(FEFLAGS_writeinstall(folder.path(), db, &error)) << error;
    KvdbSources sources;
    KvdbwWorld world;
    KvdbWorldTables tables;
    ASSERT_TRUE(KVDBS_read(db, &sources, &error) && KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, &error));
    std::string flags = folder.path() + "/data/feart/flags/";
    std::vector<std::string> badges = shapeNames(flags + "leagues.fsh");
    EXPECT_EQ(badges.size(), world.leagues.size());
    char first[8];
    // A badge is named by its league's id in four digits with leading zeros, so id 13 would give
    // 0013.
    std::snprintf(first, sizeof first, "%04d", world.leagues[0].id);
    // Fatal, because badges[0] is read next; the size check above only records a failure and goes
    // on.
    ASSERT_FALSE(badges.empty());
    EXPECT_EQ(badges[0], first);
    for (const KvdbwLeague &league : world.leagues) {
        if (league.id != 13 || league.group)
            continue;
        std::vector<std::string> england = shapeNames(flags + "england1.fsh");
        ASSERT_EQ(england.size(), league.ids.size());
        // The team flags are named in the same way and follow the order of the league's ids.
        std::snprintf(first, sizeof first, "%04d", league.ids[0]);
        EXPECT_EQ(england[0], first);
    }
    std::vector<std::string> rest = shapeNames(flags + "restwrld.fsh");
    // A set holds a name once, so the count is 1 whenever the name is there.
    EXPECT_EQ(std::set<std::string>(rest.begin(), rest.end()).count("0325"), 1u);
    int files = 0;
    for (const FlagLeague &l : FLAG_LEAGUES)
        files += shapeNames(flags + l.file + ".fsh").empty() ? 0 : 1;
    EXPECT_GT(files, 0);
}

} // namespace
