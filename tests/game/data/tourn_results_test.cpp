// Booking results: standings, tie-break rules, series that end early and
// the play-off tree moving on.
#include "game/data/tourn/tourn_results.h"

#include "game/data/tourn/tourn_stage.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cases fill this by position, so the order of the fields matters: {1, 3, 2, 5} is team 1 with
// 3 points, 2 goals for and 5 against. Fields left out are 0.
struct Row {
    uint16_t team = 0;
    uint16_t points = 0, goalsFor = 0, goalsAgainst = 0, homeGoals = 0, awayGoals = 0;
    uint8_t won = 0, awayWins = 0;
};

GroupRecord &standingsGroup(TournamentRecord *cup, std::vector<Row> rows, std::vector<uint8_t> rules)
{
    // The rows are written straight into the standings without booking a match, so a case can hold
    // totals that no set of results would give. The returned reference points into the cup and is
    // valid only as long as the cup is.
    GroupRecord &g = tournGroup(cup, 0, (int32_t)rows.size(), 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        TeamStanding &s = g.standings[i];
        s = TeamStanding{};
        s.teamId = rows[i].team;
        g.teams[i] = rows[i].team;
        s.points = rows[i].points;
        s.goalsFor = rows[i].goalsFor;
        s.goalsAgainst = rows[i].goalsAgainst;
        s.homeGoals = rows[i].homeGoals;
        s.awayGoals = rows[i].awayGoals;
        s.won = rows[i].won;
        s.awayWins = rows[i].awayWins;
    }
    // Rules apply in list order, and a later one is consulted only while the earlier ones leave
    // two teams level.
    g.rules.tieBreakCount = (uint8_t)rules.size();
    for (size_t k = 0; k < rules.size(); ++k)
        g.rules.tieBreak[k] = rules[k];
    return g;
}

std::vector<uint16_t> order(const GroupRecord &g)
{
    std::vector<uint16_t> ids;
    // Only the first teamCount rows belong to the group; the array behind them is longer.
    for (int32_t i = 0; i < g.teamCount; ++i)
        ids.push_back(g.standings[i].teamId);
    return ids;
}

// The group's fixture k with its score, booked.
FixtureRecord &fixture(TournamentRecord *cup, GroupRecord &g, int32_t k, uint16_t home, uint16_t away, int hg, int ag)
{
    // k counts from the group's first fixture, while book() takes an index into the competition's
    // whole array. The scores are only stored here and reach the standings when book() runs.
    FixtureRecord &f = cup->competitions[0].fixtures[g.fixturePtr + k];
    f.homeTeam = home;
    f.awayTeam = away;
    f.homeScore = (uint8_t)hg;
    f.awayScore = (uint8_t)ag;
    return f;
}

// Books fixture index i of group g as round processing would.
void book(TournamentRecord *cup, int32_t g, int32_t i)
{
    // TOURN_enterResult takes no fixture argument. It works on the competition's current group and
    // fixture, so both cursors must be set before the call.
    CompetitionRecord *c = &cup->competitions[0];
    c->currentGroup = (uint16_t)g;
    c->currentFixture = (uint16_t)i;
    TOURN_enterResult(c);
}

TEST(TournSort, TieBreakRulesInOrder)
{
    struct Case {
        const char *what;
        std::vector<Row> rows;
        std::vector<uint8_t> rules;
        std::vector<uint16_t> expected;
    };
    // The signed case has differences of 2 - 5 = -3 and 1 - 1 = 0; read as unsigned, -3 would be a
    // huge number and team 1 would wrongly lead. In the user list case team 50 changes places with
    // team 7, so 7 drops to third, behind 8. Teams that stay level can therefore still change
    // their order.
    const std::vector<Case> cases = {
        {"points first", {{1, 3}, {2, 6}, {3, 4}}, {}, {2, 3, 1}},
        {"no tie-break keeps the first pass's order", {{1, 3, 0}, {2, 3, 9}, {3, 3, 5}}, {}, {1, 2, 3}},
        {"more goals for", {{1, 3, 1}, {2, 3, 4}}, {22}, {2, 1}},
        {"goal difference, signed", {{1, 3, 2, 5}, {2, 3, 1, 1}}, {27}, {2, 1}},
        {"26 passes to the next rule", {{1, 3, 1}, {2, 3, 4}}, {26, 22}, {2, 1}},
        {"31 first freezes equal points", {{1, 3, 1}, {2, 3, 4}, {3, 3, 9}}, {31, 22}, {1, 2, 3}},
        {"more wins", {{1, 3, 0, 0, 0, 0, 1}, {2, 3, 0, 0, 0, 0, 2}}, {28}, {2, 1}},
        {"more away wins", {{1, 3, 0, 0, 0, 0, 1, 0}, {2, 3, 0, 0, 0, 0, 1, 1}}, {29}, {2, 1}},
        {"home goals", {{1, 3, 2, 0, 0}, {2, 3, 2, 0, 2}}, {23}, {2, 1}},
        {"user list: listed first, two unlisted never swap", {{7, 1}, {8, 1}, {50, 1}, {9, 1}}, {32}, {50, 8, 7, 9}},
        {"an unknown code has no effect", {{1, 3, 1}, {2, 3, 4}}, {99, 22}, {2, 1}},
    };
    for (const Case &c : cases) {
        auto cup = tournCup(5);
        cup->competitions[0].userTeamCount = 1;
        // Team 50 matters only to rule 32, which puts the competition's user teams first.
        cup->competitions[0].userTeams[0] = 50;
        GroupRecord &g = standingsGroup(cup.get(), c.rows, c.rules);
        TOURN_sortGroup(&cup->competitions[0], 0);
        EXPECT_EQ(order(g), c.expected) << c.what;
    }
}

TEST(TournSort, TwoLegTieWithAwayGoalsFirst)
{
    auto cup = tournCup(8);
    GroupRecord &g = tournGroup(cup.get(), 0, 2, 2);
    g.rules.tieBreakCount = 1;
    // Rule 24 compares away goals. 101 scored one at 100's ground and 100 none at 101's.
    g.rules.tieBreak[0] = 24;
    g.fixtureCount = 2;
    // The standings must exist before the first booking, because a result is credited only to
    // teams that have a row.
    TOURN_initStandings(&g);
    fixture(cup.get(), g, 0, 100, 101, 2, 1);
    fixture(cup.get(), g, 1, 101, 100, 1, 0);
    book(cup.get(), 0, 0);
    book(cup.get(), 0, 1);
    // Level on points (3 each), goals for (2 each) and difference: B's away goal decides.
    EXPECT_EQ(order(g), (std::vector<uint16_t>{101, 100}));
}

TEST(TournSort, HeadToHeadAmongTheTiedOnly)
{
    auto cup = tournCup(5);
    GroupRecord &g = tournGroup(cup.get(), 0, 3, 1);
    g.rules.tieBreakCount = 2;
    // Rule 30 counts the wins among the teams still level. Rule 22 behind it cannot part them
    // here, since each club scores exactly one goal.
    g.rules.tieBreak[0] = 30;
    g.rules.tieBreak[1] = 22;
    g.pointsWin = 3;
    g.fixtureCount = 3;
    TOURN_initStandings(&g);
    // 100 beats 101 1-0, 101 beats 102 1-0, 102 beats 100 1-0: all level
    // with one win each, but the shorter block of 101 and 102 is counted
    // again on its own and leaves 102 without one.
    fixture(cup.get(), g, 0, 100, 101, 1, 0);
    fixture(cup.get(), g, 1, 101, 102, 1, 0);
    fixture(cup.get(), g, 2, 102, 100, 1, 0);
    for (int32_t k = 0; k < 3; ++k)
        book(cup.get(), 0, k);
    EXPECT_EQ(order(g), (std::vector<uint16_t>{100, 101, 102}));
    // The counts stay in the rows after the sort. 100 keeps its win from the block of three, while
    // 101 and 102 show the recount of their own match, which 101 won.
    EXPECT_EQ(g.standings[0].headToHeadWins, 1);
    EXPECT_EQ(g.standings[1].headToHeadWins, 1);
    EXPECT_EQ(g.standings[2].headToHeadWins, 0);
}

TEST(TournBook, StandingsOfAResult)
{
    auto cup = tournCup(5);
    GroupRecord &g = tournGroup(cup.get(), 0, 2, 1);
    g.pointsWin = 3, g.pointsDraw = 1, g.pointsLose = 0;
    g.fixtureCount = 2;
    TOURN_initStandings(&g);
    fixture(cup.get(), g, 0, 100, 101, 0, 2);
    fixture(cup.get(), g, 1, 100, 101, 1, 1);
    book(cup.get(), 0, 0);
    book(cup.get(), 0, 1);
    // Booking also sorts the group, so 101 is in row 0 although it started in row 1. It has 3 + 1
    // = 4 points, and its 2 + 1 = 3 goals all count as away goals because 100 was at home in both
    // matches.
    const TeamStanding &winner = g.standings[0], &loser = g.standings[1];
    EXPECT_EQ(winner.teamId, 101);
    EXPECT_EQ(winner.points, 4);
    EXPECT_EQ(winner.awayWins, 1);
    EXPECT_EQ(winner.awayGoals, 3);
    EXPECT_EQ(loser.homeGoals, 1);
    EXPECT_EQ(loser.goalsAgainst, 3);
    EXPECT_EQ(loser.points, 1);
    EXPECT_EQ(g.fixturesPlayed, 2);
    // fixturesPlayed counts for the group and matchesBooked for the whole cup.
    EXPECT_EQ(cup->matchesBooked, 2);
    EXPECT_TRUE(cup->competitions[0].fixtures[0].flagsMinute & 2);
}

TEST(TournBook, ATeamWithoutAStandingGetsNothing)
{
    auto cup = tournCup(5);
    GroupRecord &g = tournGroup(cup.get(), 0, 2, 1);
    g.pointsWin = 3;
    g.fixtureCount = 1;
    TOURN_initStandings(&g);
    // Team 555 is in no row of the group. The home side still gets its three points, and the other
    // row, team 101, must not be credited in its place.
    fixture(cup.get(), g, 0, 100, 555, 3, 0);
    book(cup.get(), 0, 0);
    EXPECT_EQ(g.standings[0].points, 3);
    EXPECT_EQ(g.standings[0].goalsFor, 3);
    EXPECT_EQ(g.standings[1].played, 0);
}

TEST(TournBook, BestOfThreeEndsEarlyOnTwoWins)
{
    struct Case {
        int h1, a1, h2, a2;
        bool cancelled;
    };
    // The second match swaps the sides, so h2 is 101's score and a2 is 100's. In the first case
    // 100 wins 2-0 and then 1-0 away, which makes two wins. In the last a draw and one win leave
    // 100 a win short, so the third match stays open.
    const Case cases[] = {{2, 0, 0, 1, true}, {0, 1, 1, 0, true}, {1, 0, 1, 0, false}, {1, 1, 0, 1, false}};
    for (const Case &c : cases) {
        auto cup = tournCup(12);
        CompetitionRecord &comp = cup->competitions[0];
        comp.stage.stageType = 2;
        comp.stage.treeSizeCode = 60;
        comp.stage.groupCount = comp.stage.tieTotal = 1;
        GroupRecord &g = tournGroup(cup.get(), 0, 2, 3);
        g.fixtureCount = 3;
        g.tieSetUp = 1;
        TOURN_initStandings(&g);
        fixture(cup.get(), g, 0, 100, 101, c.h1, c.a1);
        fixture(cup.get(), g, 1, 101, 100, c.h2, c.a2);
        book(cup.get(), 0, 0);
        book(cup.get(), 0, 1);
        const FixtureRecord &third = comp.fixtures[2];
        EXPECT_EQ(g.fixturesPlayed, c.cancelled ? 3 : 2) << c.h1 << c.a1 << c.h2 << c.a2;
        // A match that is no longer needed is marked as booked with 255 for both scores, so code
        // that adds up goals must not take 255 as a real score. It also counts towards
        // fixturesPlayed, which is how the tie becomes complete.
        EXPECT_EQ(third.homeScore == 255 && third.awayScore == 255 && (third.flagsMinute & 2), c.cancelled);
        EXPECT_EQ(g.standings[0].played + g.standings[1].played, 4) << "the cancelled match books no standing";
    }
}

// A tree of 4 (ties 0 and 1, the final 2), one leg a tie, decided by wins.
struct Tree4 {
    std::unique_ptr<TournamentRecord> cup = tournCup(35);
    Tree4()
    {
        CompetitionRecord &c = cup->competitions[0];
        c.stage.stageType = 2;
        c.stage.treeSizeCode = 61;
        // groupCount covers only the ties set up so far and grows to 3 once the final is filled,
        // while tieTotal is 3 from the start.
        c.stage.groupCount = 2;
        c.stage.tieTotal = 3;
        c.stage.scheduleType = 50;
        for (int32_t t = 0; t < 3; ++t) {
            GroupRecord &g = c.stage.groups[t];
            g.teamCount = 2;
            g.matchesPerPairing = 1;
            g.pointsWin = 3;
            g.rules.tieBreakCount = 1;
            g.rules.tieBreak[0] = 28;
            g.roundCode = t == 2 ? 59 : 57;
        }
        // Only the two first-round ties get teams. Both scores are 0-1, so the away sides 101 and
        // 103 go through once the matches are booked.
        for (int32_t t = 0; t < 2; ++t) {
            GroupRecord &g = c.stage.groups[t];
            g.teams[0] = (uint16_t)(100 + 2 * t);
            g.teams[1] = (uint16_t)(101 + 2 * t);
            g.tieSetUp = 1;
            g.fixtureCount = 1;
            g.fixturePtr = g.firstFixture = (uint16_t)t;
            TOURN_initStandings(&g);
            fixture(cup.get(), g, 0, g.teams[0], g.teams[1], 0, 1);
        }
        c.fixtureTotal = 2;
    }
};

TEST(TournPlayoff, TheLastMatchOfARoundFillsTheNext)
{
    Tree4 tree;
    CompetitionRecord &c = tree.cup->competitions[0];
    book(tree.cup.get(), 0, 0);
    EXPECT_EQ(c.stage.groupCount, 2) << "an earlier match of the round fills nothing";
    EXPECT_FALSE(c.stage.groups[2].tieSetUp);
    // Tie 1 completes the round. The winners enter the final in tie order, 101 from tie 0 and 103
    // from tie 1.
    book(tree.cup.get(), 1, 1);
    const GroupRecord &final = c.stage.groups[2];
    EXPECT_EQ(c.stage.groupCount, 3);
    EXPECT_TRUE(final.tieSetUp);
    EXPECT_EQ(final.teams[0], 101);
    EXPECT_EQ(final.teams[1], 103);
    EXPECT_EQ(final.standings[0].teamId, 101) << "the final's standings are made";
}

TEST(TournPlayoff, TheFinalOnlyBooks)
{
    Tree4 tree;
    CompetitionRecord &c = tree.cup->competitions[0];
    book(tree.cup.get(), 0, 0);
    book(tree.cup.get(), 1, 1);
    GroupRecord &final = c.stage.groups[2];
    // The final's fixture is wherever its schedule put it; give it a score.
    final.fixtureCount = 1;
    final.fixturePtr = 2;
    fixture(tree.cup.get(), final, 0, 101, 103, 2, 0);
    book(tree.cup.get(), 2, 2);
    // No round follows the final, so the group count must not grow again.
    EXPECT_EQ(c.stage.groupCount, 3);
    EXPECT_EQ(TOURN_getWinner(tree.cup.get(), 0), 101);
    EXPECT_EQ(TOURN_getRunnerUp(tree.cup.get(), 0), 103);
    // A competition that does not exist has no winner and gives -1, which no team id can be.
    EXPECT_EQ(TOURN_getWinner(tree.cup.get(), 3), -1);
}

TEST(TournPosition, OneBasedAndAbsent)
{
    auto cup = tournCup(5);
    GroupRecord &g = tournGroup(cup.get(), 0, 3, 1);
    TOURN_initStandings(&g);
    EXPECT_EQ(TOURN_getPosition(&g, 101), 2);
    // An absent team is placed one behind the last, 3 + 1 = 4, so the result must be checked
    // against teamCount before it is used as a row.
    EXPECT_EQ(TOURN_getPosition(&g, 999), 4);
}

} // namespace

namespace {

TEST(TournPlayoff, TheFixedBracketPairsPartnerTies)
{
    Tree4 tree;
    // Under this cup type the tie booked last sends its winner to slot 1, and the partner's winner
    // takes slot 0. Booking tie 1 first and tie 0 second therefore gives 103 against 101, the
    // reverse of the order that type 35 gives.
    tree.cup->cupType = 27;
    CompetitionRecord &c = tree.cup->competitions[0];
    book(tree.cup.get(), 1, 1);
    EXPECT_FALSE(c.stage.groups[2].tieSetUp) << "the partner tie is still to play";
    book(tree.cup.get(), 0, 0);
    const GroupRecord &final = c.stage.groups[2];
    ASSERT_TRUE(final.tieSetUp);
    EXPECT_EQ(final.teams[0], 103) << "the partner's winner takes slot 0";
    EXPECT_EQ(final.teams[1], 101);
    EXPECT_EQ(c.stage.groupCount, 3);
}

} // namespace
