/*
 * Checks that kits are chosen so the two teams, their keepers and the referee can be told apart.
 * Colour clashes drive the search for the team kits, which fills one KitRecord for each team, and
 * the referee's choice then reads the colours in those records. The kit-type table and the keeper
 * cycle are global, so a test that sets the table takes it out again and the cycle test resets the
 * cycle first. The table is also written by the data tool and read back by the game's reader, to
 * hold the two to one format.
 */
#include "game/match/kit.h"

#include "engine/sys/rand.h"
#include "game/data/db/kvdb_team.h"
#include "tools/zantdata/kittype_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A one-colour style (0) kit with the given first shirt colour; a second
// shirt colour for the two-colour style 3.
KitTeam team(uint16_t id, uint8_t home, uint8_t away, uint8_t style = 0, uint8_t homeSecond = 30,
             uint8_t awaySecond = 30)
{
    KitTeam t = {};
    t.teamId = id;
    // Index 0 is the home kit and 1 the away kit. Byte 0 is the style, bytes 1 and 2 the shirt
    // colours. All else is zero, so kitTable is off unless a test sets it.
    t.kits[0][0] = t.kits[1][0] = style;
    t.kits[0][1] = home;
    t.kits[0][2] = homeSecond;
    t.kits[1][1] = away;
    t.kits[1][2] = awaySecond;
    return t;
}

TEST(Kit, ClashListsLookBothWaysAndOutOfRangeColoursClashOnlyThemselves)
{
    // 22 and 2 are given in both orders because a clash must not depend on which team is named
    // first.
    struct Case {
        int32_t a, b, clash;
    } cases[] = {
        {0, 1, 1}, {1, 0, 1}, {17, 17, 1}, {22, 2, 1}, {2, 22, 1}, {6, 9, 0}, {23, 24, 0},
        {200, 200, 1}, {200, 1, 0}, {-5, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KIT_coloursClash(c.a, c.b), c.clash) << c.a << " " << c.b;
    int32_t pair[2];
    KIT_colourPair(9, pair);
    EXPECT_EQ(pair[0], 22);
    KIT_colourPair(13, pair);
    EXPECT_EQ(pair[0], 20);
    KIT_colourPair(40, pair);
    // The OR is zero only if both values are, so one check covers the pair.
    EXPECT_EQ(pair[0] | pair[1], 0);
    int32_t info[3];
    KIT_styleInfo(255, info);
    EXPECT_EQ(info[0] | info[1] | info[2], 0);
    // An unknown style has all-zero info but still counts as type 1.
    EXPECT_EQ(KIT_styleType(255), 1);
}

TEST(Kit, TeamKitSearch)
{
    // The away fields are 0 for home and 1 for away. Where team 0 changes, its home 0 clashes with
    // team 1's home 1 and away 0, so it takes its own 12 instead. Without the check, the same
    // teams send team 1 away on the home clash alone.
    struct Case {
        const char *what;
        KitTeam t0, t1;
        int32_t kitCheck, away0, away1;
    } cases[] = {
        {"same id: home and away", team(7, 0, 1), team(7, 0, 1), 1, 0, 1},
        {"home kits apart", team(3, 6, 9), team(4, 9, 10), 1, 0, 0},
        {"team 1 changes", team(3, 0, 9), team(4, 1, 12), 1, 0, 1},
        {"team 0 changes when team 1's away clashes too", team(3, 0, 12), team(4, 1, 0), 1, 1, 0},
        {"no check: team 1 away after a clash", team(3, 0, 12), team(4, 1, 0), 0, 0, 1},
        {"no check: no clash stays home", team(3, 6, 12), team(4, 9, 0), 0, 0, 0},
        {"everything clashes: lowest c wins", team(3, 0, 0), team(4, 0, 0), 1, 0, 0},
        {"fixed pairing over the search", team(1, 6, 9), team(1353, 10, 12), 1, 1, 0},
        {"fixed both away", team(517, 6, 9), team(1041, 10, 12), 1, 1, 1},
        // Style 3 is of two colours: team 0's second shirt colour 10 meets team 1's 9.
        {"second colour tested", team(3, 6, 9, 3, 10, 30), team(4, 9, 13, 0), 1, 0, 1},
    };
    for (const Case &c : cases) {
        KitRecord k0, k1;
        // The choice reports 1 even when no pairing is free of a clash.
        EXPECT_EQ(KIT_chooseTeamKits(c.kitCheck, &c.t0, &c.t1, &k0, &k1), 1);
        EXPECT_EQ(k0.words[0], c.away0) << c.what;
        EXPECT_EQ(k1.words[0], c.away1) << c.what;
        // Word 3 is the first shirt colour, which shows that the record was filled from the kit
        // chosen and not just marked with it.
        EXPECT_EQ(k0.words[3], c.t0.kits[c.away0][1]) << c.what;
    }
}

TEST(Kit, KitTypeTableDecidesTwoColourTeams)
{
    // Team 3 has home type 2 and away type 1. A team with no row gives -1.
    KitTypeRow rows[] = {{3, 2, 1}};
    KIT_setTypeTable(rows, 1);
    EXPECT_EQ(KIT_specialType(3, 0), 2);
    EXPECT_EQ(KIT_specialType(3, 1), 1);
    EXPECT_EQ(KIT_specialType(99, 0), -1);
    // One-colour style, but the table makes the home kit two-coloured: 1 vs 0 clashes.
    KitTeam t0 = team(3, 6, 10, 0, 1, 30), t1 = team(4, 0, 12);
    // Lets the team's row in the table count over its style.
    t0.kitTable = 1;
    KitRecord k0, k1;
    KIT_chooseTeamKits(1, &t0, &t1, &k0, &k1);
    // Packs both choices into one number: 1 means team 0 at home and team 1 away.
    EXPECT_EQ(k0.words[0] * 2 + k1.words[0], 1);
    KIT_setTypeTable(nullptr, 0);
}

TEST(Kit, TheBuildersTypeTableKeepsItsProportionsAndReadsBack)
{
    std::vector<uint16_t> ids;
    for (uint16_t id = 1; id <= 300; id++)
        ids.push_back(id);
    std::vector<KitTypeRow> rows = KITW_typeRows(ids);
    ASSERT_EQ(rows.size(), (size_t)KIT_TYPEROWS);
    // Types are 1 and 2, so row and column 0 stay empty. The four counts below add up to 208, the
    // whole table, which leaves no room for another pair.
    int32_t pairs[3][3] = {};
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(rows[i].teamId, ids[i]);
        pairs[rows[i].homeType][rows[i].awayType]++;
    }
    EXPECT_EQ(pairs[1][1], 122);
    EXPECT_EQ(pairs[2][1], 38);
    EXPECT_EQ(pairs[2][2], 36);
    EXPECT_EQ(pairs[1][2], 12);
    // With fewer ids than the table holds, there is one row for each id.
    EXPECT_EQ(KITW_typeRows({7, 9}).size(), 2u);

    std::vector<uint8_t> file = KITW_typeFile(rows);
    KitTypeRow read[KIT_TYPEROWS];
    ASSERT_EQ(KIT_readTypeTable(file.data(), file.size(), read, KIT_TYPEROWS), KIT_TYPEROWS);
    KIT_setTypeTable(read, KIT_TYPEROWS);
    // The first, a middle and the last row.
    for (const KitTypeRow &r : {rows[0], rows[100], rows[207]}) {
        EXPECT_EQ(KIT_specialType(r.teamId, 0), r.homeType);
        EXPECT_EQ(KIT_specialType(r.teamId, 1), r.awayType);
    }
    // Only the first 208 of the 300 ids got a row.
    EXPECT_EQ(KIT_specialType(299, 0), -1);
    KIT_setTypeTable(nullptr, 0);
    EXPECT_EQ(KIT_readTypeTable(file.data(), file.size(), read, 5), 5); // the caller's room kept

    struct Bad {
        const char *what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"short of its count", {1, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"more rows than the table", {209, 0, 0, 0}},
        {"rows past the end", {2, 0, 0, 0, 1, 0, 1, 1, 2, 0}},
    };
    // The file is a four-byte count, low byte first, then four bytes a row. The last case promises
    // two rows, which need 8 bytes, and has 6.
    for (const Bad &b : bad)
        EXPECT_EQ(KIT_readTypeTable(b.bytes.data(), b.bytes.size(), read, KIT_TYPEROWS), -1) << b.what;
    EXPECT_EQ(KIT_readTypeTable(nullptr, 0, read, KIT_TYPEROWS), -1);
}

TEST(Kit, TeamRecordWords)
{
    // The bytes all differ, so one put in the wrong word shows. The style 19 goes to words 17 and
    // 18, for example, and colour 4 to words 1 to 3.
    const uint8_t def[KIT_DEFBYTES] = {19, 4, 9, 13, 7, 1, 2, 3, 8, 5, 6, 0};
    KitRecord r;
    KIT_fillTeamKit(def, 1, &r);
    const int32_t want[KIT_WORDS] = {1, 4, 4, 4, 9, 13, 1, 2, 3, 5, 6, 9, 4, 4, 31, 20, 22, 19, 19, 7, 8, 2};
    for (int32_t i = 0; i < KIT_WORDS; i++)
        EXPECT_EQ(r.words[i], want[i]) << i;
}

TEST(Kit, ADatabaseRecordGivesBothKitsInTheChoicesOrder)
{
    KvdbTeamRecord record = {};
    record.id = 45;
    const uint8_t home[KVDB_KITBYTES] = {19, 4, 9, 13, 7, 1, 2, 3, 2, 5, 6};
    std::copy(home, home + KVDB_KITBYTES, record.kit1);
    // One odd byte is enough to show that kit2 becomes the away kit.
    record.kit2[1] = 21;
    KitTeam t;
    KIT_teamFromRecord(&record, &t);
    const uint8_t want[KIT_DEFBYTES] = {19, 4, 9, 13, 7, 1, 2, 3, 2, 5, 6, 0};
    for (int32_t i = 0; i < KIT_DEFBYTES; i++)
        EXPECT_EQ(t.kits[0][i], want[i]) << i;
    EXPECT_EQ(t.kits[1][1], 21);
    EXPECT_EQ(t.teamId, 45);
    EXPECT_EQ(t.kitTable, 0);
}

TEST(Kit, KeeperCycle)
{
    KIT_resetCycle();
    // Team c has b's colours, so a change of keeper kits between them cannot come from colour.
    KitTeam a = team(1, 0, 1), b = team(2, 6, 7), c = team(5, 6, 7);
    KitRecord g0, g1;
    struct Step {
        const KitTeam *t0, *t1;
        int32_t kit0;
    } steps[] = {{&a, &b, 0}, {&a, &b, 0}, {&b, &a, 2}, {&a, &c, 4}, {&a, &b, 6}, {&b, &c, 8}, {&a, &b, 0}};
    // Keeper kits go in pairs, and a new pairing takes the next pair. Repeating a and b keeps kit
    // 0, but swapping them counts as new. Only the last pairing is remembered, so a and b get 6
    // when they return. After 8 and 9 the cycle starts again at 0.
    for (const Step &s : steps) {
        KIT_chooseKeeperKits(s.t0, s.t1, &g0, &g1);
        EXPECT_EQ(g0.words[17], s.kit0);
        EXPECT_EQ(g1.words[17], s.kit0 + 1);
        EXPECT_EQ(g1.words[18], (s.kit0 + 1) % 6);
        EXPECT_EQ(g1.words[0], 1);
    }
}

TEST(Kit, RefereeAvoidsBothTeamsOrTakesTheFirstTried)
{
    // Referee colours 6, 22, 1, 15: teams in 7 and 2 clash with kits 0, 1, 2.
    KitRecord k0 = {}, k1 = {}, ref;
    k0.words[3] = 7;
    k1.words[3] = 2;
    // The seed changes which kit is tried first. Each start must still end at kit 3, stored as 4
    // because word 17 is the kit plus one.
    for (uint32_t seed = 0; seed < 8; seed++) {
        RAND_seed(seed);
        KIT_chooseRefereeKit(&k0, &k1, &ref);
        EXPECT_EQ(ref.words[17], 4);
        EXPECT_EQ(ref.words[4], 15);
        EXPECT_EQ(ref.words[21], 1);
    }
    // Everything clashes: the kit first tried.
    k0.words[3] = 6;
    k0.words[4] = 22;
    // Style 3 has two colours, so words 3 and 4 both count and the two teams cover all four
    // referee colours.
    k0.words[17] = 3;
    k1.words[3] = 1;
    k1.words[4] = 15;
    k1.words[17] = 3;
    RAND_seed(1);
    uint32_t first = RAND_next() & 3;
    // Seeded again so that the choice draws the same number just read.
    RAND_seed(1);
    KIT_chooseRefereeKit(&k0, &k1, &ref);
    EXPECT_EQ(ref.words[17], (int32_t)first + 1);
}

} // namespace
