// Computer scores by strength, the history codes and the player statistics
// of a match.
#include "game/data/tourn/tourn_simulate.h"

#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_strength.h"
#include "game/data/db/kvdb_stats.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

namespace {

// A team of the strength table with that strength.
uint16_t teamOfStrength(int32_t strength, int32_t skip = 0)
{
    // The walk ends at the row whose team is 0. Because && stops early, skip only falls on rows of
    // the wanted strength, so skip 1 returns the second such team.
    for (const TournStrengthRow *row = TOURN_strengthTable; row->team; ++row)
        if (row->strength == strength && skip-- == 0)
            return row->team;
    // No row matched; 0 is also the table's end mark, so it cannot be mistaken for a listed team.
    return 0;
}

struct Outcomes {
    int32_t draws = 0, homeWins = 0, awayWins = 0;
};

// n scores of one fixture, the group's last fixture when `last`.
Outcomes simulate(int32_t cupType, uint16_t home, uint16_t away, bool last, int32_t n = 20000)
{
    auto cup = tournCup(cupType);
    // Fixed seeds make each call replay the same random sequence, so the shares tested below do
    // not vary from run to run.
    uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
    TOURN_seedRandom(cup.get(), seeds);
    GroupRecord &g = cup->competitions[0].stage.groups[0];
    g.fixtureCount = 2;
    // With two fixtures in the group, one already played makes the simulated one the last; none
    // played leaves another to follow.
    g.fixturesPlayed = last ? 1 : 0;
    Outcomes o;
    for (int32_t i = 0; i < n; ++i) {
        // The fixture starts empty each round, while the cup, and with it the random state,
        // carries on; reseeding inside the loop would repeat one score n times.
        FixtureRecord f{};
        f.homeTeam = home;
        f.awayTeam = away;
        TOURN_simulateResult(cup.get(), &f);
        EXPECT_LE(f.homeScore, 6);
        EXPECT_LE(f.awayScore, 6);
        // The conditional yields a reference, so the increment below reaches the chosen member of
        // o: 2-1 counts in homeWins, 1-1 in draws.
        int32_t &count = f.homeScore == f.awayScore ? o.draws : f.homeScore > f.awayScore ? o.homeWins : o.awayWins;
        ++count;
    }
    return o;
}

TEST(TournScore, StrengthTableHasItsCounts)
{
    // Indexed by strength. The entries add up to 406, the row count asserted below, so a row moved
    // between strengths shows up as two wrong counts.
    const int32_t counts[21] = {0, 0, 0, 0, 2, 3, 6, 13, 23, 38, 33, 39, 45, 46, 39, 35, 29, 22, 16, 10, 7};
    int32_t seen[21] = {};
    ASSERT_EQ(TOURN_strengthRows, 406);
    for (int32_t i = 0; i < TOURN_strengthRows; ++i) {
        const TournStrengthRow &row = TOURN_strengthTable[i];
        // This has to be an ASSERT: the strength indexes seen next, and a value above 20 would
        // write past its end.
        ASSERT_TRUE(row.strength >= 4 && row.strength <= 20);
        seen[row.strength]++;
        if (i > 0) {
            EXPECT_LE(row.strength, TOURN_strengthTable[i - 1].strength) << "strongest first";
        }
    }
    for (int32_t s = 4; s <= 20; ++s)
        EXPECT_EQ(seen[s], counts[s]) << "strength " << s;
    // The row after the last one carries team 0, which is what stops the loop in teamOfStrength.
    EXPECT_EQ(TOURN_strengthTable[406].team, 0);
    const uint16_t fixed[][2] = {{11, 20}, {1370, 20}, {1, 19}, {1386, 19}, {85, 5}, {1524, 5}, {260, 4}, {620, 4}};
    for (auto &f : fixed)
        EXPECT_EQ(TOURN_getStrength(f[0]), f[1]) << "team " << f[0];
    // A team without a row gets 1, below the table's lowest strength of 4.
    EXPECT_EQ(TOURN_getStrength(65000), 1);
}

TEST(TournScore, OutcomesByStrength)
{
    struct Case {
        const char *what;
        uint16_t home, away;
        bool last;
        double draws, stronger, weaker; // shares
        // Tells which side's wins are held against the stronger share. For two equal teams it is
        // false, so the away side is expected to have the 0.30.
        bool homeStronger;
    };
    const Case cases[] = {
        {"two unrated teams are close", 65000, 65001, false, 0.50, 0.30, 0.19, false},
        {"18 at home to 17 is not close (the difference wraps)", teamOfStrength(18), teamOfStrength(17), false, 0.20,
         0.66, 0.14, true},
        {"17 at home to 18 is close", teamOfStrength(17), teamOfStrength(18), false, 0.50, 0.30, 0.19, false},
        {"a series' last match is never drawn", teamOfStrength(20), teamOfStrength(10), true, 0.0, 0.76, 0.24, true},
    };
    for (const Case &c : cases) {
        Outcomes o = simulate(35, c.home, c.away, c.last);
        // Every simulated match raises exactly one counter, so n is the 20000 of simulate's
        // default.
        double n = o.draws + o.homeWins + o.awayWins;
        double stronger = (c.homeStronger ? o.homeWins : o.awayWins) / n;
        double weaker = (c.homeStronger ? o.awayWins : o.homeWins) / n;
        // A share near 0.50 over 20000 matches has a standard deviation of about 0.0035, so 0.015
        // leaves room for roughly four of them.
        EXPECT_NEAR(o.draws / n, c.draws, 0.015) << c.what;
        EXPECT_NEAR(stronger, c.stronger, 0.015) << c.what;
        EXPECT_NEAR(weaker, c.weaker, 0.015) << c.what;
    }
}

TEST(TournScore, AUserTeamNarrowsTheOdds)
{
    Outcomes plain = simulate(35, teamOfStrength(20), teamOfStrength(10), false);
    EXPECT_NEAR(plain.draws / 20000.0, 0.20, 0.015);
    // With the home side a user team of competition 0 the draw limit is 40.
    auto user = tournCup(35);
    user->competitions[0].userTeamCount = 1;
    // teamOfStrength returns the first matching row each time, so this is the same team as the
    // fixture's home side below.
    user->competitions[0].userTeams[0] = teamOfStrength(20);
    uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
    TOURN_seedRandom(user.get(), seeds);
    int32_t draws = 0;
    for (int32_t i = 0; i < 20000; ++i) {
        FixtureRecord f{};
        f.homeTeam = teamOfStrength(20);
        f.awayTeam = teamOfStrength(10);
        TOURN_simulateResult(user.get(), &f);
        draws += f.homeScore == f.awayScore;
    }
    // The same pairing drew 0.20 of its matches without a user team, so only the user entry
    // accounts for the doubling.
    EXPECT_NEAR(draws / 20000.0, 0.40, 0.015);
}

TEST(TournHistory, TwoBitsAMatch)
{
    auto cup = tournCup(35);
    // The block is fetched by a global call and not owned by the cup, so it is emptied before this
    // cup records into it.
    TOURN_clearSaveBlock();
    cup->saveBlock = TOURN_getSaveBlock();
    const int32_t codes[] = {1, 2, 0, 1, 2};
    for (int32_t code : codes)
        TOURN_recordHistory(cup.get(), code);
    // The cursor counts matches, not bytes. Five codes of two bits need ten bits, so reading them
    // all back also crosses a byte boundary.
    EXPECT_EQ(cup->historyCursor, 5);
    for (int32_t n = 0; n < 5; ++n)
        EXPECT_EQ(TOURN_getHistoryCode(cup->saveBlock, n), codes[n]);
}

class TournPlayerStats : public KvdbTest {};

TEST_F(TournPlayerStats, APlayersMatchByHisRecord)
{
    struct Case {
        const char *what;
        int32_t type;
        KvdbStatsRecord before;
        int32_t goals, yellow, red, injury;
        // The expected return value: 0 when the player was suspended or injured before the match,
        // 1 otherwise.
        int32_t counted;
        uint8_t suspension, injuryAfter, yellowAfter, redAfter;
        uint16_t goalsAfter;
    };
    auto rec = [](uint8_t yellow, uint8_t suspension, uint8_t injury, uint8_t out = 0) {
        KvdbStatsRecord r{};
        r.yellowCards = yellow;
        r.suspension = suspension;
        r.injury = injury;
        r.isOut = out;
        // Starting from one goal separates a record left alone (1) from one added to (1 + 3 = 4 in
        // the last case).
        r.goals = 1;
        return r;
    };
    // The yellow cases turn on the total after the match: 1 + 1 and 0 + 2 reach two and suspend, 2
    // + 1 passes it and does not.
    const Case cases[] = {
        {"suspended and injured: both count down, goals not added", 5, rec(0, 2, 3), 2, 0, 0, 0, 0, 1, 2, 0, 0, 1},
        {"injured: counts down", 5, rec(0, 0, 2), 1, 0, 0, 0, 0, 0, 1, 0, 0, 1},
        {"a second yellow suspends", 5, rec(1, 0, 0), 0, 1, 0, 0, 1, 1, 0, 2, 0, 1},
        {"a third does not", 5, rec(2, 0, 0), 0, 1, 0, 0, 1, 0, 0, 3, 0, 1},
        {"two in one match suspend", 5, rec(0, 0, 0), 0, 2, 0, 0, 1, 1, 0, 2, 0, 1},
        {"red and yellow: the yellow is not added", 5, rec(0, 0, 0), 0, 1, 1, 0, 1, 1, 0, 0, 1, 1},
        {"friendly types never suspend", 3, rec(1, 0, 0), 0, 1, 0, 0, 1, 0, 0, 2, 0, 1},
        {"a new injury and goals", 5, rec(0, 0, 0), 3, 0, 0, 2, 1, 0, 2, 0, 0, 4},
    };
    for (const Case &c : cases) {
        // All cases use player 42, so the previous case's record must go first.
        KVDB_resetStats();
        KvdbStatsRecord r = c.before;
        r.playerId = 42;
        ASSERT_EQ(KVDB_storeStats(&r, 42, -1, 0), 1);
        auto cup = tournCup(c.type);
        EXPECT_EQ(TOURN_updatePlayerStats(cup.get(), 42, 7, c.goals, c.yellow, c.red, c.injury, 0, 0), c.counted)
            << c.what;
        KvdbStatsRecord after;
        KVDB_getStats(&after, 42, 0);
        EXPECT_EQ(after.suspension, c.suspension) << c.what;
        EXPECT_EQ(after.injury, c.injuryAfter) << c.what;
        EXPECT_EQ(after.yellowCards, c.yellowAfter) << c.what;
        EXPECT_EQ(after.redCards, c.redAfter) << c.what;
        EXPECT_EQ(after.goals, c.goalsAfter) << c.what;
    }
}

TEST_F(TournPlayerStats, OutForTheCompetitionIsNeverCounted)
{
    KvdbStatsRecord r{};
    r.playerId = 42;
    r.isOut = 1;
    r.goals = 1;
    ASSERT_EQ(KVDB_storeStats(&r, 42, -1, 0), 1);
    auto cup = tournCup(5);
    // Suspension and injury are both zero here, so isOut alone makes the call return 0 and keeps
    // the three goals out.
    EXPECT_EQ(TOURN_updatePlayerStats(cup.get(), 42, 7, 3, 0, 0, 0, 0, 0), 0);
    KvdbStatsRecord after;
    KVDB_getStats(&after, 42, 0);
    EXPECT_EQ(after.goals, 1);
}

} // namespace
