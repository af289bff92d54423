// The match set-up: the sides' teams and names, the ratings and names the
// team screens show, the rebuild on request, and the match's side records
// built from the database as the match takes them.
#include "game/data/db/msetup.h"

#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_stats.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team/lineup.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_squadworld.h"
#include "tests/game/match/team/shape_setup.h"
#include "tests/support/fe_gridfont.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MatchSetup : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        KvdbwWorld world = squadWorld();
        world.players.push_back(squadPlayer(1121, 7, 3));
        world.teams[0].squad.push_back(1121); // club 1 now has 21
        world.teams[0].crest = 9;
        world.teams[1].crest = 4;
        attach(world);
        MSETUP_clearSides();
        *MSETUP_getState() = MsetupState{};
    }
    void TearDown() override
    {
        FE_shutdown();
        // The pause package an in-match start loaded lives in the heap the
        // database fixture drops.
        FERES_shutdown();
        MSETUP_clearSides();
        KvdbTest::TearDown();
    }
};

TEST_F(MatchSetup, SidesTakeTheirTeamsNamesAndCrest)
{
    MSETUP_setTeam(1, 2);
    EXPECT_EQ(std::u16string(MSETUP_getSideName(1)), u"Sorrel");
    EXPECT_EQ(MSETUP_getState()->sideCrest, 0u);
    MSETUP_setAltTeam(0, 1);
    EXPECT_EQ(MSETUP_getAltTeam(0), 1);
    EXPECT_EQ(std::u16string(MSETUP_getSideName(0)), u"Harwick");
    EXPECT_EQ(MSETUP_getState()->sideCrest, 9u);
    MSETUP_setTeam(0, 77);
    EXPECT_EQ(MSETUP_getTeam(0), 77);
    EXPECT_EQ(std::u16string(MSETUP_getSideName(0)), u"");

    // In the in-match menus a team id numbers the match's side records.
    MSETUP_buildMatchSide(1, 2);
    FE_init(1);
    MSETUP_setTeam(0, 1);
    EXPECT_EQ(std::u16string(MSETUP_getSideName(0)), u"Sorrel");
    EXPECT_EQ(MSETUP_getState()->sideCrest, 4u);
    MSETUP_setTeam(0, 2);
    EXPECT_EQ(std::u16string(MSETUP_getSideName(0)), u"") << "only sides 0 and 1 exist";
}

TEST_F(MatchSetup, RatingsInPercentAndNamesThatFit)
{
    FE_init(1);
    KvdbTeamRecord team = {};
    team.overallRating = 16;
    const uint8_t lines[4] = {8, 4, 28, 0};
    std::memcpy(team.lineRatings, lines, 4);
    MSETUP_getSide(0)->teamRecord = &team;
    int32_t r[5] = {-1, -1, -1, -1, -1};
    MSETUP_getTeamRatings(0, &r[0], &r[1], &r[2], &r[3], &r[4]);
    // overall 16 (100), line 4: 0 (1), line 1: 8 (29), line 3: 28 (100), line 2: 4 (1)
    EXPECT_EQ(std::vector<int32_t>(r, r + 5), (std::vector<int32_t>{100, 1, 29, 100, 1}));
    MSETUP_getTeamRatings(5, &r[0], &r[1], &r[2], &r[3], &r[4]);
    EXPECT_EQ(std::vector<int32_t>(r, r + 5), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    FE_shutdown();
    MSETUP_getTeamRatings(77, &r[0], &r[1], &r[2], &r[3], &r[4]);
    EXPECT_EQ(r[0], 0);

    fegridfontuse();
    KvdbTeamRecord named;
    ASSERT_EQ(KVDB_getTeam(&named, 1), 1); // "Harwick", short "Short", "ABC"
    EXPECT_EQ(std::u16string(MSETUP_fitTeamName(&named, 56)), u"Harwick");
    EXPECT_EQ(std::u16string(MSETUP_fitTeamName(&named, 55)), u"Short");
    EXPECT_EQ(std::u16string(MSETUP_fitTeamName(&named, 39)), u"ABC");
    FEDRAW_freeFonts();
}

TEST_F(MatchSetup, TheSetupIsRebuiltOnlyWhenAsked)
{
    SettingsRecord *settings = SETTINGS_get();
    SETTINGS_setHalfLength(settings, 6);
    KvdbStatsRecord stats = {};
    stats.goals = 2;
    ASSERT_EQ(KVDB_storeStats(&stats, 1103, -1, 0), 1);
    SettingsRecord before = *settings;
    MSETUP_restoreSetup();
    EXPECT_EQ(std::memcmp(&before, settings, sizeof before), 0);
    EXPECT_EQ(KVDB_getStatsCount(), 1);

    MSETUP_setRestoreFlag(1);
    MSETUP_restoreSetup();
    EXPECT_EQ(MSETUP_getRestoreFlag(), 0u);
    EXPECT_EQ(KVDB_getStatsCount(), 0);
    SettingsRecord defaults;
    SETTINGS_setDefaults(&defaults, 0);
    EXPECT_EQ(SETTINGS_getHalfLengthMinutes(settings), SETTINGS_getHalfLengthMinutes(&defaults));
    EXPECT_NE(SETTINGS_getHalfLengthMinutes(settings), SETTINGS_getHalfLengthMinutes(&before));
}

// A club of 21 takes its match squad of 16, a national team its 22; the
// line-up size is 11, the thresholds -1, each entry the player's and the
// team's ids. An unknown team leaves an empty side.
TEST_F(MatchSetup, SideRecordsFromTheDatabase)
{
    MSETUP_buildMatchSide(0, 1);
    MSETUP_buildMatchSide(1, 5);
    const MatchTeamSetup *club = MSETUP_getSide(0), *nation = MSETUP_getSide(1);
    EXPECT_EQ(club->teamRecord->playerCount, 21);
    EXPECT_EQ(club->squadCount, 16u);
    EXPECT_EQ(nation->squadCount, 22u);
    for (const MatchTeamSetup *side : {club, nation}) {
        EXPECT_EQ(side->onPitch, 11u);
        EXPECT_EQ(side->trailerThreshold, -1);
        EXPECT_EQ(side->levelThreshold, -1);
        EXPECT_EQ(side->leaderThreshold, -1);
        EXPECT_EQ(side->firstLegGoals, 0u);
        EXPECT_EQ(side->sheet->lineupSize, 11);
        for (uint32_t k = 0; k < side->squadCount; k++) {
            EXPECT_EQ(side->squadStatus[k]->playerId, side->squadPlayers[k]->id);
            EXPECT_EQ(side->squadStatus[k]->teamId, side->teamRecord->id);
            EXPECT_TRUE(KVDB_isSelectable(side->squadPlayers[k]->id, side->sheet));
        }
    }
    EXPECT_EQ(club->squadPlayers[0]->id, 1101);
    EXPECT_EQ(club->squadPlayers[16], nullptr);
    MSETUP_buildMatchSide(0, 77);
    EXPECT_EQ(club->squadCount, 0u);
    EXPECT_EQ(club->teamRecord->id, 0);
}

// The match's team takes its formation code, the players' classes, ratings,
// profiles, skills and injuries from the side built from the database.
TEST_F(MatchSetup, TheMatchReadsTheSideByName)
{
    AnimActor actors[MATCH_PLAYERS] = {};
    ASSERT_TRUE(shapeOnBareMatch(actors));
    MSETUP_buildMatchSide(0, 1);
    MatchTeamSetup *side = MSETUP_getSide(0);
    side->squadStatus[3]->injury = 2;
    STATS_reset();
    MatchTeam *team = MATCH_getTeam(0);
    TEAM_init(team, side->onPitch);
    STATS_initPlayerRows(0, 1);
    EXPECT_EQ(team->formationCode, LINEUP_formationCode(3));
    for (uint32_t k = 0; k < side->squadCount; k++) {
        const KvdbPlayerRecord *p = side->squadPlayers[k];
        EXPECT_EQ(team->skills[k][5], p->attributes[0]) << "a1 is the kicking skill";
        EXPECT_EQ(team->skills[k][0], p->attributes[6]);
        const StatsPlayerRow &row = STATS_get()->teams[0].rows[k];
        EXPECT_EQ(row.profile, p->pinfo4);
        EXPECT_EQ((row.status & STATUS_INJURED) != 0, k == 3) << k;
    }
    // The sheet's keeper, by id, is seated in slot 0; the best defender by
    // rating of positions 4 is the regular (weight 4), not player 1107 (3).
    EXPECT_EQ(team->players[0]->record->id, 1101);
    uint8_t excluded[MATCH_SQUAD] = {}, classes[MATCH_SQUAD];
    for (uint32_t k = 0; k < side->squadCount; k++)
        classes[k] = side->squadPlayers[k]->clubPosition;
    uint32_t best = LINEUP_bestCandidate(team, 1, 1u << 4, excluded, classes);
    ASSERT_LT(best, side->squadCount);
    EXPECT_EQ(side->squadPlayers[best]->id, 1104);
    MATCH_clearRecords();
    selectFrontEnd();
}

} // namespace
