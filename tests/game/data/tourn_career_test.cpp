// Career season ends over hand-made final tables in a small world: the club's
// league (13) of ten teams, a second division (14) of two, a one-team league
// (19, the first division of another country) and the region league (65).
#include "game/data/tourn/tourn_career.h"

#include "game/data/tourn/tourn_season.h"
#include "game/match/honours.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_sample.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

KvdbwWorld careerWorld()
{
    KvdbwWorld world;
    std::vector<uint16_t> first, second{11, 12}, region;
    for (uint16_t id = 1; id <= 10; ++id)
        first.push_back(id);
    for (uint16_t id = 40; id < 60; ++id)
        region.push_back(id);
    region.push_back(875); // also in the fixed fill: listed once
    world.leagues = {kvdbLeague(13, 0, false, first, u"First"), kvdbLeague(14, 0, false, second, u"Second"),
                     kvdbLeague(19, 0, false, {60}, u"Alone"), kvdbLeague(65, 0, false, region, u"Region")};
    std::vector<uint16_t> all = first;
    all.insert(all.end(), second.begin(), second.end());
    all.insert(all.end(), region.begin(), region.end() - 1);
    all.push_back(60);
    for (uint16_t id : all)
        world.teams.push_back(kvdbTeam(id, u"Team", {}));
    return world;
}

class TournCareer : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        attach(careerWorld());
        reset();
    }

    void TearDown() override
    {
        TOURN_clearSeason();
        KvdbTest::TearDown();
    }

    // A fresh season of the club (1) in league index 0, every first-division
    // team in the season's list.
    void reset()
    {
        TOURN_clearSeason();
        cup = tournCup(5);
        cup->compCount = 1;
        cup->randomState[0] = 12345;
        SeasonRecord *s = TOURN_getSeason(cup.get());
        s->club = 1;
        s->leagueIndex = 0;
        s->relegationCount = s->promotionCount = 3;
        TOURN_loadLowerDivision();
        for (uint16_t id = 1; id <= 10; ++id)
            TOURN_addSeasonTeam(id);
    }

    // The league's final table with the club at rank `clubRank`.
    void finalTable(int32_t clubRank)
    {
        GroupRecord &g = cup->competitions[0].stage.groups[0];
        g.teamCount = 10;
        std::vector<uint16_t> order{2, 3, 4, 5, 6, 7, 8, 9, 10};
        order.insert(order.begin() + clubRank, 1);
        for (int32_t i = 0; i < 10; ++i)
            g.standings[i].teamId = order[i];
    }

    // The national cup (competition 1) won by the team.
    void cupWonBy(uint16_t team)
    {
        cup->compCount = 2;
        GroupRecord &g = cup->competitions[1].stage.groups[0];
        g.teamCount = 2;
        g.teams[0] = team;
        g.teams[1] = 99;
        g.standings[0].teamId = team;
        g.standings[0].points = 3;
        g.standings[1].teamId = 99;
    }

    std::unique_ptr<TournamentRecord> cup;
};

TEST_F(TournCareer, QualificationAndOutcomeByFinalPlace)
{
    struct Case {
        int32_t rank, season;
        uint16_t cupWinner; // 0: no national cup
        int32_t kind, code, outcome;
        std::vector<uint16_t> a, b, c; // the league's qualifiers
    };
    const Case cases[] = {
        {0, 0, 0, 2, 1, 1, {3}, {1, 2}, {}},                 // champion
        {2, 0, 0, 2, 0, 1, {1}, {2, 3}, {}},                 // third: first stage
        {3, 0, 0, 1, 1, 1, {}, {}, {1, 5}},                  // fourth: competition C
        {6, 0, 0, 0, 0, 1, {}, {}, {}},                      // seventh: nothing
        {6, 0, 1, 1, 0, 1, {}, {}, {1, 5, 6}},               // seventh with the national cup
        {3, 0, 7, 1, 1, 1, {}, {}, {1, 5, 7}},               // another club's cup win enters C
        {9, 0, 0, 0, 0, 0, {}, {}, {}},                      // last: relegated
        {7, 0, 0, 0, 0, 0, {}, {}, {}},                      // eighth of ten: relegated
        {4, 2, 0, 1, 1, 2, {}, {}, {1, 5}},                  // third season over
    };
    for (const Case &k : cases) {
        reset();
        finalTable(k.rank);
        if (k.cupWinner)
            cupWonBy(k.cupWinner);
        SeasonRecord *s = TOURN_getSeason(cup.get());
        s->seasonNumber = (uint16_t)k.season;
        EXPECT_EQ(TOURN_seasonEnd(cup.get()), 0);
        std::string at = "rank " + std::to_string(k.rank) + " cup " + std::to_string(k.cupWinner);
        EXPECT_EQ(s->finalRank, k.rank) << at;
        EXPECT_EQ(s->qualificationKind, k.kind) << at;
        EXPECT_EQ(s->qualificationCode, k.code) << at;
        EXPECT_EQ(s->careerOutcome, k.outcome) << at;
        EXPECT_EQ(cup->careerOver, k.outcome != 1) << at;
        EXPECT_EQ(std::vector<uint16_t>(s->qualifiersA, s->qualifiersA + s->countA), k.a) << at;
        EXPECT_EQ(std::vector<uint16_t>(s->qualifiersB, s->qualifiersB + s->countB), k.b) << at;
        EXPECT_EQ(std::vector<uint16_t>(s->qualifiersC, s->qualifiersC + s->countC), k.c) << at;
        EXPECT_EQ(s->seasonNumber, k.season + 1) << at;
    }
}

TEST_F(TournCareer, HonoursOfTheChampionAndCupWinner)
{
    finalTable(0);
    cupWonBy(1);
    MATCH_getHonours()->trackedTeams = 5;
    MATCH_getHonours()->topScorerGoals = 31;
    TOURN_seasonEnd(cup.get());
    EXPECT_EQ(MATCH_getHonours()->trackedTeams, 0u) << "a season's end clears the match's honours block";
    EXPECT_EQ(MATCH_getHonours()->topScorerGoals, 0u);
    const uint16_t champion = 1 << 4, runnerUp = 1 << 5, cupBit = 1 << 6, doubleBit = 1 << 1;
    EXPECT_EQ(TOURN_getTeamFlags(1), champion | cupBit | doubleBit);
    EXPECT_EQ(TOURN_getTeamFlags(2), runnerUp);
    EXPECT_EQ(TOURN_getTeamFlags(3), 0);
    EXPECT_EQ(TOURN_getTeamFlags(99), -1) << "not in the season's team list";
    const SeasonRecord *s = TOURN_getSeason(cup.get());
    EXPECT_EQ(std::vector<uint16_t>(s->topSix, s->topSix + 6), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s->cupWinner, 1);
    EXPECT_EQ(s->cupRunnerUp, 99);
}

TEST_F(TournCareer, PromotionFromASecondDivisionSmallerThanTheCount)
{
    finalTable(0);
    TOURN_seasonEnd(cup.get());
    const SeasonRecord *s = TOURN_getSeason(cup.get());
    // Two teams can go up: each once, the league keeps ten.
    EXPECT_EQ(std::set<uint16_t>(s->promoted, s->promoted + 2), (std::set<uint16_t>{11, 12}));
    EXPECT_EQ(s->promoted[2], 0);
    EXPECT_EQ(std::vector<uint16_t>(s->relegated, s->relegated + 3), (std::vector<uint16_t>{10, 9, 8}));
    std::vector<uint16_t> next(s->nextLeague, s->nextLeague + 10);
    EXPECT_EQ(std::set<uint16_t>(next.begin(), next.end()).size(), 10u);
    EXPECT_EQ(s->nextLeague[10], 0);
    EXPECT_EQ(next[8], s->promoted[0]);
    EXPECT_EQ(next[9], s->promoted[1]);
    // The relegated take the promoted teams' slots, last place first.
    std::set<uint16_t> lower(s->lowerDivision, s->lowerDivision + 2);
    EXPECT_EQ(lower, (std::set<uint16_t>{10, 9}));

    // An empty second division promotes nobody and draws nothing.
    reset();
    SeasonRecord *e = TOURN_getSeason(cup.get());
    e->lowerDivisionCount = 0;
    std::fill(std::begin(e->lowerDivision), std::end(e->lowerDivision), 0);
    finalTable(4);
    TOURN_seasonEnd(cup.get());
    EXPECT_EQ(e->promoted[0], 0);
    EXPECT_EQ(std::vector<uint16_t>(e->nextLeague, e->nextLeague + 10),
              std::vector<uint16_t>(e->finalOrder, e->finalOrder + 10));
}

TEST_F(TournCareer, ContinentalListsEndAndHoldNoTeamTwice)
{
    finalTable(2); // kind 2, first stage: lists A and B are built
    TOURN_seasonEnd(cup.get());
    const SeasonRecord *s = TOURN_getSeason(cup.get());
    std::vector<uint16_t> a(s->listA, s->listA + 32);
    EXPECT_EQ(std::count(a.begin(), a.end(), 0), 0) << "filled to 32";
    EXPECT_EQ(std::set<uint16_t>(a.begin(), a.end()).size(), 32u) << "no team twice";
    EXPECT_EQ(std::count(a.begin(), a.end(), 60), 1) << "the one-team league gives its one team";
    EXPECT_EQ(std::count(a.begin(), a.end(), 1), 1);
    EXPECT_EQ(s->listA[32], 0);
    std::vector<uint16_t> b(s->listB, s->listB + 16);
    // Qualifiers 2 and 3, the fixed four; the one-team league's only team is in A.
    EXPECT_EQ(std::multiset<uint16_t>(b.begin(), b.end()),
              (std::multiset<uint16_t>{2, 3, 328, 923, 898, 327, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    reset();
    finalTable(3); // kind 1: list C, three passes over a league of one team
    TOURN_seasonEnd(cup.get());
    std::vector<uint16_t> c(s->listC, s->listC + 32);
    EXPECT_EQ(std::multiset<uint16_t>(c.begin(), c.end()),
              (std::multiset<uint16_t>{1, 5, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TournCareer, SeasonTeamListRefusesPastItsRoomAndAfterTheFirstSeason)
{
    TOURN_clearSeason();
    for (int32_t id = 1; id <= TOURN_SEASON_LIST; ++id)
        ASSERT_EQ(TOURN_addSeasonTeam(id), 1);
    EXPECT_EQ(TOURN_addSeasonTeam(5), 0);
    EXPECT_EQ(TOURN_addSeasonTeam(500), -2);
    EXPECT_EQ(TOURN_getSeason(nullptr)->seasonTeamCount, TOURN_SEASON_LIST);
    TOURN_getSeason(nullptr)->seasonNumber = 1;
    EXPECT_EQ(TOURN_addSeasonTeam(501), -2);
}

TEST_F(TournCareer, EditionsOfTypes12And20EndAfterThree)
{
    for (int32_t type : {12, 20}) {
        TOURN_clearSeason();
        auto edition = tournCup(type);
        SeasonRecord *s = TOURN_getSeason(edition.get());
        s->leagueIndex = (uint16_t)(type - 5);
        const int32_t outcomes[3] = {1, 1, 2};
        for (int32_t season = 0; season < 3; ++season) {
            TOURN_seasonEnd(edition.get());
            EXPECT_EQ(s->careerOutcome, outcomes[season]) << type << " " << season;
            EXPECT_EQ(s->seasonNumber, season + 1);
        }
    }
}

} // namespace
