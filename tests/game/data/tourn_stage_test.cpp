// Stage-end rules and qualifier placement.
#include "game/data/tourn/tourn_stage.h"

#include "game/data/tourn/tourn_random.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

namespace {

// Group g with one advance rule per (place, target) pair.
GroupRecord &ruledGroup(TournamentRecord *cup, int32_t g, int32_t teams, std::vector<std::pair<int, int>> rules)
{
    GroupRecord &group = tournGroup(cup, g, teams, 1);
    TOURN_initStandings(&group);
    for (auto &[place, target] : rules) {
        // Place and target are parallel arrays under one count. Only the second line advances it,
        // so both values land at the same index.
        group.rules.advancePlace[group.rules.advanceCount] = (uint8_t)place;
        group.rules.advanceTarget[group.rules.advanceCount++] = (uint8_t)target;
    }
    return group;
}

TEST(TournQualifiers, CollectedByTheAdvanceRules)
{
    auto cup = tournCup(35);
    CompetitionRecord &c = cup->competitions[0];
    c.stage.stageType = 1;
    c.stage.groupCount = 3;
    // A place code is the place plus 14 and a group target the group plus 89: 14 is place 0, 92 is
    // group 3. Code 49 names no group and comes out as the open target.
    ruledGroup(cup.get(), 0, 4, {{14, 92}, {15, 49}});
    ruledGroup(cup.get(), 1, 4, {});
    GroupRecord &third = ruledGroup(cup.get(), 2, 4, {{17, 89}});
    // Code 17 reads standings index 3, so a distinctive id there shows that the team came from the
    // standings row.
    third.standings[3].teamId = 777;
    TOURN_collectQualifiers(&c);
    ASSERT_EQ(c.qualifierCount, 3) << "a group without advance rules adds nothing";
    EXPECT_EQ(c.qualifiers[0].target, 3);
    EXPECT_EQ(c.qualifiers[0].teamId, 100);
    EXPECT_EQ(c.qualifiers[0].place, 0);
    EXPECT_EQ(c.qualifiers[1].target, TOURN_OPEN_TARGET) << "OUT becomes any group";
    EXPECT_EQ(c.qualifiers[1].place, 1);
    EXPECT_EQ(c.qualifiers[2].teamId, 777);
    EXPECT_EQ(c.qualifiers[2].target, 0);
    EXPECT_EQ(c.qualifiers[2].place, 3);

    // The second call neither appends nor clears: the count would otherwise be 6 or 0.
    c.stage.stageType = 2;
    TOURN_collectQualifiers(&c);
    EXPECT_EQ(c.qualifierCount, 3) << "a play-off stage leaves the list alone";
}

TEST(TournQualifiers, OpenEntriesFillTheFirstSlotsThatAsk)
{
    auto cup = tournCup(35);
    CompetitionRecord &c = cup->competitions[0];
    // Qualifiers are only placed after the first stage, so the stage index has to be above 0
    // before the calls below.
    c.currentStage = 1;
    TOURN_appendQualifier(&c, 1, 500, 0);
    TOURN_appendQualifier(&c, TOURN_OPEN_TARGET, 501, 0);
    TOURN_appendQualifier(&c, TOURN_OPEN_TARGET, 502, 0);
    GroupRecord &g0 = c.stage.groups[0], &g1 = c.stage.groups[1];
    g0.teamCount = 1;
    g1.teamCount = 2;
    // Each group takes its targeted entries before its open ones. Group 0 has none aimed at it and
    // takes 501; group 1 takes 500 first, then 502 fills the slot left over.
    TOURN_placeTargetedQualifiers(&c, 0);
    TOURN_placeOpenQualifiers(&c, 0);
    TOURN_placeTargetedQualifiers(&c, 1);
    TOURN_placeOpenQualifiers(&c, 1);
    EXPECT_EQ(g0.teamsPlaced, 1);
    EXPECT_EQ(g0.teams[0], 501);
    EXPECT_EQ(g1.teams[0], 500);
    EXPECT_EQ(g1.teams[1], 502);
    // The used mark keeps an entry from being placed twice; it is why group 1 gets 502 and not 501
    // again.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(c.qualifiers[i].used);
}

TEST(TournQualifiers, Type34PlacesByPlaceIndex)
{
    auto cup = tournCup(34);
    CompetitionRecord &c = cup->competitions[0];
    c.currentStage = 1;
    c.stage.groups[0].teamCount = 2;
    TOURN_appendQualifier(&c, 0, 640, 1);
    TOURN_placeTargetedQualifiers(&c, 0);
    // The qualifier's place, 1, picks the slot in this cup type, not the number of teams already
    // placed.
    EXPECT_EQ(c.stage.groups[0].teams[1], 640);
    EXPECT_EQ(c.stage.groups[0].teams[0], 0) << "slot 0 stays empty";
    // The count is of teams, so it is no guide to which slots are filled: here it is 1 while the
    // team sits in slot 1.
    EXPECT_EQ(c.stage.groups[0].teamsPlaced, 1);
}

TEST(TournQualifiers, NothingIsPlacedInTheFirstStage)
{
    auto cup = tournCup(35);
    CompetitionRecord &c = cup->competitions[0];
    c.stage.groups[0].teamCount = 2;
    TOURN_appendQualifier(&c, TOURN_OPEN_TARGET, 640, 0);
    // currentStage is not set in this test, so the free slots and the open entry are ignored and
    // the entry stays unused.
    TOURN_placeOpenQualifiers(&c, 0);
    EXPECT_EQ(c.stage.groups[0].teamsPlaced, 0);
    EXPECT_FALSE(c.qualifiers[0].used);
}

TEST(TournQualifiers, Type20ByesByTheGapAboveFourth)
{
    struct Case {
        uint16_t third, fourth;
        bool bye;
    };
    // The gap must be at least 6: 40 - 34 = 6 turns the fourth entry into a bye, 40 - 35 = 5
    // leaves the team in.
    for (const Case &k : {Case{40, 34, true}, Case{40, 35, false}}) {
        auto cup = tournCup(20);
        CompetitionRecord &c = cup->competitions[0];
        GroupRecord &g = ruledGroup(cup.get(), 0, 10, {{14, 91}, {15, 92}, {16, 92}, {17, 89}});
        c.stage.groupCount = 1;
        // The points go in after ruledGroup has set up the standings and before the byes are
        // decided from them.
        g.standings[2].points = k.third;
        g.standings[3].points = k.fourth;
        TOURN_collectQualifiers(&c);
        TOURN_addType20Byes(&c);
        // The four rules give four entries and four byes follow, so the total is 8 in both cases;
        // only entry 3 differs.
        ASSERT_EQ(c.qualifierCount, 8);
        EXPECT_EQ(c.qualifiers[3].teamId == TOURN_BYE, k.bye) << k.third << " against " << k.fourth;
        for (int32_t i = 4; i < 8; ++i)
            EXPECT_EQ(c.qualifiers[i].teamId, TOURN_BYE);
    }
}

TEST(TournQualifiers, ListsStopAtTheirRoom)
{
    auto cup = tournCup(35);
    CompetitionRecord &c = cup->competitions[0];
    // Three more than fit: the surplus is dropped without moving the count.
    for (int32_t i = 0; i < TOURN_QUALIFIERS + 3; ++i)
        TOURN_appendQualifier(&c, TOURN_OPEN_TARGET, 100 + i, 0);
    EXPECT_EQ(c.qualifierCount, TOURN_QUALIFIERS);
    for (int32_t i = 0; i < 105; ++i)
        TOURN_appendCupTeam(cup.get(), i + 1);
    EXPECT_EQ(cup->cupTeamCount, 100);
    GroupRecord &g = c.stage.groups[0];
    for (int32_t i = 0; i < TOURN_GROUP_TEAMS + 2; ++i)
        TOURN_appendGroupTeam(&g, 200 + i);
    EXPECT_EQ(g.teamsPlaced, TOURN_GROUP_TEAMS);
    // The last slot still holds the last team that fitted, so the two extra calls did not
    // overwrite it.
    EXPECT_EQ(g.teams[TOURN_GROUP_TEAMS - 1], 200 + TOURN_GROUP_TEAMS - 1);
}

TEST(TournQualifiers, ShuffleOfAnEmptyListDrawsNothing)
{
    auto cup = tournCup(35);
    uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
    TOURN_seedRandom(cup.get(), seeds);
    TOURN_shuffleQualifiers(&cup->competitions[0]);
    // A second cup with the same seeds stands for the untouched sequence. Had the shuffle drawn
    // even one number, the next draws would differ.
    auto fresh = tournCup(35);
    TOURN_seedRandom(fresh.get(), seeds);
    EXPECT_EQ(TOURN_random(cup.get()), TOURN_random(fresh.get()));
}

TEST(TournQualifiers, PairingJoinsLowAndHighPlaces)
{
    auto cup = tournCup(31);
    CompetitionRecord &c = cup->competitions[0];
    const uint8_t places[4] = {0, 1, 0, 1};
    for (int32_t i = 0; i < 4; ++i)
        TOURN_appendQualifier(&c, TOURN_OPEN_TARGET, 100 + i, places[i]);
    // The sort is not stable, and the pairs depend on it: a stable one would leave 101, 103, 100,
    // 102 and so pair 101 with 102.
    TOURN_pairQualifiersByPlace(&c);
    // The exchange sort leaves 101, 103 (runners-up), 102, 100; each pair
    // then joins the i-th with the (count - 1 - i)-th.
    EXPECT_EQ(c.qualifiers[0].teamId, 101);
    EXPECT_EQ(c.qualifiers[1].teamId, 100);
    EXPECT_EQ(c.qualifiers[2].teamId, 103);
    EXPECT_EQ(c.qualifiers[3].teamId, 102);
}

TEST(TournQualifiers, StorageNamesOnlyTheThreeCompetitions)
{
    auto cup = tournCup(5);
    CompetitionRecord &c = cup->competitions[0];
    c.stage.groupCount = 2;
    GroupRecord &g0 = tournGroup(cup.get(), 0, 2, 1), &g1 = tournGroup(cup.get(), 1, 2, 1);
    TOURN_initStandings(&g0);
    TOURN_initStandings(&g1);
    // Value 15 is the place code of the runner-up, team 101, and slot 2 picks the competition that
    // stores it.
    g0.rules.storageValue = 15;
    g0.rules.storageSlot = 2;
    g1.rules.storageValue = 14;
    g1.rules.storageSlot = 120; // slot 2 + 118 as the opcode stores it unmasked: no competition
    TOURN_applyTeamStorage(&c);
    EXPECT_EQ(cup->competitions[2].storedTeam, 101);
    EXPECT_EQ(cup->competitions[0].storedTeam, 0);
    EXPECT_EQ(cup->competitions[1].storedTeam, 0);
}

TEST(TournTeams, ByesAndUserFlags)
{
    FixtureRecord home{}, away{};
    home.homeTeam = TOURN_BYE;
    home.awayTeam = 5;
    away.homeTeam = 5;
    away.awayTeam = TOURN_BYE;
    // The bye loses 0-1 on whichever side it stands, so the real team goes through as a normal
    // winner.
    TOURN_setByeResult(&home);
    TOURN_setByeResult(&away);
    EXPECT_EQ(home.homeScore, 0);
    EXPECT_EQ(home.awayScore, 1);
    EXPECT_EQ(away.homeScore, 1);
    EXPECT_EQ(away.awayScore, 0);
    auto cup = tournCup(5);
    CompetitionRecord &c = cup->competitions[0];
    c.userTeamCount = 1;
    c.userTeams[0] = 9;
    // eliminated runs parallel to userTeams, so entry 0 belongs to team 9. Team 10 is not in the
    // list and reads as not eliminated.
    c.eliminated[0] = 1;
    EXPECT_EQ(TOURN_isUserTeamEliminated(&c, 9), 1);
    EXPECT_EQ(TOURN_isUserTeamEliminated(&c, 10), 0);
    GroupRecord &g = tournGroup(cup.get(), 0, 2, 1);
    TOURN_initStandings(&g);
    EXPECT_EQ(TOURN_teamAtPlace(&g, 15), 101);
    // Code 16 is the third place; a group of two has none and the caller gets a bye instead of a
    // stray row.
    EXPECT_EQ(TOURN_teamAtPlace(&g, 16), TOURN_BYE) << "a place the group lacks";
}

} // namespace
