// Leagues and team records: lists, the expanded team with its squad after
// transfers, shirt numbers, ratings and money, and stored edits.
#include "game/data/db/kvdb_team.h"

#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_text.h"
#include "game/data/db/kvdb_transfer.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads leagues and teams from a small image world and checks what the edit, transfer and
// statistics tables change in them. KVDB_getTeam builds the expanded record from the image, a
// stored edit and the transfers, so a test changes a table first and reads the team again
// afterwards. KVDB_storeTeam takes such a record back and clamps it. The list functions leave
// their result in shared id lists, which the next call of the same kind overwrites. Shirt numbers
// are worked out from plain arrays, without any world.
class KvdbTeams : public KvdbTest {
protected:
    // A transfer record: the player left image team position `from` for `to`.
    void transfer(uint32_t player, uint32_t from, uint32_t to)
    {
        // The record goes straight into the table, past the rules that could refuse a transfer.
        // Both teams are given as image positions, so team 1 is 0 and team 2 is 1.
        KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
        int32_t at = KVDB_findOrAdd(table, player, from);
        ASSERT_GE(at, 0);
        KVDB_putField(KVDB_record(table, at), KvdbTransferField::PLAYER, player);
        KVDB_putField(KVDB_record(table, at), KvdbTransferField::FROMTEAM, from);
        KVDB_putField(KVDB_record(table, at), KvdbTransferField::TOTEAM, to);
    }

    std::vector<uint16_t> listed(int32_t n, int32_t count)
    {
        // Reads the first count entries without looking at the list's own count, so the caller has
        // to check that first.
        std::vector<uint16_t> ids;
        for (int32_t i = 0; i < count; i++)
            ids.push_back(KVDB_listEntry(KVDB_table(n), i));
        return ids;
    }
};

TEST_F(KvdbTeams, LeagueListsWalkTheGroupsDepthFirst)
{
    KvdbwWorld world = kvdbSmallWorld();
    world.leagues.push_back(kvdbLeague(13, 12, true, {14}, u"Deep"));
    world.leagues.push_back(kvdbLeague(14, 13, false, {2}, u"Deeper"));
    world.leagues[2].group = true; // 12 now groups 13
    world.leagues[2].ids = {13};
    world.leagues[0].listed = true;
    attach(world);
    EXPECT_EQ(KVDB_listLeagues(0), 5);
    EXPECT_EQ(listed(KVDB_LEAGUELIST, 5), (std::vector<uint16_t>{10, 11, 12, 13, 14}));
    // The league asked for is not in its own list, which starts with its first child.
    ASSERT_EQ(KVDB_listLeagues(10), 4);
    EXPECT_EQ(listed(KVDB_LEAGUELIST, 4), (std::vector<uint16_t>{11, 12, 13, 14}));
    EXPECT_EQ(KVDB_listLeagues(99), 0);
    EXPECT_EQ(KVDB_listFlaggedLeagues(), 1);
    ASSERT_EQ(KVDB_listTeams(10), 3);
    // League 11 gives 1 and 2, and league 14, three levels further down, gives 2 again. A team
    // reached twice is listed twice.
    EXPECT_EQ(listed(KVDB_TEAMLIST, 3), (std::vector<uint16_t>{1, 2, 2}));
    EXPECT_EQ(KVDB_listTeams(98), 0);
    EXPECT_EQ(KVDB_getLeagueParent(14), 13);
    EXPECT_EQ(KVDB_hasParentLeague(10), 0);
    EXPECT_EQ(KVDB_isLeagueGroup(13), 1);
    EXPECT_EQ(KVDB_getLeagueParent(77), 0) << "an unknown league reads as zeros";
}

// Groups that list each other, or one group over and over, end the walk
// instead of running forever.
TEST_F(KvdbTeams, GroupsThatNeverEndStop)
{
    KvdbwWorld world = kvdbSmallWorld();
    world.leagues[1].group = true;
    // Each pass through 11 multiplies the paths by 63, so three passes already make 250047. A
    // limit on depth alone would not end the walk in useful time.
    world.leagues[1].ids = std::vector<uint16_t>(63, 10); // 10 -> 11 -> 10 ... 63 times at each level
    attach(world);
    startprintcapture(PRINT_ALERT);
    // The walk that is cut short still returns the leagues it had collected.
    EXPECT_GT(KVDB_listLeagues(10), 0);
    EXPECT_LE(KVDB_listTeams(10), 362);
    EXPECT_TRUE(printedline("never end"));
    PRINT_shutdown();
}

TEST_F(KvdbTeams, ExistenceAloneWritesNothing)
{
    attach(kvdbSmallWorld());
    EXPECT_EQ(KVDB_getTeam(nullptr, 2), 1);
    EXPECT_EQ(KVDB_getTeam(nullptr, 4), 0);
    KvdbTeamRecord record;
    // A marker the lookup would overwrite if it wrote anything before finding that team 4 does not
    // exist.
    record.id = 0xBEEF;
    EXPECT_EQ(KVDB_getTeam(&record, 4), 0);
    EXPECT_EQ(record.id, 0xBEEF);
}

TEST_F(KvdbTeams, TransfersOutAndInShapeTheSquad)
{
    attach(kvdbSmallWorld());
    transfer(103, 0, 1);     // two leave team 1 (position 0) for team 2
    transfer(104, 0, 1);
    transfer(205, 1, 0);     // one joins team 1 from team 2
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, 1), 1);
    ASSERT_EQ(team.playerCount, 17);
    // Players 103 and 104 leave no gap: 105 moves up to index 2, right behind 102.
    EXPECT_EQ(team.playerIds[1], 102);
    EXPECT_EQ(team.playerIds[2], 105);
    EXPECT_EQ(team.playerIds[16], 205) << "the new player comes last";
    ASSERT_EQ(KVDB_getTeam(&team, 2), 1);
    EXPECT_EQ(team.playerCount, 18);
    EXPECT_EQ(team.playerIds[16], 103);
    EXPECT_EQ(team.playerIds[17], 104);
    // Money: wealth is the money and the image squad's value; the budget
    // what is left after the present squad.
    uint32_t image = 0, present = 0;
    // A player is worth 100 plus his id, so the image squad is worth 301 + ... + 317 = 5253.
    for (uint16_t id = 201; id <= 217; id++)
        image += 100u + id;
    // This makes 5253 - 305 + 203 + 204 = 5355. The budget is then 2000 + 5253 - 5355 = 1898,
    // which is the money less the 102 that the transfers cost on balance.
    present = image - (100 + 205) + (100 + 103) + (100 + 104);
    EXPECT_EQ(team.money, 2000u);
    EXPECT_EQ(team.wealth, 2000u + image);
    EXPECT_EQ(team.squadValue, present);
    EXPECT_EQ(team.budget, 2000u + image - present);
    EXPECT_EQ(KVDB_listPlayers(1), 17);
}

// The three arrays run in parallel, one entry for each player. A case with empty arrays stands for
// the long keeper case, which the loop fills in.
struct ShirtCase {
    const char *what;
    std::vector<uint8_t> preferred, positions, numbers;
};

TEST(KvdbShirtNumbers, PreferredNumbersThenTheClassLists)
{
    std::vector<uint8_t> keeperList = {1, 12, 13, 16, 18, 20, 21, 22, 30, 33, 28, 29, 31, 32};
    // Fourteen keepers prefer the whole list between them, and a fifteenth has no preference. He
    // gets 23, which is not in the list.
    std::vector<uint8_t> usedUp(keeperList), keepers(keeperList.size() + 1, 0), expected(keeperList);
    expected.push_back(23);
    const ShirtCase cases[] = {
        {"preferred numbers", {7, 9, 0}, {10, 15, 3}, {7, 9, 2}},
        {"a number taken", {7, 7}, {10, 10}, {7, 6}},
        {"255 and above 99 mean none", {255, 100, 127}, {0, 0, 15}, {1, 12, 9}},
        {"a keeper's list used up", {}, {}, {}},
        {"an attacker after 9 and 11", {9, 11, 0}, {16, 16, 16}, {9, 11, 7}},
    };
    // In the second case both players want 7: the first keeps it, and the other falls back to 6
    // from the list for his position. A preference of 0 also means none.
    for (const ShirtCase &c : cases) {
        std::vector<uint8_t> preferred = c.preferred, positions = c.positions, want = c.numbers;
        if (preferred.empty()) { // every keeper number preferred, then one more keeper
            preferred = usedUp;
            preferred.push_back(0);
            positions = keepers;
            want = expected;
        }
        // Filled with 0xEE so that a player left without a number is noticed.
        std::vector<uint8_t> numbers(preferred.size(), 0xEE);
        KVDB_shirtNumbers(preferred.data(), positions.data(), (int32_t)preferred.size(), numbers.data());
        EXPECT_EQ(numbers, want) << c.what;
    }
}

TEST_F(KvdbTeams, LineRatingsAndAnEmptySquad)
{
    KvdbwWorld world = kvdbSmallWorld();
    world.teams.push_back(kvdbTeam(4, u"Empty", {}));
    world.leagues[1].ids.push_back(4);
    world.teams[2].squad = {101, 102, 103};
    attach(world);
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, 4), 1);
    // With no players there is nothing to divide by, so each rating must come out as 0.
    EXPECT_EQ(team.playerCount, 0);
    for (uint8_t rating : team.lineRatings)
        EXPECT_EQ(rating, 0);
    EXPECT_EQ(team.overallRating, 0);
    ASSERT_EQ(KVDB_getTeam(&team, 3), 1);
    uint32_t sums[4] = {};
    for (uint16_t id : {101, 102, 103}) {
        // The sample players' attribute n, counted from 1. For player 101, attribute 1 is 101 % 7
        // = 3 and attribute 5 is 105 % 7 = 0.
        auto a = [&](int32_t n) { return (uint32_t)((id + n - 1) % 7); };
        // The weights of each line add up to 4. The three players give the sums 47, 60, 40 and 27.
        sums[0] += 2 * a(1) + a(3) + a(8);
        sums[1] += 4 * a(2);
        sums[2] += 2 * a(7) + 2 * a(3);
        sums[3] += 2 * a(5) + a(6) + a(9);
    }
    uint32_t total = 0;
    for (int32_t line = 0; line < 4; line++) {
        // Adding 1 before dividing by the three players rounds to the nearest: 48 / 3 = 16, 61 / 3
        // = 20, 41 / 3 = 13 and 28 / 3 = 9.
        EXPECT_EQ(team.lineRatings[line], (sums[line] + 1) / 3) << "line " << line + 1;
        total += team.lineRatings[line];
    }
    // The four lines add up to 58, and (58 + 2) / 4 = 15, rounded in the same way.
    EXPECT_EQ(team.overallRating, (total + 2) / 4);
}

TEST_F(KvdbTeams, StoredEditsAreClampedAndReadBack)
{
    attach(kvdbSmallWorld());
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, 1), 1);
    // Each value set here is above its limit, so what is read back shows the limit itself: 131000
    // for money, 18 for the crest, 42 for the design.
    team.money = 200000;
    team.crest = 40;
    team.kit1[KVDB_KIT_DESIGN] = 60;
    team.kit1[KVDB_KIT_SECOND] = 15;
    team.kit1[KVDB_KIT_STYLE] = 7;
    team.kit2[3] = 31;
    ASSERT_EQ(KVDB_storeTeam(&team, 1), 1);
    EXPECT_EQ(team.money, 131000u) << "clamped in the caller's record";
    KvdbTeamRecord back;
    ASSERT_EQ(KVDB_getTeam(&back, 1), 1);
    EXPECT_EQ(back.money, 131000u);
    EXPECT_EQ(back.crest, 18);
    EXPECT_EQ(back.kit1[KVDB_KIT_DESIGN], 42);
    EXPECT_EQ(back.kit1[KVDB_KIT_SECOND], 11);
    EXPECT_EQ(back.kit1[KVDB_KIT_STYLE], 3);
    EXPECT_EQ(back.kit2[3], 22);
    EXPECT_EQ(back.imageId, 1) << "the same name keeps the image names";
    EXPECT_EQ(std::u16string(back.altName), u"Corbenne Town");
    EXPECT_EQ(KVDB_storeTeam(&team, 9), 0) << "not in the image";
}

TEST_F(KvdbTeams, ARenamedTeamTakesTheNameEverywhere)
{
    attach(kvdbSmallWorld());
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, 2), 1);
    KVDB_copyText(team.name, u"Vellbry Wanderers FC", 32);
    ASSERT_EQ(KVDB_storeTeam(&team, 2), 1);
    ASSERT_EQ(KVDB_getTeam(&team, 2), 1);
    // An image id of 0 marks a name of the team's own. The other names are then cut from it: 5
    // characters for the abbreviation and 14 for the short name.
    EXPECT_EQ(team.imageId, 0);
    EXPECT_EQ(std::u16string(team.altName), u"Vellbry Wanderers FC");
    EXPECT_EQ(std::u16string(team.abbreviation), u"Vellb");
    EXPECT_EQ(std::u16string(team.shortName), u"Vellbry Wander");
    EXPECT_EQ(KVDB_listEditedTeams(), 1);
    // A record named as an image team gets that team's id back.
    KVDB_copyText(team.name, u"corbenne", 32);
    // This match ignores case, while the search by name below does not. That search still finds
    // Drask at position 1, although team 2 is stored under its new name.
    EXPECT_EQ(KVDB_matchImageTeam(&team), 1);
    EXPECT_EQ(team.imageId, 1);
    EXPECT_EQ(KVDB_findTeamByName(u"Drask"), 1);
    EXPECT_EQ(KVDB_findTeamByName(u"drask"), -1);
}

TEST_F(KvdbTeams, FullEditedTableStoresNothing)
{
    // The tables have to be released first, since init does nothing while they exist. The 1 leaves
    // room for a single edited team.
    kvdbReleaseAll();
    ASSERT_GT(KVDB_init(0, 1, 0, 0, 0, 0, 0, 7000), 0);
    attach(kvdbSmallWorld());
    KvdbTeamRecord team;
    ASSERT_EQ(KVDB_getTeam(&team, 1), 1);
    ASSERT_EQ(KVDB_storeTeam(&team, 1), 1);
    ASSERT_EQ(KVDB_getTeam(&team, 2), 1);
    team.money = 5;
    EXPECT_EQ(KVDB_storeTeam(&team, 2), 0);
    // The refused edit left no trace: the money is still the image's 2000 and not 5.
    ASSERT_EQ(KVDB_getTeam(&team, 2), 1);
    EXPECT_EQ(team.money, 2000u);
}

TEST_F(KvdbTeams, SquadSortsUseTheStatistics)
{
    attach(kvdbSmallWorld());
    // Players 110 and 103 give team 1 three goals, and 201 gives team 2 five; team 1 is expected
    // first.
    KvdbStatsRecord goals = {};
    goals.goals = 5;
    ASSERT_EQ(KVDB_storeStats(&goals, 201, -1, 0), 1);
    goals.goals = 2;
    ASSERT_EQ(KVDB_storeStats(&goals, 110, -1, 0), 1);
    goals.goals = 1;
    ASSERT_EQ(KVDB_storeStats(&goals, 103, -1, 0), 1);
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    list->count = 0;
    for (uint16_t id : {1, 2, 3})
        KVDB_appendId(list, id);
    // Reading the squads goes through the shared player list, so a caller loses whatever it kept
    // there.
    KVDB_sortList(list, KVDB_SORT_SQUADGOALS);
    EXPECT_EQ(listed(KVDB_TEAMLIST, 3), (std::vector<uint16_t>{1, 2, 3}));
    // The player list holds a squad of one of the teams visited.
    int32_t n = (int32_t)KVDB_table(KVDB_PLAYERLIST)->count;
    EXPECT_TRUE(n == 18 || n == 17 || n == 4) << n;
    KVDB_sortList(list, KVDB_SORT_VALUE);
    EXPECT_EQ(listed(KVDB_TEAMLIST, 3), (std::vector<uint16_t>{1, 2, 3}));
    KVDB_sortList(list, KVDB_SORT_NAME);
    EXPECT_EQ(listed(KVDB_TEAMLIST, 3), (std::vector<uint16_t>{3, 1, 2})) << "Arvenland, Corbenne, Drask";
}

} // namespace
