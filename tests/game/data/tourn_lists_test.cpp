// Competition lists, the top scorer, standings projections and the
// deciding-match words of the side records.
#include "game/data/tourn/tourn_deciding.h"
#include "game/data/tourn/tourn_form.h"
#include "game/data/tourn/tourn_lists.h"
#include "game/data/tourn/tourn_project.h"

#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_text.h"
#include "game/data/db/msetup.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Entries come back in stored order, so comparing this vector checks the order of a list as well
// as its members. An empty table gives an empty vector.
std::vector<uint16_t> listIds(int32_t table)
{
    const KvdbTable *list = KVDB_table(table);
    std::vector<uint16_t> ids;
    for (uint32_t i = 0; i < list->count; ++i)
        ids.push_back(KVDB_listEntry(list, (int32_t)i));
    return ids;
}

// Writes the count and then that many entries. Entries past the new count keep their old values,
// so the count alone marks the end. The caller must keep the vector within the size of the teams
// array.
void setTracked(std::vector<uint16_t> teams)
{
    TournTrackedTeams *t = TOURN_getTrackedTeams();
    t->count = (uint16_t)teams.size();
    for (size_t i = 0; i < teams.size(); ++i)
        t->teams[i] = teams[i];
}

// Stores a record that is zero apart from the two ids and the goals. ASSERT_EQ returns from this
// helper alone: after a failed store the calling test is marked as failed but runs on.
void setGoals(uint16_t player, uint16_t team, uint16_t goals)
{
    KvdbStatsRecord r{};
    r.playerId = player;
    r.teamId = team;
    r.goals = goals;
    ASSERT_EQ(KVDB_storeStats(&r, player, -1, 0), 1);
}

class TournLists : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        attach(kvdbSmallWorld());
    }
};

TEST_F(TournLists, TeamsInStandingsOrderAndPlayoffFirstRoundOnly)
{
    auto cup = tournCup(5);
    StageBlock &stage = cup->competitions[0].stage;
    stage.groupCount = 2;
    tournGroup(cup.get(), 0, 2, 2);
    tournGroup(cup.get(), 1, 1, 2);
    // Team 2 is placed above team 1, so a list sorted by id would fail. The expected list runs
    // through the standings of group 0 and then those of group 1.
    stage.groups[0].standings[0].teamId = 2;
    stage.groups[0].standings[1].teamId = 1;
    stage.groups[1].standings[0].teamId = 3;
    EXPECT_EQ(TOURN_listTeams(cup.get(), 0), 3);
    EXPECT_EQ(listIds(KVDB_TEAMLIST), (std::vector<uint16_t>{2, 1, 3}));

    // Team 3 is the national side of club players 101, 103, 201 and 203.
    EXPECT_EQ(TOURN_listCompetitionPlayers(cup.get(), 0), 17 + 18 + 4);
    std::vector<uint16_t> players = listIds(KVDB_PLAYERLIST);
    EXPECT_EQ(players.front(), 201);
    // Players follow the team order 2, 1, 3 with squads of 17, 18 and 4. Team 2 fills entries 0 to
    // 16, so entry 17 is team 1's first player, and team 3's four end the list at entry 38.
    EXPECT_EQ(players[17], 101);
    EXPECT_EQ(players.back(), 203);

    // A tree of code 61 starts with two ties whatever the group count says.
    stage.stageType = 2;
    stage.treeSizeCode = 61;
    // Group count 3 and team 9 in the third group are bait: going by groupCount would list four
    // teams, while the tree code limits the list to the first two groups and their three.
    stage.groupCount = 3;
    tournGroup(cup.get(), 2, 1, 1).standings[0].teamId = 9;
    EXPECT_EQ(TOURN_listTeams(cup.get(), 0), 3);
    EXPECT_EQ(TOURN_listTeams(cup.get(), 3), 0);
}

TEST_F(TournLists, TrackedAndMetTeams)
{
    auto cup = tournCup(5);
    setTracked({3, 1, 2});
    EXPECT_EQ(TOURN_listTrackedTeams(), 3);
    EXPECT_EQ(listIds(KVDB_TEAMLIST), (std::vector<uint16_t>{3, 1, 2}));
    EXPECT_EQ(TOURN_listTrackedPlayers(), 4 + 18 + 17);
    // Old marks must go before an empty result can be expected. Team 2 is marked before team 3 but
    // listed after it, so the list does not follow the order of marking. It agrees with the
    // tracked order 3, 1, 2 once the unmarked team 1 is dropped.
    TOURN_clearSaveBlock();
    EXPECT_EQ(TOURN_listMetTeams(cup.get()), 0);
    TOURN_markTeamMet(2);
    TOURN_markTeamMet(3);
    EXPECT_EQ(TOURN_listMetTeams(cup.get()), 2);
    EXPECT_EQ(listIds(KVDB_TEAMLIST), (std::vector<uint16_t>{3, 2}));
}

TEST_F(TournLists, TopScorer)
{
    struct Case {
        const char *what;
        std::vector<std::array<uint16_t, 3>> goals; // player, team, goals
        std::vector<uint16_t> users;
        uint32_t expectGoals;
        uint16_t expectPlayer; // 0: no name written
    };
    // With 105, 203 and 110 level on 7, user order {2, 1} picks 203 of team 2 and {1, 2} picks 105
    // of team 1. Player 110 is level and in team 1 too, but 105 comes out ahead of him.
    const Case cases[] = {
        {"nobody scored", {}, {}, 0, 0},
        {"one leader", {{105, 1, 4}, {203, 2, 9}, {110, 1, 2}}, {}, 9, 203},
        {"three level on 7: the user list breaks the tie", {{105, 1, 7}, {203, 2, 7}, {110, 1, 7}, {111, 1, 1}},
         {2, 1}, 7, 203},
        {"the same three with the other user order", {{105, 1, 7}, {203, 2, 7}, {110, 1, 7}, {111, 1, 1}},
         {1, 2}, 7, 105},
        {"chasers level with each other do not matter", {{105, 1, 3}, {110, 1, 3}, {203, 2, 8}}, {}, 8, 203},
    };
    for (const Case &c : cases) {
        // Statistics live outside the cup, so a fresh cup does not clear them. The reset keeps the
        // goals of one case out of the next.
        KVDB_resetStats();
        for (const auto &g : c.goals)
            setGoals(g[0], g[1], g[2]);
        auto cup = tournCup(5);
        CompetitionRecord &comp = cup->competitions[0];
        comp.userTeamCount = (uint8_t)c.users.size();
        for (size_t i = 0; i < c.users.size(); ++i)
            comp.userTeams[i] = c.users[i];
        setTracked({1, 2});
        TopScorerInfo info{};
        // The 77 is a marker: when nobody has scored, goals must come back as 0, which shows that
        // the field is written even then.
        info.goals = 77;
        TOURN_findTopScorer(cup.get(), &info);
        EXPECT_EQ(info.goals, c.expectGoals) << c.what;
        if (!c.expectPlayer) {
            EXPECT_EQ(info.name[0], 0) << c.what;
            continue;
        }
        KvdbPlayerRecord p;
        ASSERT_TRUE(KVDB_getPlayer(&p, c.expectPlayer));
        EXPECT_EQ(std::u16string(info.name), std::u16string(p.name).substr(0, 33)) << c.what;
    }
}

// A group of teams 100.. with standings points and the fixtures still to play.
struct Projection {
    const char *what;
    std::vector<uint16_t> points;
    int32_t played; // each team's matches played
    std::vector<std::pair<uint16_t, uint16_t>> fixtures; // the first is the one in hand, skipped
    uint16_t team;
    // Places count from 0 at the top; both are -1 when the team is not in the group.
    int32_t best, worst;
};

int32_t project(const Projection &p, bool best)
{
    auto cup = tournCup(5);
    int32_t n = (int32_t)p.points.size();
    GroupRecord &g = tournGroup(cup.get(), 0, n, 2);
    g.rules.tieBreakCount = 1;
    g.rules.tieBreak[0] = 22;
    for (int32_t i = 0; i < n; ++i) {
        g.standings[i].teamId = (uint16_t)(100 + i);
        g.standings[i].points = p.points[(size_t)i];
        g.standings[i].played = (uint8_t)p.played;
    }
    g.fixtureCount = (uint16_t)p.fixtures.size();
    // With no fixture played, fixture 0 is the one in hand and the projection starts after it. A
    // case with a single fixture therefore has nothing left to project.
    g.fixturesPlayed = 0;
    for (size_t k = 0; k < p.fixtures.size(); ++k) {
        cup->competitions[0].fixtures[k].homeTeam = p.fixtures[k].first;
        cup->competitions[0].fixtures[k].awayTeam = p.fixtures[k].second;
    }
    return best ? TOURN_projectBest(&cup->competitions[0], 0, p.team)
                : TOURN_projectWorst(&cup->competitions[0], 0, p.team);
}

TEST(TournProjection, BestAndWorstOfSmallGroups)
{
    // In the third case 100 on 6 still meets 102 and 101. At three points a win it can reach 12,
    // above 9 and 7, for place 0; two defeats leave it below both, place 2. In the fourth, 101 and
    // 102 already stand on 7 and 103 has no match left after the one in hand, so 100 is third
    // either way. In the fifth, 103 can reach 6 at most, far below 30.
    const Projection cases[] = {
        {"no fixture left: the initial sort", {3, 9, 6}, 2, {{100, 101}}, 100, 2, 2},
        {"goal fields break a tie on points", {6, 6, 6}, 2, {{100, 101}}, 101, 0, 2},
        {"the team's own matches go its way or against it", {6, 9, 7}, 2, {{100, 101}, {100, 102}, {101, 100}},
         100, 0, 2},
        {"two rivals meet: best lets them share, worst lets one pass",
         {6, 7, 7, 0}, 2, {{103, 100}, {101, 102}}, 100, 2, 2},
        {"a team that cannot be caught", {30, 0, 0, 0}, 3, {{101, 102}, {101, 103}, {102, 103}}, 100, 0, 0},
        {"absent team", {3, 3}, 1, {{100, 101}}, 7, -1, -1},
    };
    for (const Projection &p : cases) {
        EXPECT_EQ(project(p, true), p.best) << p.what;
        EXPECT_EQ(project(p, false), p.worst) << p.what;
    }
}

struct Words {
    int32_t trailer, level, leader;
};

Words side(int32_t s)
{
    const MatchTeamSetup *r = MSETUP_getSide(s);
    return {r->trailerThreshold, r->levelThreshold, r->leaderThreshold};
}

TEST(TournDeciding, WordsByCupTypeAndRound)
{
    struct Case {
        const char *what;
        int32_t type, comp, stage, roundCode, played, count;
        int32_t firstHome, firstAway;
        int32_t leader0, leader1; // the leader's words after; the others -1
    };
    // A fixture is the last one when played plus 1 equals count, as with 1 of 2 or 5 of 6. Type 20
    // is tested with 1 of 3 played: a first match of 0-2 gives the word 0 to side 0, 3-1 gives it
    // to side 1 and 1-1 to neither. Round codes 57 and 59 let this happen, 56 does not.
    const Case cases[] = {
        {"friendly", 2, 0, 0, 54, 1, 2, 0, 0, -1, -1},
        {"type 32", 32, 0, 0, 54, 1, 2, 0, 0, -1, -1},
        {"league: competition 0 never decides", 5, 0, 0, 54, 1, 2, 0, 0, -1, -1},
        {"league cup final leg", 5, 1, 1, 54, 1, 2, 0, 0, 0, 0},
        {"league cup, not the last fixture", 5, 1, 1, 54, 0, 2, 0, 0, -1, -1},
        {"league cup, no round code", 5, 1, 1, 0, 1, 2, 0, 0, -1, -1},
        {"competition 2's first stage", 7, 2, 0, 0, 0, 1, 0, 0, 0, 0},
        {"competition 1's first stage is not enough", 7, 1, 0, 0, 0, 1, 0, 0, -1, -1},
        {"cup last fixture", 31, 0, 1, 59, 0, 1, 0, 0, 0, 0},
        {"type 36 group stage last fixture", 36, 0, 0, 0, 5, 6, 0, 0, 0, 0},
        {"type 34 group stage", 34, 0, 0, 0, 5, 6, 0, 0, -1, -1},
        {"type 20 second leg: the home loser", 20, 0, 1, 57, 1, 3, 0, 2, 0, -1},
        {"type 20 second leg: the away loser", 20, 0, 1, 59, 1, 3, 3, 1, -1, 0},
        {"type 20 second leg after a draw", 20, 0, 1, 59, 1, 3, 1, 1, -1, -1},
        {"type 20 second leg, round 3", 20, 0, 1, 56, 1, 3, 0, 2, -1, -1},
    };
    for (const Case &c : cases) {
        auto cup = tournCup(c.type);
        cup->currentComp = (uint16_t)c.comp;
        CompetitionRecord &comp = cup->competitions[c.comp];
        comp.currentStage = (uint8_t)c.stage;
        comp.currentGroup = 0;
        GroupRecord &g = comp.stage.groups[0];
        g.roundCode = (uint8_t)c.roundCode;
        g.fixturesPlayed = (uint16_t)c.played;
        g.fixtureCount = (uint16_t)c.count;
        comp.fixtures[0].homeScore = (uint8_t)c.firstHome;
        comp.fixtures[0].awayScore = (uint8_t)c.firstAway;
        for (int32_t s = 0; s < 2; ++s) {
            // The side records outlast a case. No case expects 5, so a -1 or 0 found afterwards
            // was written by the call.
            MSETUP_getSide(s)->trailerThreshold = 5;
            MSETUP_getSide(s)->levelThreshold = 5;
            MSETUP_getSide(s)->leaderThreshold = 5;
        }
        TOURN_setDecidingMatchWords(cup.get());
        for (int32_t s = 0; s < 2; ++s) {
            Words w = side(s);
            EXPECT_EQ(w.trailer, -1) << c.what << " side " << s;
            EXPECT_EQ(w.level, -1) << c.what << " side " << s;
            EXPECT_EQ(w.leader, s ? c.leader1 : c.leader0) << c.what << " side " << s;
        }
    }
    // Types the words do not concern keep theirs.
    auto cup = tournCup(22);
    MSETUP_getSide(0)->leaderThreshold = 5;
    TOURN_setDecidingMatchWords(cup.get());
    EXPECT_EQ(side(0).leader, 5);
}

TEST(TournDeciding, SideFlagsClearedInLeagueTypes)
{
    // Starting from all ones shows both what is cleared and what is kept: 0xFFFFFE00 means bits 0
    // to 8 go and bit 9 upwards stays. Types 21 and 34 leave the whole word alone.
    const std::pair<int32_t, uint32_t> cases[] = {
        {5, 0xFFFFFE00u}, {20, 0xFFFFFE00u}, {26, 0xFFFFFE00u}, {32, 0xFFFFFE00u}, {21, 0xFFFFFFFFu}, {34, 0xFFFFFFFFu}};
    for (auto [type, expected] : cases) {
        auto cup = tournCup(type);
        MSETUP_getSide(0)->sideFlags = 0xFFFFFFFFu;
        MSETUP_getSide(1)->sideFlags = 0xFFFFFFFFu;
        TOURN_clearSideFlags(cup.get());
        EXPECT_EQ(MSETUP_getSide(0)->sideFlags, expected) << type;
        EXPECT_EQ(MSETUP_getSide(1)->sideFlags, expected) << type;
    }
}

} // namespace

namespace {

// Fixtures of two groups listed in the order table interleaved, so a fixture's
// index and its place in the order differ.
TEST(TournForm, PointsOfTheLastMatchesInListedOrder)
{
    auto cup = tournCup(5);
    CompetitionRecord &c = cup->competitions[0];
    c.stage.groupCount = 2;
    struct Row {
        uint16_t home, away;
        uint8_t hg, ag;
    };
    // Indices 0-3 group 0 (team 100), 4-7 group 1.
    const Row rows[8] = {{100, 101, 2, 0}, {102, 100, 1, 1}, {100, 103, 0, 3}, {101, 100, 0, 1},
                         {200, 201, 1, 0}, {202, 203, 0, 0}, {201, 202, 2, 2}, {203, 200, 1, 0}};
    for (int32_t i = 0; i < 8; ++i) {
        c.fixtures[i].homeTeam = rows[i].home;
        c.fixtures[i].awayTeam = rows[i].away;
        c.fixtures[i].homeScore = rows[i].hg;
        c.fixtures[i].awayScore = rows[i].ag;
    }
    // Index 3 sits at place 6 and index 6 at place 5. Form is gathered by walking back from the
    // place before the current fixture, passing over matches the team did not play in.
    const uint16_t order[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    std::copy(order, order + 8, c.fixtureOrder);
    c.fixtureCount = 8;
    struct Case {
        uint16_t current; // a fixture index
        int32_t team, n, expected;
    };
    // Zero points and no answer are different results: one lost match gives 0, while fewer than n
    // earlier matches give -1. For fixture 7, team 100 has four behind it, worth 3, 0, 1 and 3
    // from the latest back, making 7.
    const Case cases[] = {
        {3, 100, 3, 0 + 1 + 3}, // before index 3 (place 6): 0-3 loss, 1-1 draw, 2-0 win
        {3, 100, 1, 0},
        {3, 100, 4, -1},        // only three played
        {7, 100, 4, 3 + 0 + 1 + 3},
        {6, 200, 1, 3},         // place 5: the walk back finds 200's win at place 1
        {0, 100, 1, -1},
    };
    for (const Case &k : cases) {
        c.currentFixture = k.current;
        EXPECT_EQ(TOURN_getForm(cup.get(), k.team, k.n), k.expected) << k.current << " " << k.team << " " << k.n;
    }
    // With no groups the answer is -1, although team 100 has four matches before fixture 7.
    c.stage.groupCount = 0;
    c.currentFixture = 7;
    EXPECT_EQ(TOURN_getForm(cup.get(), 100, 1), -1);
}

} // namespace

namespace {

TEST(TournProjection, SixPlacesForTheSideAndTheGroupKept)
{
    auto cup = tournCup(5);
    GroupRecord &g = tournGroup(cup.get(), 0, 3, 1);
    g.pointsWin = 3;
    g.pointsDraw = 1;
    g.rules.tieBreakCount = 1;
    g.rules.tieBreak[0] = 22;
    const uint16_t points[3] = {3, 3, 0};
    for (int32_t i = 0; i < 3; ++i) {
        g.standings[i].teamId = (uint16_t)(100 + i);
        g.standings[i].points = points[i];
        g.standings[i].played = 1;
    }
    // The fixture in hand 100 v 101, then 102 v 100 still to play.
    CompetitionRecord &c = cup->competitions[0];
    c.fixtures[0].homeTeam = 100;
    c.fixtures[0].awayTeam = 101;
    c.fixtures[1].homeTeam = 102;
    c.fixtures[1].awayTeam = 100;
    g.fixtureCount = 2;
    g.fixturesPlayed = 0;
    c.currentFixture = 0;
    // Taken before the call so that memcmp can show the live table unchanged byte for byte; a
    // trial result left in it would distort the real standings.
    const GroupRecord before = g;
    MatchTeamSetup record{};
    TOURN_projectPositions(cup.get(), &record, 0);
    // Worst case, 102 then beats 100: after a win 100 still leads on 6; after a
    // defeat it is level with 102 on 3 and loses on goals; after a draw 101
    // leads it on goals at 4. Best case 100 wins at 102: first each time (after
    // a defeat level with 101 on 6, ahead on goals).
    const int32_t expected[6] = {0, 2, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(record.projections, record.projections + 6),
              std::vector<int32_t>(expected, expected + 6));
    EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0);

    // Six teams meeting twice, the side's first match: every place is open.
    GroupRecord &league = tournGroup(cup.get(), 0, 6, 2);
    for (int32_t i = 0; i < 6; ++i) {
        // Group 0 is used again, so the earlier points have to be emptied out. The result record
        // is reused too, and its old 0, 2, 1 must give way to 5, the last of six places.
        league.standings[i] = TeamStanding{};
        league.standings[i].teamId = (uint16_t)(100 + i);
    }
    TOURN_projectPositions(cup.get(), &record, 1);
    const int32_t open[6] = {5, 5, 5, 0, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(record.projections, record.projections + 6),
              std::vector<int32_t>(open, open + 6));
}

} // namespace
