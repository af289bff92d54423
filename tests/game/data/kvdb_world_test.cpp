// The built world, read through the game's loader: every league and team
// the game names by id is there and where it is looked for, the limits of
// the tables hold, and the same sources build the same bytes.
#include "game/data/db/kvdb_files.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_team.h"
#include "tests/game/data/kvdb_install_fixture.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/db_command.h"
#include "tools/zantdata/kvdb_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace {

std::string sourcesFolder()
{
    return sourcetree("assets/db").string();
}

// The built files, made once for the suite.
std::map<std::string, Bytes> &builtFiles()
{
    // Built on first use and kept for the life of the program, so SetUpTestSuite can fill it once
    // and each test can take its copies from it.
    static std::map<std::string, Bytes> files;
    return files;
}

// The build runs once for the suite and its output stays in memory. Each test then writes those
// bytes into its own install folder and loads them, so a test may reload or add files without
// changing what the next one starts from.
class KvdbWorld : public KvdbInstallTest {
protected:
    static void SetUpTestSuite()
    {
        TempFolder out;
        std::string error;
        // The packer takes its table from heap 0.
        MEM_resetheaps();
        // 8 << 20 is 8 MiB. The heap exists only for this build.
        ASSERT_GT(MEM_init(8 << 20), 0);
        bool written = DB_writefiles(sourcesFolder(), out.path(), false, &error);
        // Shut down before the result is asserted: a failed ASSERT returns at once and would leave
        // the heap up for the tests that follow.
        MEM_shutdown();
        ASSERT_TRUE(written) << error;
        // The output folder is local to this function, so the bytes are read into memory while it
        // is still in scope.
        for (const auto &entry : std::filesystem::directory_iterator(out.path()))
            builtFiles()[entry.path().filename().string()] = out.read(entry.path().filename().string());
    }

    void SetUp() override
    {
        KvdbInstallTest::SetUp();
        // An empty map means the build gave no files. The test stops here instead of failing later
        // on lookups in a database that was never loaded.
        ASSERT_FALSE(builtFiles().empty());
        for (const auto &[name, bytes] : builtFiles())
            folder.write(common(name), bytes);
        // The argument picks the language. Tests run with 0 unless they load again, as
        // LeagueNamesDifferByLanguage does with 2.
        KVDB_loadFiles(0);
        ASSERT_EQ(KVDB_isAttached(), 1);
    }

    // KVDB_listTeams fills one shared list table and returns its length. The ids are copied out
    // because the next listing, of whatever league, goes into that same table;
    // DivisionsAndCupEntrants needs three lists at once.
    std::vector<uint16_t> teamsOf(int32_t league)
    {
        int32_t n = KVDB_listTeams(league);
        std::vector<uint16_t> ids;
        for (int32_t i = 0; i < n; i++)
            ids.push_back(KVDB_listEntry(KVDB_table(KVDB_TEAMLIST), i));
        return ids;
    }

    // Checks a subset: each team given must be in the league, but the league may hold others
    // without failing.
    void expectIn(int32_t league, std::initializer_list<uint16_t> teams)
    {
        std::vector<uint16_t> held = teamsOf(league);
        for (uint16_t team : teams)
            EXPECT_NE(std::find(held.begin(), held.end(), team), held.end()) << "team " << team << " in league " << league;
    }

    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. The record
    // starts zeroed, so a missing id is reported and the caller carries on with empty fields.
    KvdbTeamRecord team(int32_t id)
    {
        KvdbTeamRecord t = {};
        EXPECT_EQ(KVDB_getTeam(&t, id), 1) << "team " << id;
        return t;
    }
};

// Every league id the game names.
TEST_F(KvdbWorld, EveryNamedLeagueExists)
{
    const int32_t named[] = {13, 16, 19, 25, 31, 39, 50, 53, 4, 10, 22, 28, 41, 56, 80, 83, 75, 79, 69, 64, 84, 15,
                             21, 33, 55, 18, 27, 58, 52, 6, 40, 43, 82, 30, 24, 12, 59, 7, 70, 65, 62, 66, 1369, 976,
                             44, 77, 78, 14, 20, 17, 32, 26, 51, 54, 5, 23, 57, 29, 81, 42, 11};
    // With a null record the call only answers whether the id exists.
    for (int32_t id : named)
        EXPECT_EQ(KVDB_getLeague(nullptr, id), 1) << "league " << id;
    int32_t leagues = KVDB_listLeagues(0);
    EXPECT_LE(leagues, 106);
    // The walk reads KVDB_LEAGUELIST while the team listing inside it fills KVDB_TEAMLIST, so
    // counting a league's teams does not disturb the list being walked.
    for (int32_t i = 0; i < leagues; i++) {
        KvdbLeague league;
        ASSERT_EQ(KVDB_getLeague(&league, KVDB_listEntry(KVDB_table(KVDB_LEAGUELIST), i)), 1);
        EXPECT_LE(league.count, 63);
        EXPECT_LE(KVDB_listTeams(league.id), 362) << "league " << league.id;
        EXPECT_NE(league.name[0], 0) << "league " << league.id << " has a name";
    }
}

// First divisions of the league schedule sizes; second divisions at id + 1
// of 4 to 8 clubs; the national cup's entrants at id + 2, holding the
// country's clubs, 16 or more.
TEST_F(KvdbWorld, DivisionsAndCupEntrants)
{
    // League id to its exact number of clubs. League 13 must have 20, with its second division at
    // 14 and its cup entrants at 15.
    const std::map<int32_t, int32_t> firstDivisions = {{13, 20}, {19, 18}, {16, 18}, {31, 18}, {25, 18},
                                                       {4, 18},  {50, 12}, {53, 20}, {22, 16}, {56, 14},
                                                       {41, 14}, {28, 12}, {10, 12}, {80, 10}};
    for (const auto &[first, size] : firstDivisions) {
        SCOPED_TRACE(first);
        std::vector<uint16_t> clubs = teamsOf(first), second = teamsOf(first + 1), entrants = teamsOf(first + 2);
        EXPECT_EQ((int32_t)clubs.size(), size);
        EXPECT_GE(second.size(), 4u);
        EXPECT_LE(second.size(), 8u);
        // Every first-division club must also be an entrant, so for league 13 the real minimum is
        // 20. The 16 matters for small divisions such as league 80, whose 10 clubs need others
        // beside them.
        EXPECT_GE(entrants.size(), 16u);
        for (uint16_t club : clubs)
            EXPECT_NE(std::find(entrants.begin(), entrants.end(), club), entrants.end());
        // The first club of each division stands for the whole division here.
        EXPECT_EQ(team(clubs[0]).countryId, team(second[0]).countryId);
    }
    EXPECT_GE(teamsOf(39).size(), 12u) << "its own entrant list";
    EXPECT_GE(teamsOf(83).size(), 10u);
}

TEST_F(KvdbWorld, EveryNamedTeamIsInItsLeague)
{
    // Members are looked up by id, in no particular order, so the sources may reorder a league or
    // add clubs to it without breaking this.
    expectIn(83, {982, 1474, 983, 1473, 981, 1476, 1475, 1478, 1477, 980});
    expectIn(39, {688, 689, 690, 691, 693, 687, 695, 692, 694, 696, 697, 698});
    expectIn(13, {8, 11, 1, 2, 9, 5, 1041});
    expectIn(19, {28, 33, 21, 32, 38, 29});
    expectIn(16, {66, 69, 73, 59, 219});
    expectIn(31, {47, 44, 46, 45, 43, 50, 52});
    expectIn(25, {246, 247, 637, 642, 245});
    expectIn(50, {86, 80, 77, 78});
    expectIn(53, {461, 241, 243, 242, 452, 244});
    expectIn(4, {229, 674, 231});
    expectIn(22, {279, 280, 278, 730});
    expectIn(56, {432, 321});
    expectIn(28, {720});
    expectIn(80, {209, 779, 254, 207});
    expectIn(41, {298, 821, 919});
    expectIn(10, {269, 1443});
    expectIn(78, {1342, 1318, 1387, 1335, 1337, 1343, 1362, 1363, 1339, 1370, 1338, 1411, 974});
    expectIn(77, {1467, 1468, 1469, 1470, 100, 1472});
    // These ids need only exist and be clubs; the league they play in is not checked.
    for (int32_t id : {875, 263, 285, 297, 834, 438, 311, 951, 409, 211, 267, 431, 266, 328, 923, 898, 327, 47, 77,
                       85, 621, 1524, 260, 620})
        EXPECT_EQ(team(id).isClub, 1) << "club " << id;
    // This id has to stay free: a team added under it would turn the bye into a real opponent.
    EXPECT_EQ(KVDB_getTeam(nullptr, 1998), 0) << "1998 is the bye";
    KvdbTeamRecord t = team(52);
    // KVDB_indexOfId gives -1 for an id that is not in the list, so this asks that player 13383 is
    // in the squad of team 52.
    EXPECT_NE(KVDB_indexOfId(13383, t.playerCount, t.playerIds), -1);
    t = team(45);
    EXPECT_NE(KVDB_indexOfId(1075, t.playerCount, t.playerIds), -1);
}

// The rated draw of league 75 takes teams rated above 1 (5 when unlisted).
TEST_F(KvdbWorld, TheRatedDrawFindsItsTeams)
{
    const std::map<uint16_t, int32_t> rated = {
        {1370, 9}, {1335, 9}, {1330, 9}, {1362, 9}, {1369, 9}, {1343, 9}, {1339, 8}, {1337, 8}, {1352, 8}, {1368, 8},
        {1356, 8}, {1386, 8}, {1328, 7}, {1318, 7}, {1331, 7}, {1373, 7}, {1363, 7}, {1375, 5}, {1387, 6}, {1359, 6},
        {1372, 6}, {1405, 6}, {1357, 6}, {1360, 6}, {1325, 5}, {1365, 5}, {1338, 5}, {1342, 5}, {1397, 5}, {1395, 5},
        {1322, 4}, {974, 4},  {1355, 4}, {1353, 4}, {1361, 4}, {1411, 4}, {976, 3},  {1340, 3}, {1334, 3}, {1382, 3},
        {979, 3},  {1364, 3}, {978, 1},  {1329, 2}, {1415, 3}, {1346, 2}, {1413, 2}, {1412, 2}, {975, 1},  {1332, 1},
        {1219, 1}, {1213, 1}, {1211, 1}, {1367, 1}, {1351, 1}, {1344, 1}, {1209, 1}, {1392, 1}};
    std::vector<uint16_t> pool = teamsOf(75);
    int32_t acceptable = 0;
    for (uint16_t id : pool) {
        auto found = rated.find(id);
        // A team missing from the table counts as 5 and so is acceptable; one listed at 1, such as
        // 978, is not.
        acceptable += (found == rated.end() ? 5 : found->second) > 1;
    }
    // The table has 58 teams, 11 of them rated 1. As the loop below wants all 58 in the pool, the
    // other 47 already clear 32, and this fails only if many of them are gone.
    EXPECT_GE(acceptable, 32);
    for (const auto &[id, rating] : rated)
        EXPECT_NE(std::find(pool.begin(), pool.end(), id), pool.end()) << "team " << id;
}

// Walks every team and its squad, gathering the player ids on the way, then checks each gathered
// player once. The set links the two halves: its size against the player table shows whether
// anyone was left without a squad.
TEST_F(KvdbWorld, SquadsHoldTogether)
{
    const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    EXPECT_LE(teams->count, 511u);
    EXPECT_LE(KVDB_table(KVDB_PLAYERS)->count, 7000u);
    // Takes the last key as the highest player id, which relies on the table being in key order.
    EXPECT_LT(KVDB_key(KVDB_table(KVDB_PLAYERS), (int32_t)KVDB_table(KVDB_PLAYERS)->count - 1), 16383u);
    // A set, because a player can be in both a club's squad and a national one and must count
    // once.
    std::set<uint16_t> inSquads;
    for (int32_t i = 0; i < (int32_t)teams->count; i++) {
        KvdbTeamRecord t = team((int32_t)KVDB_key(teams, i));
        SCOPED_TRACE(t.id);
        EXPECT_LT(t.id, 2048);
        int32_t keepers = 0;
        for (int32_t k = 0; k < t.playerCount; k++) {
            KvdbPlayerRecord p;
            ASSERT_EQ(KVDB_getPlayer(&p, t.playerIds[k]), 1);
            // Position 0 is the keeper. A player has separate club and national positions, so the
            // one read depends on the kind of team being walked.
            bool keeper = (t.isClub ? p.clubPosition : p.nationalPosition) == 0;
            keepers += keeper;
            // A keeper's range, placing and reactions stand 3 above his draw,
            // so even the weakest side's keeper has 3 of each.
            for (int32_t a = 9; keeper && a < 12; a++)
                EXPECT_GE(p.attributes[a], 3) << "keeper " << p.id << " byte " << a;
            // Only national squads are tied to a country; clubs may hold foreign players.
            if (!t.isClub) {
                EXPECT_EQ(p.countryId, t.countryId);
            }
            inSquads.insert(p.id);
        }
        if (t.isClub) {
            EXPECT_GE(t.playerCount, 17);
            EXPECT_LE(t.playerCount, 21);
            EXPECT_EQ(keepers, 2);
        } else {
            EXPECT_EQ(t.playerCount, 22);
            EXPECT_GE(keepers, 2);
        }
        // Within the ranges a stored edit keeps, shapes within their tables.
        EXPECT_LE(t.money, 131000u);
        EXPECT_LE(t.crest, 18);
        for (const uint8_t *kit : {t.kit1, t.kit2}) {
            EXPECT_LE(kit[KVDB_KIT_DESIGN], 42);
            EXPECT_LE(kit[KVDB_KIT_SECOND], 11);
            EXPECT_LE(kit[KVDB_KIT_STYLE], 3);
            for (int32_t c : {1, 2, 3, 5, 6, 7, 9, 10})
                EXPECT_LE(kit[c], 22);
        }
        EXPECT_LE(t.formationFamily, 3);
        EXPECT_LE(t.defaultStyle, 4);
        // Players in each line by shape number, 11, 14 and 6 shapes. Together they must make the
        // ten outfield players: defence shape 2 (4), midfield shape 4 (4) and attack shape 1 (2)
        // give 10.
        const int32_t defence[] = {3, 3, 4, 4, 4, 5, 5, 5, 5, 2, 1}, midfield[] = {2, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 1},
                      attack[] = {1, 2, 2, 3, 3, 3};
        // These three are ASSERTs because the values index the arrays in the sum below.
        ASSERT_LE(t.defaultDefenceShape, 10);
        ASSERT_LE(t.defaultMidfieldShape, 13);
        ASSERT_LE(t.defaultAttackShape, 5);
        EXPECT_EQ(defence[t.defaultDefenceShape] + midfield[t.defaultMidfieldShape] + attack[t.defaultAttackShape], 10);
    }
    EXPECT_EQ(inSquads.size(), KVDB_table(KVDB_PLAYERS)->count) << "every player has a squad";
    for (uint16_t id : inSquads) {
        KvdbPlayerRecord p;
        // The result is not checked, since each id in the set came from a record that was already
        // fetched above.
        KVDB_getPlayer(&p, id);
        EXPECT_LE(p.clubPosition, 18);
        EXPECT_LE(p.clubNumber, 99);
        EXPECT_LE(p.nationalNumber, 99);
        EXPECT_LE(p.pinfo5, 3);
        EXPECT_LE(p.pinfo6, 15);
        EXPECT_LE(p.pinfo7, 4);
        EXPECT_LE(p.pinfo8, 8);
        EXPECT_LE(p.pinfo9, 147);
        for (uint8_t a : p.attributes)
            EXPECT_LE(a, 6);
    }
}

// The tables keyed by team id that the same sources feed.
TEST_F(KvdbWorld, StrengthsAndKitClasses)
{
    // Builds the world straight from the sources, because the strengths and kit classes are taken
    // from the builder's own tables and not through the loader.
    KvdbSources sources;
    KvdbwWorld world;
    KvdbWorldTables tables;
    std::string error;
    ASSERT_TRUE(KVDBS_read(sourcesFolder(), &sources, &error)) << error;
    ASSERT_TRUE(KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, &error)) << error;
    // Strength to the number of teams that have it, 406 teams in all.
    const std::map<int32_t, int32_t> counts = {{20, 7},  {19, 10}, {18, 16}, {17, 22}, {16, 29}, {15, 35},
                                               {14, 39}, {13, 46}, {12, 45}, {11, 39}, {10, 33}, {9, 38},
                                               {8, 23},  {7, 13},  {6, 6},   {5, 3},   {4, 2}};
    std::map<int32_t, int32_t> held;
    for (const auto &[id, strength] : tables.strength)
        held[strength]++;
    for (const auto &[strength, count] : counts)
        EXPECT_EQ(held[strength], count) << "strength " << strength;
    // The four id lists are as long as the counts above for 20, 19, 5 and 4 (7, 10, 3 and 2), so
    // together they fix exactly which teams hold those strengths.
    for (uint16_t id : {11, 21, 46, 1330, 1335, 1362, 1370})
        EXPECT_EQ(tables.strength[id], 20) << id;
    for (uint16_t id : {1337, 1, 45, 241, 242, 243, 1041, 1352, 1369, 1386})
        EXPECT_EQ(tables.strength[id], 19) << id;
    for (uint16_t id : {85, 621, 1524})
        EXPECT_EQ(tables.strength[id], 5) << id;
    for (uint16_t id : {260, 620})
        EXPECT_EQ(tables.strength[id], 4) << id;
    // Row c lists the teams of kit class c + 1. Short rows are filled up with zeros, which the
    // loop skips.
    const uint16_t classes[5][15] = {{1310, 1072, 1420, 1316, 1074, 1081, 1315, 1071},
                                     {1075, 1419, 1078, 984, 988, 1462, 1314, 1421, 1080},
                                     {1077, 1418, 1429, 1083, 1309, 1084, 1423, 996, 1424, 1425, 1313, 1308, 1085, 1426, 1430},
                                     {1097, 1088, 1095, 1076, 1422},
                                     {1079, 1073, 1082, 1428, 1427}};
    for (int32_t c = 0; c < 5; c++) {
        for (uint16_t id : classes[c]) {
            if (id) {
                EXPECT_EQ(tables.kitClass[id], c + 1) << id;
            }
        }
    }
    // The rows hold 8, 9, 15, 5 and 5 ids, 42 together, so a team given a class without being
    // listed above fails here.
    EXPECT_EQ(tables.kitClass.size(), 42u);
}

TEST_F(KvdbWorld, LeagueNamesDifferByLanguage)
{
    std::u16string english, french;
    KvdbLeague league;
    ASSERT_EQ(KVDB_getLeague(&league, 13), 1);
    // Copied into a string because the same record is filled again after the reload.
    english = league.name;
    // Loads the other language over the running database. Only a difference in the name is asked
    // for, so the wording can change freely.
    KVDB_loadFiles(2);
    ASSERT_EQ(KVDB_getLeague(&league, 13), 1);
    french = league.name;
    EXPECT_NE(english, french);
}

TEST_F(KvdbWorld, TwoBuildsAreIdentical)
{
    std::string again = folder.file("again"), error;
    // This build runs inside the test, after a database has been loaded, while the first had a
    // fresh heap to itself. Equal bytes therefore also show that the output does not depend on
    // what ran before.
    ASSERT_TRUE(DB_writefiles(sourcesFolder(), again, false, &error)) << error;
    int32_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(again)) {
        std::string name = entry.path().filename().string();
        // A name the first build did not have gives empty bytes here, so an extra file with any
        // content fails.
        EXPECT_EQ(folder.read("again/" + name), builtFiles()[name]) << name;
        files++;
    }
    // The loop sees only files that exist, so the total of 20 is what catches one missing from the
    // second build.
    EXPECT_EQ(files, 1 + 13 + 5 + 1); // the images and the kit-type table
}

} // namespace
