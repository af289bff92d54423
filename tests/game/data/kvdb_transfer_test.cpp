// Transfers: the rules that allow or refuse a move and their codes, the
// record a move leaves, the counts over the table, and money in the
// currency of the text language.
#include "game/data/db/kvdb_transfer.h"

#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "tests/game/data/kvdb_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a world of four clubs, a national team and two players without a team, then moves players
// about and checks the answers. The squad sizes sit at the limits of the rules, so one move more
// or less changes the code returned. KVDB_checkTransfer only judges a move, while
// KVDB_transferPlayer also carries it out, and squads, budgets and statistics read afterwards
// reflect it. The calls take team ids, but the transfer records hold image positions, which are
// one lower here. Money conversion is tested without a world.
std::vector<uint16_t> ids(uint16_t first, uint16_t count)
{
    std::vector<uint16_t> list;
    for (uint16_t i = 0; i < count; i++)
        list.push_back((uint16_t)(first + i));
    return list;
}

// Clubs A (1, 20 players), B (2, 17), C (3, 31), D (4, 16); national team N
// (5, A's first 17 players); players 1401 (country 5) and 1402 (country 6)
// of no team. A player's value is 100 + his id.
KvdbwWorld transferWorld()
{
    KvdbwWorld world;
    // The two arrays run in parallel. Entry t describes the club with id t + 1, which stands at
    // image position t.
    const uint16_t firsts[4] = {1001, 1101, 1201, 1301}, counts[4] = {20, 17, 31, 16};
    std::vector<uint16_t> clubs;
    for (int32_t t = 0; t < 4; t++) {
        for (uint16_t id : ids(firsts[t], counts[t]))
            world.players.push_back(kvdbPlayer(id, u"Per", u"Ostal"));
        world.teams.push_back(kvdbTeam((uint16_t)(t + 1), u"Club", ids(firsts[t], counts[t])));
        clubs.push_back((uint16_t)(t + 1));
    }
    // Players 1001 to 1017 belong to club 1 and to this team at once, so a move must name the team
    // they leave. Player 1018 is the first of club 1 who is not in it.
    world.teams.push_back(kvdbTeam(5, u"Nation", ids(1001, 17), false));
    world.players.push_back(kvdbPlayer(1401, u"Ian", u"Free"));
    world.players.push_back(kvdbPlayer(1402, u"Ola", u"Abroad"));
    world.players.back().country = 6;
    world.leagues = {kvdbLeague(20, 0, false, clubs, u"League"), kvdbLeague(21, 0, false, {5}, u"Nations")};
    return world;
}

class KvdbTransfers : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        attach(transferWorld());
        // The world must be attached first, because setting the money reads the team and stores it
        // back. At 100000 no club is short of money unless a test lowers it.
        for (int32_t club = 1; club <= 4; club++)
            setMoney(club, 100000);
    }

    void setMoney(int32_t team, uint32_t money)
    {
        // The whole record is read and stored again, so the other fields keep their values. The
        // budget is not set here: it follows from the money and the squad's changes.
        KvdbTeamRecord t;
        ASSERT_EQ(KVDB_getTeam(&t, team), 1);
        t.money = money;
        ASSERT_EQ(KVDB_storeTeam(&t, team), 1);
    }

    int32_t squadSize(int32_t team)
    {
        // Read afresh at each call, so the count includes the transfers made so far.
        KvdbTeamRecord t;
        KVDB_getTeam(&t, team);
        return t.playerCount;
    }
};

TEST_F(KvdbTransfers, TheRulesAndTheirCodes)
{
    struct Case {
        const char *what;
        int32_t player, from, to, code;
    };
    // Checking moves nobody, so the cases do not affect each other. A seller may go down to 16
    // players but not to 15, and a buyer may go up to 32.
    const Case cases[] = {
        {"selling from a team of 17", 1101, 2, 1, KVDB_TRANSFER_ALLOWED},
        {"selling from a team of 16", 1301, 4, 1, KVDB_TRANSFER_SELLERSHORT},
        {"buying into a team of 31", 1001, 1, 3, KVDB_TRANSFER_ALLOWED},
        {"a player not in the seller's squad", 1101, 1, 2, KVDB_TRANSFER_REFUSED},
        {"a player the buyer has", 1201, 1, 3, KVDB_TRANSFER_REFUSED},
        {"the same team on both sides", 1001, 1, 1, KVDB_TRANSFER_REFUSED},
        {"a club selling to no team", 1001, 1, 0, KVDB_TRANSFER_REFUSED},
        {"a club buying a player of no team", 1401, 0, 1, KVDB_TRANSFER_REFUSED},
        {"a club buying from a national team", 1001, 5, 2, KVDB_TRANSFER_REFUSED},
        {"a national team releasing to no team", 1001, 5, 0, KVDB_TRANSFER_ALLOWED},
        {"a national team calling up a player of its country", 1401, 0, 5, KVDB_TRANSFER_ALLOWED},
        {"a national team calling up a foreigner", 1402, 0, 5, KVDB_TRANSFER_REFUSED},
        {"a national team taking a club's player", 1018, 1, 5, KVDB_TRANSFER_REFUSED},
        {"an unknown team", 1001, 1, 77, KVDB_TRANSFER_REFUSED},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KVDB_checkTransfer(c.player, c.from, c.to), c.code) << c.what;

    // 31 + 1 is full.
    ASSERT_EQ(KVDB_transferPlayer(1001, 1, 3), 1);
    EXPECT_EQ(squadSize(3), 32);
    EXPECT_EQ(KVDB_checkTransfer(1002, 1, 3), KVDB_TRANSFER_BUYERFULL);
    // The move itself applies the same rules. Club 1 stays at 19, its 20 less player 1001, so the
    // refusal took nobody away.
    EXPECT_EQ(KVDB_transferPlayer(1002, 1, 3), 0);
    EXPECT_EQ(squadSize(1), 19);
}

// A club may spend its whole budget and not one unit more; once its money
// is set below what it has spent, its budget is below 0 and it buys nobody.
TEST_F(KvdbTransfers, TheBuyingClubsBudget)
{
    // Before any transfer the budget equals the money, because the present squad is the image
    // squad. 1101 is 100 plus the id, and one unit less is refused.
    setMoney(2, 1101); // player 1001's value
    EXPECT_EQ(KVDB_checkTransfer(1001, 1, 2), KVDB_TRANSFER_ALLOWED);
    setMoney(2, 1100);
    EXPECT_EQ(KVDB_checkTransfer(1001, 1, 2), KVDB_TRANSFER_NOMONEY);
    setMoney(2, 2000);
    ASSERT_EQ(KVDB_transferPlayer(1001, 1, 2), 1);
    // The budget becomes 0 plus the image squad's value, less that value and 1101 for the new
    // player.
    setMoney(2, 0);
    KvdbTeamRecord b;
    KVDB_getTeam(&b, 2);
    // Read as unsigned, the same bits would be 4294966195 and would pay for anybody, so the
    // comparison with a price has to be signed.
    EXPECT_EQ((int32_t)b.budget, -1101);
    EXPECT_EQ(KVDB_checkTransfer(1002, 1, 2), KVDB_TRANSFER_NOMONEY);
}

// A -> B -> C leaves one record A -> C (and the statistics follow him);
// back at A the record is gone.
TEST_F(KvdbTransfers, AMovingPlayerKeepsOneRecordFromHisFirstTeam)
{
    // The player needs statistics before he moves, since their team id is what shows that they
    // follow him.
    KvdbStatsRecord stats = {};
    stats.playerId = 1005;
    stats.teamId = 1;
    stats.goals = 3;
    ASSERT_EQ(KVDB_storeStats(&stats, 1005, -1, 0), 1);
    const KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
    EXPECT_EQ(KVDB_transferKind(1005, 1, 2), KVDB_TRANSFERKIND_FIRST);
    ASSERT_EQ(KVDB_transferPlayer(1005, 1, 2), 1);
    // The kind depends on the record he already has: leaving 2 for 3 changes its target, and going
    // back to 1 removes it.
    EXPECT_EQ(KVDB_transferKind(1005, 2, 3), KVDB_TRANSFERKIND_UPDATE);
    EXPECT_EQ(KVDB_transferKind(1005, 2, 1), KVDB_TRANSFERKIND_RETURN);
    ASSERT_EQ(KVDB_transferPlayer(1005, 2, 3), 1);
    ASSERT_EQ(table->count, 1u);
    EXPECT_EQ(KVDB_transferPlayerId(0), 1005u);
    // The record skips the stop at club 2: it runs from position 0 to position 2, that is from
    // club 1 to club 3.
    EXPECT_EQ(KVDB_transferFrom(0), 0u); // club 1's image position
    EXPECT_EQ(KVDB_transferTo(0), 2u);
    EXPECT_EQ(KVDB_findLeaveRecord(1005, 1), 0);
    EXPECT_EQ(KVDB_findJoinRecord(1005, 3), 0);
    // Club 2 no longer counts as joined, because the second move overwrote the target instead of
    // adding a record.
    EXPECT_EQ(KVDB_findJoinRecord(1005, 2), -1);
    KVDB_getStats(&stats, 1005, 0);
    EXPECT_EQ(stats.teamId, 3);
    EXPECT_FALSE(KVDB_isTeamPlayer(1005, 1));
    EXPECT_TRUE(KVDB_isTeamPlayer(1005, 3));
    ASSERT_EQ(KVDB_transferPlayer(1005, 3, 1), 1);
    EXPECT_EQ(table->count, 0u);
    EXPECT_TRUE(KVDB_isTeamPlayer(1005, 1));
    KVDB_getStats(&stats, 1005, 0);
    EXPECT_EQ(stats.teamId, 1);
}

TEST_F(KvdbTransfers, CountsOverTheTableAndUndoingATeam)
{
    ASSERT_EQ(KVDB_transferPlayer(1001, 5, 0), 1); // released: 0 -> none
    ASSERT_EQ(KVDB_transferPlayer(1401, 0, 5), 1); // called up: none -> 4
    ASSERT_EQ(KVDB_transferPlayer(1002, 1, 2), 1);
    ASSERT_EQ(KVDB_transferPlayer(1101, 2, 3), 1);
    // Only the moves of 1002 and 1101 have a team on both sides. The other two records are counted
    // for team 5 and again for team 0, which stands for no team.
    EXPECT_EQ(KVDB_countTeamTransfers(), 2);
    EXPECT_EQ(KVDB_countFreeTransfers(), 0);
    EXPECT_EQ(KVDB_countTransfersOfTeam(2), 2);
    EXPECT_EQ(KVDB_countTransfersOfTeam(5), 2);
    EXPECT_EQ(KVDB_countTransfersOfTeam(0), 2);
    // Club 2 bought 1002 and sold 1101. Both moves are undone, so each player is back where he
    // started, and the two records of team 5 remain.
    KVDB_undoTransfersOfTeam(2);
    EXPECT_EQ(KVDB_table(KVDB_TRANSFERS)->count, 2u);
    EXPECT_EQ(KVDB_countTransfersOfTeam(2), 0);
    EXPECT_TRUE(KVDB_isTeamPlayer(1002, 1));
    EXPECT_TRUE(KVDB_isTeamPlayer(1101, 2));

    // A full table refuses every move.
    KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
    // The records go in directly, since the transfer rules would refuse these ids. They lie above
    // the ids of the world's players, so each insert adds a record instead of finding one.
    for (uint32_t id = 40000; table->count < table->capacity; id++) {
        int32_t at = KVDB_insertRecord(table, id);
        KVDB_putField(KVDB_record(table, at), KvdbTransferField::PLAYER, id);
    }
    // Nothing else stands against this move: both squads have room and club 2 has the money.
    EXPECT_EQ(KVDB_checkTransfer(1003, 1, 2), KVDB_TRANSFER_REFUSED);
}

TEST(KvdbMoney, ConvertsByTheTextLanguage)
{
    struct Case {
        uint32_t amount;
        int32_t language;
        uint32_t converted;
    };
    // Language 1 turns 100 into 160 and language 5 turns 10 into 2580. Languages 0, 12 and 13
    // leave the amount alone, and so do numbers outside the table, such as -1 and 99. 131000 is
    // the most money a stored team can have.
    const Case cases[] = {{100, 1, 160}, {1, 0, 1},        {1234, 12, 1234}, {1234, 13, 1234}, {77, -1, 77},
                          {77, 99, 77},  {10, 5, 2580},    {131000, 9, 66751572}, {3, 2, 31}, {0, 11, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(KVDB_convertMoney(c.amount, c.language), c.converted) << c.amount << " in " << c.language;
}

} // namespace
