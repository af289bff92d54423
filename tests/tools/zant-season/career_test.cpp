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
