// Player records, names and their sorts, the player index, the statistics
// and their packed block.
#include "game/data/db/kvdb_player.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_text.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks reading and editing of player records, name comparison and sorting, the player index, and
// the statistics with their packed block. The database cases attach a small generated world and
// then work on shared tables, so the order of calls counts: a list or ranking call fills
// KVDB_PLAYERLIST, a sort reorders it, and playerList() copies the ids out for comparison. The
// block cases extend the same fixture with three stored records and a fixed team list.
class KvdbPlayers : public KvdbTest {
protected:
    std::vector<uint16_t> playerList()
    {
        std::vector<uint16_t> ids;
        const KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
        for (int32_t i = 0; i < (int32_t)list->count; i++)
            ids.push_back(KVDB_listEntry(list, i));
        return ids;
    }
};

TEST_F(KvdbPlayers, NamesFromTheTextRecord)
{
    KvdbwWorld world = kvdbSmallWorld();
    world.players[0].firstName = u"";       // 101: surname alone
    world.players[1].pinfo12 = 1;           // 102
    attach(world);
    KvdbPlayerRecord p;
    ASSERT_EQ(KVDB_getPlayer(&p, 101), 1);
    EXPECT_EQ(std::u16string(p.name), u"Tovar");
    EXPECT_EQ(p.firstNameLength, 0);
    ASSERT_EQ(KVDB_getPlayer(&p, 102), 1);
    EXPECT_EQ(std::u16string(p.name), u"Ann Tovar");
    EXPECT_EQ(p.firstNameLength, 3);
    EXPECT_EQ(p.pinfo12, 1);
    EXPECT_EQ(p.imageId, 102);
    // With a null record the call only answers whether the player exists: 300 is not in the world,
    // 217 is the last player of club 2.
    EXPECT_EQ(KVDB_getPlayer(nullptr, 300), 0);
    EXPECT_EQ(KVDB_getPlayer(nullptr, 217), 1);
}

TEST_F(KvdbPlayers, StoredEditsAreClampedAndOverrideTheImage)
{
    attach(kvdbSmallWorld());
    KvdbPlayerRecord p;
    ASSERT_EQ(KVDB_getPlayer(&p, 105), 1);
    // Taken before the edits: attributes 0 and 11 go from 0 and 4 to the limit of 6, yet the total
    // read back must not move.
    uint16_t total = p.attributeTotal;
    p.attributes[0] = 7;
    p.attributes[11] = 9;
    p.pinfo6 = 16;
    p.pinfo9 = 200;
    p.clubPosition = 30;
    p.nationalNumber = 120;
    p.pinfo10 = 444;
    p.nameCode = 17;
    ASSERT_EQ(KVDB_storePlayer(&p, 105), 1);
    EXPECT_EQ(p.attributes[0], 6) << "clamped in the caller's record";
    KvdbPlayerRecord back;
    ASSERT_EQ(KVDB_getPlayer(&back, 105), 1);
    EXPECT_EQ(back.attributes[0], 6);
    EXPECT_EQ(back.attributes[11], 6);
    EXPECT_EQ(back.pinfo6, 15);
    EXPECT_EQ(back.pinfo9, 147);
    EXPECT_EQ(back.clubPosition, 18);
    // The image's own position, 105 % 19 = 10, stays readable beside the edited one, which was
    // clamped from 30 to 18.
    EXPECT_EQ(back.imageClubPosition, 105 % 19);
    EXPECT_EQ(back.nationalNumber, 99);
    EXPECT_EQ(back.pinfo10, 444);
    EXPECT_EQ(back.nameCode, 17) << "the image name kept, so the code is kept";
    EXPECT_EQ(back.imageId, 105);
    EXPECT_EQ(back.attributeTotal, total) << "the total is the image's";
    EXPECT_EQ(std::u16string(back.name), u"Ann Tovar");
    EXPECT_EQ(KVDB_storePlayer(&p, 999), 0) << "not in the image";
}

TEST_F(KvdbPlayers, ARenamedPlayerLosesHisImageIdAndNameCode)
{
    attach(kvdbSmallWorld());
    KvdbPlayerRecord p;
    ASSERT_EQ(KVDB_getPlayer(&p, 203), 1);
    // The 34 is the size of the name buffer in units, terminator included, so at most 33 units of
    // text fit.
    KVDB_copyText(p.name, u"Quel Brandt", 34);
    p.firstNameLength = 4;
    ASSERT_EQ(KVDB_storePlayer(&p, 203), 1);
    ASSERT_EQ(KVDB_getPlayer(&p, 203), 1);
    EXPECT_EQ(std::u16string(p.name), u"Quel Brandt");
    EXPECT_EQ(p.imageId, 0);
    EXPECT_EQ(p.nameCode, 32);
    EXPECT_EQ(KVDB_listEditedPlayers(), 1);
    p.imageId = 0;
    KVDB_copyText(p.name, u"bo Kelim", 34);
    // The lower-case b still matches because the first unit is folded. Players 201 to 217 are all
    // named Bo Kelim, so the lowest id wins.
    EXPECT_EQ(KVDB_matchImagePlayer(&p), 1);
    EXPECT_EQ(p.imageId, 201) << "the first image player of that name";
}

TEST_F(KvdbPlayers, TeamPlayersGetTheirShirtNumbers)
{
    KvdbwWorld world = kvdbSmallWorld();
    world.players[2].clubNumber = 10;     // 103 prefers 10 at his club
    world.players[2].nationalNumber = 4;  // and 4 with the nation
    attach(world);
    KvdbPlayerRecord p;
    ASSERT_EQ(KVDB_getTeamPlayer(&p, 103, 1), 1);
    EXPECT_EQ(p.clubNumber, 10);
    ASSERT_EQ(KVDB_getTeamPlayer(&p, 103, 3), 1);
    EXPECT_EQ(p.nationalNumber, 4);
    // Player 103 is in the squads of club 1 and nation 3 only, so asking for him in club 2 fails.
    EXPECT_EQ(KVDB_getTeamPlayer(&p, 103, 2), 0);
    EXPECT_EQ(KVDB_isTeamPlayer(201, 3), 1);
    EXPECT_EQ(KVDB_isTeamPlayer(202, 3), 0);
    const uint16_t ids[] = {4, 8, 15};
    EXPECT_EQ(KVDB_indexOfId(15, 3, ids), 2);
    // The second argument is the number of ids searched: with 2, the 15 in the third place is out
    // of reach.
    EXPECT_EQ(KVDB_indexOfId(15, 2, ids), -1);
}

TEST_F(KvdbPlayers, ListsOfPlayers)
{
    KvdbwWorld world = kvdbSmallWorld();
    world.players[5].country = 9; // 106 plays for another nation
    attach(world);
    EXPECT_EQ(KVDB_listPlayers(2), 17);
    // League 10 is a group, so the list takes in the teams of leagues 11 and 12. The nation's four
    // players are also club players and count twice, giving 39 from 35 different players.
    EXPECT_EQ(KVDB_listLeaguePlayers(10), 18 + 17 + 4);
    EXPECT_EQ(KVDB_listCallUpCandidates(1), 0) << "a club calls nobody up";
    // From 35 players, 106 falls out for his country and four because they are already in the
    // nation's squad, which leaves 30. Player 101 is one of those four, so the list starts at 102.
    ASSERT_EQ(KVDB_listCallUpCandidates(3), 35 - 1 - 4);
    std::vector<uint16_t> candidates = playerList();
    EXPECT_EQ(candidates.front(), 102);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 106), 0);
}

// Only the first unit is folded: e and É sort among the E names, a second
// letter's case still counts, a prefix sorts first.
TEST_F(KvdbPlayers, NameSortFoldsOnlyTheFirstUnit)
{
    KvdbwWorld world;
    const char16_t *names[] = {u"Fenn", u"\u00c9rik", u"eLly", u"Ed", u"Edvard", u"ELla", u"Ebb", u"Dara"};
    std::vector<uint16_t> squad;
    for (uint16_t i = 0; i < 8; i++) {
        world.players.push_back(kvdbPlayer((uint16_t)(300 + i), names[i], u"Sund"));
        squad.push_back((uint16_t)(300 + i));
    }
    world.teams = {kvdbTeam(1, u"Sorters", squad)};
    world.leagues = {kvdbLeague(1, 0, false, {1}, u"L")};
    attach(world);
    // The sort works on the current list, so the list has to be filled first.
    KVDB_listPlayers(1);
    KVDB_sortPlayers(KVDB_SORT_NAME);
    // By units after the first is folded; the separator 0xFFFF after a first
    // name orders it after every longer first name.
    EXPECT_EQ(playerList(), (std::vector<uint16_t>{307, 305, 302, 306, 304, 303, 301, 300}));
    ASSERT_EQ(KVDB_buildNameIndex(), 8);
    const uint16_t *index = reinterpret_cast<const uint16_t *>(KVDB_table(KVDB_PLAYERLIST)->records);
    char16_t wanted[34];
    // The search text has the form of an indexed name: first name, 0xFFFF, surname. The small e is
    // folded and matches Edvard, while Edvar below is only the start of a name and finds nothing.
    KVDB_copyText(wanted, u"edvard\uFFFFSund", 34);
    EXPECT_EQ(KVDB_findPlayerByName(wanted, index), 4);
    KVDB_copyText(wanted, u"Edvar\uFFFFSund", 34);
    EXPECT_EQ(KVDB_findPlayerByName(wanted, index), -1);
}

struct CompareCase {
    const char16_t *a, *b;
    // The expected sign of the result, not its size: below zero when a sorts before b, zero when
    // they compare equal.
    int sign;
};

TEST(KvdbNames, CompareByUnitsAfterFoldingTheFirst)
{
    const CompareCase cases[] = {
        {u"Anna", u"anna", 0},     {u"anna", u"aNna", 1},     {u"Ann", u"Anna", -1},
        {u"\u00e9mile", u"Emile", 0}, {u"\u0160ara", u"Sara", 1}, {u"", u"A", -1},
        {u"Zed", u"\u00c0dam", 1}, {u"\u00fdlva", u"Ylva", 0}, {u"\u00fflva", u"Ylva", 1}, {u"\u00df", u"S", 0},
    };
    for (const CompareCase &c : cases) {
        int32_t result = KVDB_compareFolded(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign is being checked.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << (int)c.a[0] << " vs " << (int)c.b[0];
    }
    EXPECT_EQ(KVDB_foldUnit(138), 83);
    EXPECT_EQ(KVDB_foldUnit(256), 256);
    EXPECT_EQ(KVDB_foldUnit(0x3B1), 0x3B1);
    // Filled with nonzero units, so the end of the string must come from the copy itself: with
    // room for 4 it writes three letters and a terminator.
    char16_t copy[4] = {9, 9, 9, 9};
    KVDB_copyText(copy, u"abcdef", 4);
    EXPECT_EQ(std::u16string(copy), u"abc");
    KVDB_copyText(copy, u"x", 0);
    EXPECT_EQ(copy[0], u'a') << "n < 1 copies nothing";
}

TEST_F(KvdbPlayers, KeyedPlayerSorts)
{
    attach(kvdbSmallWorld());
    KVDB_listPlayers(1);
    KVDB_sortPlayers(KVDB_SORT_RATING);
    std::vector<uint16_t> byRating = playerList();
    // Ratings in the sample world are id % 100, so in club 1 they climb from 1 for player 101 to
    // 18 for player 118.
    EXPECT_EQ(byRating.front(), 118) << "the highest rating first";
    KVDB_sortPlayers(KVDB_SORT_ID);
    EXPECT_EQ(playerList().front(), 101);
    KVDB_sortPlayers(KVDB_SORT_POSITION);
    // The list's source names the table its sort key was read from: the players for a position,
    // the statistics for goals below.
    EXPECT_EQ(KVDB_table(KVDB_PLAYERLIST)->source, KVDB_table(KVDB_PLAYERS));
    int32_t previous = 0;
    for (uint16_t id : playerList()) {
        KvdbPlayerRecord p;
        ASSERT_EQ(KVDB_getPlayer(&p, id), 1);
        EXPECT_GE(p.clubPosition, previous);
        previous = p.clubPosition;
    }
    KVDB_sortPlayers(KVDB_SORT_GOALS);
    EXPECT_EQ(KVDB_table(KVDB_PLAYERLIST)->source, KVDB_getStatsTable());
}

TEST_F(KvdbPlayers, ThePlayerIndexFindsWhatTheSearchFinds)
{
    KvdbwWorld world = kvdbSmallWorld();
    attach(world);
    ASSERT_EQ(KVDB_buildPlayerIndex(0), 1);
    for (const KvdbwPlayer &p : world.players)
        EXPECT_EQ(KVDB_playerPosition(p.id), KVDB_find(KVDB_table(KVDB_PLAYERS), p.id, nullptr));
    EXPECT_EQ(KVDB_playerPosition(16382), -1);
    EXPECT_EQ(KVDB_playerPosition(40000), -1) << "beyond the index";
    // The index holds positions in the image attached so far, so it is dropped before another
    // image takes its place.
    KVDB_freePlayerIndex();
    // Speech keys 32001-32024 are no player ids: such an image gets no index.
    world.players.push_back(kvdbPlayer(32001, u"Not", u"Aplayer"));
    // The new player takes the place of 118, so the squad stays at 18.
    world.teams[0].squad.pop_back();
    world.teams[0].squad.push_back(32001);
    attach(world);
    EXPECT_EQ(KVDB_buildPlayerIndex(0), 0);
    EXPECT_EQ(KVDB_getPlayer(nullptr, 32001), 1) << "found by the search";
}

TEST_F(KvdbPlayers, StatisticsStoreClampsAndDeletes)
{
    attach(kvdbSmallWorld());
    KvdbStatsRecord s;
    // Without a stored record the result is -1, but the caller's record is still filled in, with
    // the player's id and zeros.
    EXPECT_EQ(KVDB_getStats(&s, 110, 0), -1);
    EXPECT_EQ(s.playerId, 110);
    EXPECT_EQ(s.goals, 0);
    KvdbStatsRecord none = {};
    // An index of -1 asks for a new record; any other index must be that of the player's existing
    // one.
    EXPECT_EQ(KVDB_storeStats(&none, 110, -1, 0), 0) << "no data, no record";
    EXPECT_EQ(KVDB_getStatsCount(), 0);
    KvdbStatsRecord many = {};
    many.teamId = 1;
    many.goals = 3000;
    many.yellowCards = 20;
    many.redCards = 1;
    many.injury = 9;
    many.form = 200;
    many.isOut = 1;
    ASSERT_EQ(KVDB_storeStats(&many, 110, -1, 3), 1);
    int32_t index = KVDB_getStats(&s, 110, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(s.goals, 2047);
    EXPECT_EQ(s.yellowCards, 15);
    // Counted from the clamped cards: 15 yellows and 2 points for the one red make 17.
    EXPECT_EQ(s.disciplinePoints, 17);
    // Being out is kept as the suspension value 7, although the caller's suspension was 0.
    EXPECT_EQ(s.suspension, 7);
    EXPECT_EQ(s.isOut, 1);
    EXPECT_EQ(s.injury, 3);
    EXPECT_EQ(s.form, 127);
    EXPECT_EQ(s.teamId, 1);
    EXPECT_EQ(KVDB_storeStats(&many, 111, index, 0), 0) << "an index that is not his";
    EXPECT_EQ(KVDB_storeStats(&none, 110, index, 0), 1) << "no data deletes his record";
    EXPECT_EQ(KVDB_getStatsCount(), 0);
    EXPECT_EQ(KVDB_removeStats(110), -1);
}

TEST_F(KvdbPlayers, StatisticsRankingsAndCleanUps)
{
    attach(kvdbSmallWorld());
    struct Row {
        uint16_t player, team, goals;
        uint8_t yellow, red;
    };
    const Row rows[] = {{101, 1, 2, 0, 1}, {105, 1, 7, 1, 0}, {203, 2, 4, 3, 0}, {204, 0, 1, 0, 0}};
    for (const Row &row : rows) {
        KvdbStatsRecord s = {};
        s.teamId = row.team;
        s.goals = row.goals;
        s.yellowCards = row.yellow;
        s.redCards = row.red;
        ASSERT_EQ(KVDB_storeStats(&s, row.player, -1, 0), 1);
    }
    KVDB_rankStats(KVDB_SORT_GOALS);
    EXPECT_EQ(playerList(), (std::vector<uint16_t>{105, 203, 101, 204}));
    KVDB_rankStats(KVDB_SORT_DISCIPLINE);
    // Three yellows give 203 three points, more than the two that 101 has for his red card.
    EXPECT_EQ(playerList().front(), 203);
    KVDB_setStatsTeam(204, 2);
    KVDB_listPlayers(1); // 101-118
    // Pruning keeps the records of players on the current list, so 101 and 105 stay while 203 and
    // 204 go.
    EXPECT_EQ(KVDB_pruneStats(), 2);
    EXPECT_EQ(KVDB_getStatsCount(), 2);
    // Only players with a red card survive this, and with the card alone: 105 had a yellow and
    // disappears, 101 loses his goals.
    KVDB_carryRedCards();
    ASSERT_EQ(KVDB_getStatsCount(), 1);
    KvdbStatsRecord s;
    ASSERT_GE(KVDB_getStats(&s, 101, 0), 0);
    EXPECT_EQ(s.goals, 0);
    EXPECT_EQ(s.redCards, 1);
    KVDB_setStatsTeam(101, 0);
    KVDB_dropTeamlessStats();
    EXPECT_EQ(KVDB_getStatsCount(), 0);
}

// Starts from three stored records and a team list of 2 then 1. The block follows the order of
// that list, so team 2 must come first in the saved bytes.
class KvdbStatsBlock : public KvdbPlayers {
protected:
    void SetUp() override
    {
        KvdbPlayers::SetUp();
        attach(kvdbSmallWorld());
        KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
        list->count = 0;
        KVDB_appendId(list, 2);
        KVDB_appendId(list, 1);
        store(105, 1, 300, 2, 1, 5, 2);
        store(118, 1, 1, 0, 0, 0, 0);
        store(217, 2, 0, 15, 15, 7, 3);
    }
    void store(uint16_t player, uint16_t team, uint16_t goals, uint8_t yellow, uint8_t red, uint8_t suspension,
               uint8_t injury)
    {
        KvdbStatsRecord s = {};
        s.teamId = team;
        s.goals = goals;
        s.yellowCards = yellow;
        s.redCards = red;
        s.suspension = suspension;
        s.injury = injury;
        ASSERT_EQ(KVDB_storeStats(&s, player, -1, 1), 1);
    }
    Bytes saved()
    {
        // Saving pads to a multiple of four, so 26 bytes become 28 and the buffer needs up to 3
        // spare. The 0xEE fill makes a byte that was never written show up in the comparison.
        Bytes block((size_t)KVDB_getStatsBlockSize() + 3, 0xEE);
        EXPECT_EQ(KVDB_saveStatsBlock(block.data()), (KVDB_getStatsBlockSize() + 3) & ~3);
        block.resize((size_t)KVDB_getStatsBlockSize());
        return block;
    }
};

TEST_F(KvdbStatsBlock, RoundTrip)
{
    // A count word, six bytes for each of two teams (id and squad mask) and four bytes for each of
    // three records: 26.
    EXPECT_EQ(KVDB_getStatsBlockSize(), 2 + 2 * 6 + 3 * 4);
    Bytes block = saved();
    // The layout by hand: count, team 2 with bit 16 (217), team 1 with bits 4 and 17.
    const Bytes expected = {2, 0, 2, 0, 0, 0, 1, 0, 0, 0xF8, 0xFF, 0, 1, 0,
                            0x10, 0, 2, 0, 0x2C, 0xA9, 0x12, 0, 1, 0, 0, 0};
    // An entry packs goals from bit 0, suspension from 11, injury from 14, yellows from 16 and
    // reds from 20. For 105 that is 300 + (5 << 11) + (2 << 14) + (2 << 16) + (1 << 20) =
    // 0x12A92C, stored low byte first.
    EXPECT_EQ(block, expected);
    EXPECT_EQ(KVDB_checkStatsBlock(block.data(), (int32_t)block.size()), 28);
    EXPECT_EQ(KVDB_checkStatsBlock(block.data(), (int32_t)block.size() - 1), -1);
    EXPECT_EQ(KVDB_getStatsCount(), 3) << "the check changes nothing";
    // Emptied first, so the three records counted below can only come from the block.
    KVDB_resetStats();
    EXPECT_EQ(KVDB_loadStatsBlock(block.data(), (int32_t)block.size()), 28);
    ASSERT_EQ(KVDB_getStatsCount(), 3);
    KvdbStatsRecord s;
    ASSERT_GE(KVDB_getStats(&s, 105, 0), 0);
    EXPECT_EQ(s.goals, 300);
    EXPECT_EQ(s.yellowCards, 2);
    EXPECT_EQ(s.redCards, 1);
    EXPECT_EQ(s.suspension, 5);
    EXPECT_EQ(s.injury, 2);
    ASSERT_GE(KVDB_getStats(&s, 217, 0), 0);
    EXPECT_EQ(s.isOut, 1);
    EXPECT_EQ(s.teamId, 2);
}

// A refused block empties the table and says why; bits beyond a squad only
// cost their entries.
TEST_F(KvdbStatsBlock, DamagedBlocks)
{
    Bytes block = saved();
    struct Case {
        const char *what;
        Bytes bytes;
        int32_t result;
        const char *reason;
    };
    Bytes otherTeam = block, beyond = block, cut(block.begin(), block.end() - 1);
    // Byte 2 is the low byte of the first team id, and bytes 4 to 7 are that team's squad mask.
    otherTeam[2] = 3;
    beyond[4] = 0;
    beyond[5] = 0; // team 2: bit 16 off ...
    beyond[6] = 0x80; // ... bit 23 on: an entry for a place the squad does not have
    const Case cases[] = {
        {"another team", otherTeam, 0, "another team"},
        {"cut short", cut, 0, "past its length"},
        {"empty", Bytes{}, 0, "count word"},
        {"beyond the squad", beyond, 28, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startprintcapture(PRINT_ALERT);
        EXPECT_EQ(KVDB_loadStatsBlock(c.bytes.data(), (int32_t)c.bytes.size()), c.result);
        if (c.reason) {
            // The table still held records when the block was loaded, so a count of 0 shows that a
            // refusal clears them.
            EXPECT_EQ(KVDB_getStatsCount(), 0);
            EXPECT_TRUE(printedline(c.reason));
        } else {
            // The mask still has one bit set, so the lengths agree and the load succeeds. Team 2
            // has 17 players and no place 23, so that entry is skipped and only 105 and 118
            // remain.
            EXPECT_EQ(KVDB_getStatsCount(), 2);
            EXPECT_EQ(KVDB_getStats(nullptr, 217, 0), -1);
        }
        PRINT_shutdown();
    }
    KVDB_freeStats();
    EXPECT_EQ(KVDB_getStatsBlockSize(), 0) << "no statistics table";
    EXPECT_EQ(KVDB_loadStatsBlock(block.data(), (int32_t)block.size()), 0);
}

} // namespace
