// Careers over the database's own world with scripted user results: each of
// the club's fixtures prepared, its result handed back and the cup rebuilt,
// season after season until the career ends.
#include "tests/tools/zant-season/season_world.h"

#include "game/data/tourn/tourn_season.h"
#include "tools/zant-season/seasonrun.h"

#include <memory>

namespace {

class Career : public SeasonTest {
protected:
    void SetUp() override
    {
        SeasonTest::SetUp();
        attach(seasonBuiltWorld());
    }

    // The season state is the module's: the next cup of the process starts afresh.
    void TearDown() override
    {
        TOURN_clearSeason();
        SeasonTest::TearDown();
    }

    // The club's result in every match: `clubGoals` to `otherGoals`.
    static SeasonMatch scripted(int32_t clubGoals, int32_t otherGoals)
    {
        return [=](TournamentRecord *cup, uint32_t goals[2]) {
            const FixtureRecord *f = cup->fixtureInHand;
            bool home = f->homeTeam == cup->setup.userTeams[0];
            goals[0] = (uint32_t)(home ? clubGoals : otherGoals);
            goals[1] = (uint32_t)(home ? otherGoals : clubGoals);
        };
    }

    std::vector<CareerSeason> play(int32_t type, const SeasonMatch &match)
    {
        SeasonOptions o;
        o.cupType = type;
        std::string error;
        EXPECT_TRUE(SEASON_makeSetup(o, &setup, &error)) << error;
        return SEASON_playCareer(cup.get(), setup, match);
    }

    CupSetup setup{};
    std::unique_ptr<TournamentRecord> cup = std::make_unique<TournamentRecord>();
};

TEST_F(Career, ClubWinningEveryMatchIsChampionThreeTimes)
{
    std::vector<CareerSeason> seasons = play(5, scripted(3, 0));
    ASSERT_EQ(seasons.size(), 3u);
    const uint16_t club = setup.userTeams[0];
    const int32_t outcomes[3] = {1, 1, 2};
    for (size_t k = 0; k < seasons.size(); ++k) {
        const CareerSeason &s = seasons[k];
        ASSERT_TRUE(s.played.finished) << k;
        ASSERT_FALSE(s.table.empty());
        EXPECT_EQ(s.table[0].id, club) << k;
        EXPECT_EQ(s.table[0].lost + s.table[0].drawn, 0) << k;
        EXPECT_EQ(s.state.finalRank, 0) << k;
        EXPECT_EQ(s.state.careerOutcome, outcomes[k]) << k;
        EXPECT_EQ(s.state.qualificationKind, 2) << k;
        EXPECT_EQ(s.state.qualificationCode, 1) << k;
        EXPECT_EQ(s.state.seasonNumber, k + 1);
        EXPECT_EQ(s.state.cupWinner, club) << "the club wins its national cup too";
        EXPECT_EQ(s.state.topSix[0], club);
    }
    // Champion and cup winner: the double.
    int32_t flags = -1;
    for (int32_t i = 0; i < TOURN_SEASON_LIST; ++i)
        if (seasons[0].state.seasonTeams[i] == club)
            flags = seasons[0].state.honourFlags[i];
    EXPECT_EQ(flags & ((1 << 4) | (1 << 6) | (1 << 1)), (1 << 4) | (1 << 6) | (1 << 1));
}

TEST_F(Career, ClubLosingEveryMatchIsRelegatedAfterItsFirstSeason)
{
    std::vector<CareerSeason> seasons = play(5, scripted(0, 2));
    ASSERT_EQ(seasons.size(), 1u);
    const CareerSeason &s = seasons[0];
    EXPECT_TRUE(s.played.finished);
    EXPECT_EQ(s.table.back().id, setup.userTeams[0]);
    EXPECT_EQ(s.state.careerOutcome, 0);
    EXPECT_EQ(s.state.relegated[0], setup.userTeams[0]);
    EXPECT_EQ(s.state.qualificationKind, 0);
    EXPECT_TRUE(cup->careerOver);
}

// The club steers for fourth place: it loses while three or fewer clubs
// stand above it in the league, wins while more do, and loses every cup tie.
TEST_F(Career, FourthPlaceQualifiesForTheThirdContinentalCompetition)
{
    SeasonMatch fourth = [](TournamentRecord *cup, uint32_t goals[2]) {
        const FixtureRecord *f = cup->fixtureInHand;
        uint16_t club = cup->setup.userTeams[0];
        std::vector<SeasonRow> table = SEASON_table(cup);
        int32_t own = 0, above = 0;
        for (const SeasonRow &r : table)
            if (r.id == club)
                own = r.points;
        for (const SeasonRow &r : table)
            above += r.id != club && r.points >= own;
        bool win = cup->currentComp == 0 && above > 3;
        bool home = f->homeTeam == club;
        goals[home ? 0 : 1] = win ? 2 : 0;
        goals[home ? 1 : 0] = win ? 0 : 2;
    };
    std::vector<CareerSeason> seasons = play(5, fourth);
    ASSERT_FALSE(seasons.empty());
    const CareerSeason &s = seasons[0];
    ASSERT_TRUE(s.played.finished);
    ASSERT_GE(s.table.size(), 4u);
    EXPECT_EQ(s.table[3].id, setup.userTeams[0]);
    EXPECT_EQ(s.state.finalRank, 3);
    EXPECT_EQ(s.state.qualificationKind, 1);
    EXPECT_EQ(s.state.careerOutcome, 1);
    EXPECT_NE(s.state.cupWinner, setup.userTeams[0]);
    EXPECT_GT(seasons.size(), 1u) << "fourth place plays on";
}

TEST_F(Career, ComputerScoredCareerRunsToItsEnd)
{
    std::vector<CareerSeason> seasons = play(5, SeasonMatch{});
    ASSERT_FALSE(seasons.empty());
    EXPECT_LE(seasons.size(), 3u);
    EXPECT_NE(seasons.back().state.careerOutcome, 1);
    for (const CareerSeason &s : seasons)
        EXPECT_TRUE(s.played.finished);
}

} // namespace
