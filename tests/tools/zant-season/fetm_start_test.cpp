// Pre-made tournaments started through the tournament front end over the
// database's own world: a team that enters the tournament later starts it
// already past the rounds before its entry.
#include "tests/tools/zant-season/season_world.h"

#include "engine/file/filesys.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_season.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/match/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FetmPreFab : public SeasonTest {
protected:
    void SetUp() override
    {
        SeasonTest::SetUp();
        // The base SetUp has just made fresh, empty tables, so the world is attached after it. The
        // cup set up below is made once the world, the file system and the game mode are in place.
        attach(seasonBuiltWorld());
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1); // the seed file is looked for
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setGameMode(SETTINGS_get(), 14);
        FETM_initCup(0, 0);
        ASSERT_TRUE(FETM_hasCup());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the cup goes first, while the file system and
        // tables it was set up over are still there.
        FETM_purgeCup();
        FILESYS_shutdown();
        SeasonTest::TearDown();
    }
};

TEST_F(FetmPreFab, ALaterEntrantStartsPastTheEarlyRounds)
{
    uint16_t later[256];
    // Asserted, not merely expected, because later[0] is read next and holds no value when the
    // list comes back empty.
    ASSERT_GT(TOURN_listLeague(66, later, 256), 0) << "the world has teams that enter later";
    FETM_initPreFabSeason(64, later[0]);
    TournamentRecord *cup = FETM_getCup();
    EXPECT_EQ(TOURN_getType(cup), 36);
    EXPECT_EQ(TOURN_getSeason(cup)->unused16[1], 1);
    EXPECT_GT(cup->matchesBooked, 0) << "the rounds before the entry were played";
}

TEST_F(FetmPreFab, AnEarlyEntrantStartsAtTheFirstRound)
{
    uint16_t later[256], all[256];
    int32_t n = TOURN_listLeague(66, later, 256);
    int32_t m = TOURN_listLeague(64, all, 256);
    int32_t early = -1;
    for (int32_t i = 0; i < m && early < 0; i++) {
        // std::find returns the end of the n filled entries when a team is not in list 66, so the
        // loop stops at the first team of league 64 missing there. With no such team early stays
        // -1.
        if (std::find(later, later + n, all[i]) == later + n)
            early = all[i];
    }
    if (early < 0)
        GTEST_SKIP() << "league 64 has no team outside list 66";
    FETM_initPreFabSeason(64, early);
    EXPECT_EQ(TOURN_getSeason(FETM_getCup())->unused16[1], 0);
    EXPECT_EQ(FETM_getCup()->matchesBooked, 0);
}

TEST_F(FetmPreFab, ALeagueOutsideTheTableGivesATypeWithoutScripts)
{
    FETM_initPreFabSeason(9999, 1);
    EXPECT_EQ(TOURN_getType(FETM_getCup()), 255);
}

} // namespace
