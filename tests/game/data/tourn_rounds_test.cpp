// Round processing's fixture order, the replay of user matches and the
// elimination test.
#include "game/data/tourn/tourn_rounds.h"

#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_season.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_stage.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

namespace {

void dated(FixtureRecord &f, uint16_t home, uint16_t away, int32_t day, int32_t hour = 15)
{
    // All dates fall in month 8 of year 0, so the day and hour alone decide the order. Scores and
    // flags are left as they are.
    f.homeTeam = home;
    f.awayTeam = away;
    TOURN_setFixtureDate(&f, FixtureDate{8, day, 0, 0, hour, 0});
}

// Group g of competition n: teams 100.., its fixtures from index first.
GroupRecord &group(TournamentRecord *cup, int32_t n, int32_t g, int32_t teams, int32_t fixtures, int32_t first = 0)
{
    CompetitionRecord &c = cup->competitions[n];
    GroupRecord &group = c.stage.groups[g];
    group.teamCount = (uint8_t)teams;
    group.pointsWin = 3;
    group.pointsDraw = 1;
    // Competition 0 gets teams 100, 101 and so on, and competition 1 gets 110, 111 and so on, so
    // up to ten teams a competition never share an id. They go in before the standings are made
    // from them.
    for (int32_t t = 0; t < teams; ++t)
        group.teams[t] = (uint16_t)(100 + 10 * n + t);
    TOURN_initStandings(&group);
    group.fixtureCount = (uint16_t)fixtures;
    group.firstFixture = (uint16_t)first;
    group.fixturePtr = (uint32_t)first;
    // Taking the larger value lets groups be made in any order without an earlier, higher one
    // dropping out of the count.
    c.stage.groupCount = (uint8_t)std::max<int32_t>(c.stage.groupCount, g + 1);
    return group;
}

TEST(TournRounds, EqualTimesGoToTheLowerCompetition)
{
    auto cup = tournCup(5);
    cup->compCount = 2;
    group(cup.get(), 0, 0, 2, 1);
    group(cup.get(), 1, 0, 2, 1);
    dated(cup->competitions[0].fixtures[0], 100, 101, 12);
    dated(cup->competitions[1].fixtures[0], 110, 111, 12);
    // The return value says that a fixture was found; which one is left in the cup's cursors, here
    // currentComp.
    ASSERT_EQ(TOURN_nextFixtureInGroups(cup.get()), 1);
    EXPECT_EQ(cup->currentComp, 0);
    dated(cup->competitions[1].fixtures[0], 110, 111, 11);
    TOURN_nextFixtureInGroups(cup.get());
    EXPECT_EQ(cup->currentComp, 1) << "the earlier date wins whatever the competition";
}

TEST(TournRounds, ReplayStopsAtAUserMatchNotYetPlayed)
{
    auto cup = tournCup(35);
    // The save block is shared, so entries left by an earlier run are cleared before the cup is
    // pointed at it.
    TOURN_clearSaveBlock();
    cup->saveBlock = TOURN_getSaveBlock();
    uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
    // Fixed seeds make anything the replay draws for the computer's match the same on every run.
    TOURN_seedRandom(cup.get(), seeds);
    cup->compCount = 1;
    cup->competitions[0].stageCount = 1;
    cup->competitions[0].stage.stageType = 1;
    group(cup.get(), 0, 0, 2, 2);
    CompetitionRecord &c = cup->competitions[0];
    dated(c.fixtures[0], 100, 101, 1);
    dated(c.fixtures[1], 101, 100, 8);
    c.fixtures[1].flagsMinute |= 1;
    TournSaveHeader h{};
    h.processedCount = 50;
    TOURN_writeSaveHeader(cup->saveBlock, &h);
    // History code 0 marks the user match as not yet played. The processed count of 50 is far
    // above the two fixtures here, so it is this code that ends the replay.
    TOURN_setHistoryCode(cup->saveBlock, 0, 0);
    cup->replaying = 1;
    TOURN_processRound(cup.get());
    EXPECT_TRUE(c.fixtures[0].flagsMinute & 2) << "the computer's match is replayed";
    EXPECT_FALSE(c.fixtures[1].flagsMinute & 2) << "the user match is left to be played";
    EXPECT_EQ(cup->fixtureInHand, &c.fixtures[1]);
    // The entry is not used up, so the cursor still points at the match that is waiting.
    EXPECT_EQ(cup->historyCursor, 0);
    EXPECT_EQ(cup->roundCounter, 0) << "a replayed round is not counted again";
}

TEST(TournRounds, ReplayBooksTheSavedUserScore)
{
    auto cup = tournCup(35);
    TOURN_clearSaveBlock();
    cup->saveBlock = TOURN_getSaveBlock();
    cup->compCount = 1;
    // With two stages there is one left to ask for when the only fixture has been booked.
    cup->competitions[0].stageCount = 2;
    cup->competitions[0].stage.stageType = 1;
    group(cup.get(), 0, 0, 2, 1);
    CompetitionRecord &c = cup->competitions[0];
    dated(c.fixtures[0], 100, 101, 1);
    c.fixtures[0].flagsMinute |= 1;
    TournSaveHeader h{};
    h.processedCount = 50;
    TOURN_writeSaveHeader(cup->saveBlock, &h);
    // Code 2 sends the replay to the saved scores, where entry 0 holds 4-3. Both cursors then move
    // on by one, and they have to stay in step with the order in which the matches were first
    // played.
    TOURN_setHistoryCode(cup->saveBlock, 0, 2);
    TOURN_setSavedScore(cup->saveBlock, 0, 4, 3);
    cup->replaying = 1;
    TOURN_processRound(cup.get());
    EXPECT_EQ(c.fixtures[0].homeScore, 4);
    EXPECT_EQ(c.fixtures[0].awayScore, 3);
    EXPECT_EQ(cup->resultCursor, 1);
    EXPECT_EQ(cup->historyCursor, 1);
    EXPECT_EQ(cup->pendingStage, 1) << "the stage end asks for the next stage";
    EXPECT_EQ(cup->stop, 0) << "a replay never stops for the front end";
}

TEST(TournRounds, NoFixtureLeftBooksNothing)
{
    // A league whose schedule table is empty: the stage ends at once.
    auto cup = tournCup(26);
    cup->compCount = 1;
    cup->competitions[0].stageCount = 1;
    cup->competitions[0].stage.stageType = 4;
    group(cup.get(), 0, 0, 4, 0);
    TOURN_processRound(cup.get());
    EXPECT_EQ(cup->matchesBooked, 0);
    EXPECT_EQ(cup->competitions[0].stage.stageComplete, 1);
    EXPECT_EQ(cup->competitions[0].currentStage, 1);
    // The first call only closes the stage. The stop flag is cleared here in the front end's
    // place, and the second call finds no stage left and finishes the cup.
    cup->stop = 0;
    TOURN_processRound(cup.get());
    EXPECT_EQ(cup->finished, 1);
    EXPECT_EQ(cup->matchesBooked, 0);
}

// A group of four, advancing first place, the team 103 behind.
struct Reach {
    std::unique_ptr<TournamentRecord> cup = tournCup(35);
    GroupRecord *g;
    Reach(uint16_t leaderPoints, uint16_t teamPoints, int32_t teamLeft)
    {
        g = &group(cup.get(), 0, 0, 4, teamLeft);
        g->rules.advanceCount = 1;
        g->rules.advancePlace[0] = 14;
        g->standings[0].teamId = 100;
        // Only the first and last rows get points; the teams between them stay at 0 and do not
        // affect the outcome.
        g->standings[0].points = leaderPoints;
        g->standings[3].teamId = 103;
        g->standings[3].points = teamPoints;
        // Every remaining match belongs to 103, against 100, 101, 102 and then 100 again, so no
        // other team has fixtures among themselves to gain from.
        for (int32_t k = 0; k < teamLeft; ++k)
            dated(cup->competitions[0].fixtures[k], 103, (uint16_t)(100 + k % 3), k + 1);
        TOURN_appendCupTeam(cup.get(), 103);
    }
};

TEST(TournReach, WinningEveryMatchLeftMustReachThePlace)
{
    struct Case {
        uint16_t leader, team;
        int32_t left;
        int32_t out;
    };
    const Case cases[] = {
        {9, 3, 2, 0},  // 3 + 6 = 9: level with the leader
        {10, 3, 2, 1}, // one point short
        {6, 0, 4, 0},  // many matches left whatever the meetings say
        {1, 0, 0, 0},  // every match played: decided by the sorted place
    };
    for (const Case &c : cases) {
        Reach r(c.leader, c.team, c.left);
        if (c.left == 0) {
            r.g->fixtureCount = 0;
            // The case gives 103 no points, behind the leader's 1. With 5 it leads, although its
            // row is still the last one, so the answer must come from the sorted table and not
            // from the row it is stored in.
            r.g->standings[3].points = 5; // sorts first once played out
        }
        EXPECT_EQ(TOURN_isOutOfReach(&r.cup->competitions[0], 0, 103, 0), c.out)
            << c.leader << " against " << c.team << " with " << c.left << " left";
    }
}

TEST(TournReach, TheMeetingsOfTheRulesDoNotCount)
{
    // Meetings 1 in a group that plays every pair twice: a club that lost its
    // first two to a leader who won both still has four matches to win.
    Reach r(6, 0, 4);
    // One meeting a pair in a group of four would mean three matches each. With two played, that
    // leaves one match and 3 points at most, short of the leader's 6. The fixtures themselves
    // leave four matches and 12 points, so the team is still in.
    r.g->matchesPerPairing = 1;
    r.g->standings[3].played = 2;
    EXPECT_EQ(TOURN_isOutOfReach(&r.cup->competitions[0], 0, 103, 0), 0);
}

TEST(TournReach, AUserTeamOutsideEveryGroupIsOut)
{
    auto cup = tournCup(35);
    group(cup.get(), 0, 0, 2, 0);
    CompetitionRecord &c = cup->competitions[0];
    c.userTeamCount = 2;
    c.userTeams[0] = 999;
    c.userTeams[1] = 100;
    TOURN_appendCupTeam(cup.get(), 999);
    TOURN_appendCupTeam(cup.get(), 100);
    c.stage.groups[0].rules.advanceCount = 1;
    c.stage.groups[0].rules.advancePlace[0] = 14;
    TOURN_updateEliminations(cup.get());
    // eliminated runs parallel to userTeams, so entry 0 is team 999. Team 100 is still in its
    // group, which is enough to keep the users as a whole in the cup.
    EXPECT_EQ(c.eliminated[0], 1);
    EXPECT_EQ(TOURN_allUsersEliminated(cup.get()), 0);
    EXPECT_EQ(TOURN_isTeamInCup(cup.get(), 100), 1);
}

TEST(TournReach, LaterContinentalEntrantsWaitForTheFirstStage)
{
    // Team 999 is one of the season's later continental entrants and in no
    // group yet: out only once the first stage is over, or where the rule
    // does not reach (another cup type, another competition, not listed).
    struct Case {
        int32_t cupType, comp, stage;
        bool listed;
        uint8_t eliminated;
    };
    // The first three cases show the cup types that wait: 5, 25 and 20, in competition 2 at stage
    // 0. Each of the other four changes one condition (the stage, the cup type, the competition,
    // the listing), and that alone puts the team out.
    const Case cases[] = {
        {5, 2, 0, true, 0}, {25, 2, 0, true, 0}, {20, 2, 0, true, 0}, {5, 2, 1, true, 1},
        {12, 2, 0, true, 1}, {5, 1, 0, true, 1}, {5, 2, 0, false, 1},
    };
    for (const Case &k : cases) {
        // The season's lists outlive the cup, so they are cleared before each case. Otherwise 999
        // would still be listed in the case that needs it absent.
        TOURN_clearSeason();
        auto cup = tournCup(k.cupType);
        if (k.listed)
            TOURN_getSeason(cup.get())->listB[3] = 999;
        TOURN_appendCupTeam(cup.get(), 999);
        CompetitionRecord &c = cup->competitions[k.comp];
        group(cup.get(), k.comp, 0, 2, 0);
        c.userTeamCount = 1;
        c.userTeams[0] = 999;
        c.currentStage = (uint8_t)k.stage;
        TOURN_checkElimination(&c, 999, k.comp);
        EXPECT_EQ(c.eliminated[0], k.eliminated)
            << "type " << k.cupType << " competition " << k.comp << " stage " << k.stage;
    }
    // The last clearing keeps the listed team from reaching whatever runs next.
    TOURN_clearSeason();
}

} // namespace
