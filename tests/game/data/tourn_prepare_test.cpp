// Match preparation: the settings record's fixture codes and the side records
// a prepared fixture leaves for the match.
#include "game/data/tourn/tourn_prepare.h"

#include "game/data/db/kvdb_stats.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_simulate.h"
#include "game/match/ai.h"
#include "game/match/honours.h"
#include "game/match/settings_fixture.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_sample.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Competition 0 with one group of clubs 1 and 2 and the fixtures 1 v 2 and
// 2 v 1 on two dates; the first is current.
class TournPrepare : public KvdbTest {
protected:
    void SetUp() override
    {
        // These calls reset state kept outside the cup: the save block, the tracked list, the
        // settings and the side records. Without them a test could start from what the one before
        // it prepared.
        KvdbTest::SetUp();
        attach(kvdbSmallWorld());
        TOURN_clearSaveBlock();
        TOURN_getTrackedTeams()->count = 0;
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        MSETUP_clearSides();
    }

    // The caller owns the returned cup, while the save block it points to is the shared one. The
    // two clubs meet as many times as there are fixtures, club 1 at home in the even ones and club
    // 2 in the odd ones. Results are left to play(), so a first prepare sees an empty table.
    std::unique_ptr<TournamentRecord> leagueCup(int32_t cupType, int32_t stageType, int32_t fixtures)
    {
        auto cup = tournCup(cupType);
        cup->saveBlock = TOURN_getSaveBlock();
        CompetitionRecord &c = cup->competitions[0];
        c.stage.stageType = (uint8_t)stageType;
        c.stage.groupCount = 1;
        GroupRecord &g = c.stage.groups[0];
        g.teamCount = 2;
        g.matchesPerPairing = (uint8_t)fixtures;
        g.teams[0] = 1;
        g.teams[1] = 2;
        g.teamsPlaced = 2;
        g.fixtureCount = (uint16_t)fixtures;
        g.pointsWin = 3;
        g.pointsDraw = 1;
        for (int32_t t = 0; t < 2; ++t)
            g.standings[t].teamId = (uint16_t)(1 + t);
        for (int32_t i = 0; i < fixtures; ++i) {
            FixtureRecord &f = c.fixtures[i];
            f.homeTeam = (uint16_t)(i % 2 ? 2 : 1);
            f.awayTeam = (uint16_t)(i % 2 ? 1 : 2);
            // The shifts place the values in packed fields: fixture 0 gets 3 << 12 = 0x3000 and 10
            // << 2 = 40, fixture 1 gets 0x4000 and 44, so the two fall on different dates.
            f.numberMonth = (uint16_t)((3 + i) << 12);
            f.yearDay = (uint8_t)((10 + i) << 2);
            c.fixtureOrder[i] = (uint16_t)i;
        }
        c.fixtureCount = (uint16_t)fixtures;
        c.fixtureTotal = (uint16_t)fixtures;
        return cup;
    }

    // Books fixture i of group 0 with the score into the standings.
    static void play(TournamentRecord *cup, int32_t i, int32_t home, int32_t away)
    {
        CompetitionRecord &c = cup->competitions[0];
        FixtureRecord &f = c.fixtures[i];
        f.homeScore = (uint8_t)home;
        f.awayScore = (uint8_t)away;
        GroupRecord &g = c.stage.groups[0];
        for (int32_t side = 0; side < 2; ++side) {
            // The row is the team id less one, which holds because leagueCup puts clubs 1 and 2 in
            // rows 0 and 1. If the rows were moved, results would be booked to the wrong club.
            TeamStanding &s = g.standings[(side ? f.awayTeam : f.homeTeam) - 1];
            int32_t gf = side ? away : home, ga = side ? home : away;
            s.played++;
            s.goalsFor = (uint16_t)(s.goalsFor + gf);
            s.goalsAgainst = (uint16_t)(s.goalsAgainst + ga);
            s.points = (uint16_t)(s.points + (gf > ga ? 3 : gf == ga ? 1 : 0));
            (gf > ga ? s.won : gf == ga ? s.drawn : s.lost)++;
        }
        g.fixturesPlayed++;
        c.fixturesBooked++;
        // Moves the cup on to the next fixture, so calls must take the fixtures in order, and a
        // following TOURN_prepareMatch works on the match after the one booked.
        c.currentFixture = (uint16_t)(i + 1);
    }
};

TEST_F(TournPrepare, LeagueFixtureCodesAndSides)
{
    auto cup = leagueCup(5, 1, 3);
    TOURN_getSeason(cup.get())->relegationCount = 3;
    SettingsRecord *s = SETTINGS_get();
    // 0xFFFF and 77 are stale values, planted so that the checks below show both words being
    // overwritten. The tracked list is empty, so 77 has to become 0.
    AI_getState()->aiFlags = 0xFFFF;
    MATCH_getHonours()->trackedTeams = 77;

    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(AI_getState()->aiFlags, 0u) << "the match flag word starts clear";
    EXPECT_EQ(MATCH_getHonours()->trackedTeams, (uint32_t)TOURN_getTrackedTeams()->count);
    EXPECT_EQ(SETTINGS_getRoundKind(s), 1);
    EXPECT_EQ(SETTINGS_getFixtureB(s), 1) << "the first match's round kind is the round kind";
    EXPECT_EQ(SETTINGS_getFixtureNumber(s), 99);
    EXPECT_EQ(SETTINGS_getFixtureFlag(s), 3);
    EXPECT_EQ(SETTINGS_getFixtureA(s), 0) << "opening day";
    EXPECT_EQ(SETTINGS_getLegKind(s), 3);
    EXPECT_EQ(SETTINGS_getTieType(s), 0);
    EXPECT_EQ(SETTINGS_getCompetitionType(s), 0);
    EXPECT_EQ(SETTINGS_getCompetitionStage(s), 5);
    EXPECT_EQ(cup->historyCursor, 1) << "the user match is recorded as played";
    EXPECT_EQ(TOURN_getHistoryCode(cup->saveBlock, 0), 2);
    EXPECT_EQ(TOURN_getHomeTeam(cup.get()), 1);
    EXPECT_EQ(MSETUP_getSide(0)->teamRecord->id, 1);
    EXPECT_EQ(MSETUP_getSide(1)->teamRecord->id, 2);
    EXPECT_EQ(MSETUP_getSide(0)->roundsTotal, 3);
    EXPECT_EQ(MSETUP_getSide(0)->tableSize, 2);

    // Fixture 1 is 2 v 1, so the sides change over. After club 1's 2-1 win the home side is club
    // 2, in place 2 with one defeat and goals 1-2, and the away side is club 1 with 3 points.
    play(cup.get(), 0, 2, 1);
    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(SETTINGS_getFixtureB(s), 8) << "a match has been recorded";
    EXPECT_EQ(SETTINGS_getFixtureA(s), 1);
    const MatchTeamSetup *home = MSETUP_getSide(0), *away = MSETUP_getSide(1);
    EXPECT_EQ(home->teamRecord->id, 2);
    EXPECT_EQ(home->tablePosition, 2);
    EXPECT_EQ(home->played, 1);
    EXPECT_EQ(home->lost, 1);
    EXPECT_EQ(home->goalsFor, 1);
    EXPECT_EQ(home->goalsAgainst, 2);
    EXPECT_EQ(away->tablePosition, 1);
    EXPECT_EQ(away->tablePoints, 3);
    EXPECT_EQ(away->won, 1);

    play(cup.get(), 1, 0, 0);
    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(SETTINGS_getFixtureA(s), 2) << "the last day";
    EXPECT_EQ(MSETUP_getSide(0)->sideFlags & (1u << 9), 1u << 9) << "two of three played: the season's last match";
}

TEST_F(TournPrepare, ContinentalFlagByQualificationAndCupType)
{
    struct Case {
        int32_t cupType, kind, expected;
    };
    // Kinds 1 and 2 give 32 for type 5, and kind 2 does so for type 37, while types 12, 20, 31 and
    // 36 stay at 0 with a kind set. The whole byte is compared, so a stray bit would fail as well.
    const Case cases[] = {{5, 0, 0}, {5, 1, 32}, {5, 2, 32}, {12, 2, 0}, {20, 1, 0}, {31, 1, 0}, {36, 2, 0}, {37, 2, 32}};
    for (const Case &k : cases) {
        auto cup = leagueCup(k.cupType, 1, 2);
        TOURN_getSeason(cup.get())->qualificationKind = (uint16_t)k.kind;
        TOURN_prepareMatch(cup.get());
        EXPECT_EQ(SETTINGS_get()->bytes[62], k.expected) << k.cupType << " " << k.kind;
    }
    // The loop's cups are gone by now, so the season is reached without one. The kind is put back
    // to 0 because the season outlasts the test's cups.
    TOURN_getSeason(nullptr)->qualificationKind = 0;
}

TEST_F(TournPrepare, TimeOfDayFromLightCodeAndRestoredAfterTheMatch)
{
    struct Case {
        int32_t light, option, matchTime;
    };
    // The option is left as it was (4 here) where the code names none.
    const Case cases[] = {{0, 4, 0}, {1, 0, 0}, {2, 1, 1}, {3, 4, 1}};
    for (const Case &k : cases) {
        auto cup = leagueCup(5, 1, 2);
        // The light code fills the top two bits of the byte, so it ranges from 0 to 3; code 2 is
        // stored as 128.
        cup->competitions[0].fixtures[0].orderLight = (uint8_t)(k.light << 6);
        SettingsRecord *s = SETTINGS_get();
        // This is the value that must return in the end. For code 1 the option goes from 4 to 0 at
        // the prepare and back to 4 when the statistics are recorded, so the two calls belong
        // together as a pair.
        SETTINGS_setTimeOfDay(s, 4);
        TOURN_prepareMatch(cup.get());
        EXPECT_EQ(SETTINGS_getTimeOfDay(s), k.option) << k.light;
        EXPECT_EQ(SETTINGS_getMatchTimeOfDay(s), k.matchTime) << k.light;
        TOURN_recordMatchStats(cup.get());
        EXPECT_EQ(SETTINGS_getTimeOfDay(s), 4) << k.light;
    }
}

TEST_F(TournPrepare, TwoLegTieSecondLegCarriesTheFirstLegGoals)
{
    auto cup = leagueCup(34, 2, 2);
    GroupRecord &g = cup->competitions[0].stage.groups[0];
    g.rules.inGameCount = 1;
    g.rules.inGame[0] = 36;
    g.roundCode = 57;
    SettingsRecord *s = SETTINGS_get();
    // Rule 36 is already in place, yet the tie type stays 0 for the first leg. It becomes 4 once
    // the first leg is booked and the second is prepared.
    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(SETTINGS_getTieType(s), 0);
    EXPECT_EQ(SETTINGS_getLegKind(s), 0);
    EXPECT_EQ(SETTINGS_getRoundKind(s), 6);

    play(cup.get(), 0, 3, 1);
    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(SETTINGS_getTieType(s), 4);
    EXPECT_EQ(SETTINGS_getLegKind(s), 1);
    // The sides are swapped: team 2 at home scored 1 in the first leg.
    EXPECT_EQ(MSETUP_getSide(0)->firstLegGoals, 1u);
    EXPECT_EQ(MSETUP_getSide(1)->firstLegGoals, 3u);
    EXPECT_EQ(MSETUP_getSide(0)->aggregateGoals, 1u);
    EXPECT_EQ(MSETUP_getSide(0)->tablePoints, 0);
    EXPECT_EQ(MSETUP_getSide(1)->tablePoints, 3);
}

TEST_F(TournPrepare, InGameRuleGivesTheTieTypeOfTheDecidingMatch)
{
    struct Case {
        int32_t rule, tie;
    };
    const Case cases[] = {{34, 5}, {35, 1}, {37, 2}, {36, 4}, {0, 0}};
    for (const Case &k : cases) {
        auto cup = leagueCup(34, 2, 2);
        GroupRecord &g = cup->competitions[0].stage.groups[0];
        g.rules.inGameCount = 1;
        g.rules.inGame[0] = (uint8_t)k.rule;
        // One booked leg makes the second leg the current match, which is when the rule counts.
        // Rule 0 still gives tie type 0, although inGameCount says that one rule is present.
        play(cup.get(), 0, 1, 1);
        TOURN_prepareMatch(cup.get());
        EXPECT_EQ(SETTINGS_getTieType(SETTINGS_get()), k.tie) << k.rule;
    }
}

TEST_F(TournPrepare, BestOfThreeThirdMatchOfType12)
{
    auto cup = leagueCup(12, 2, 3);
    SettingsRecord *s = SETTINGS_get();
    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(SETTINGS_getShortExtraTime(s), -1);
    EXPECT_EQ(SETTINGS_getGoldenGoal(s), 0);
    EXPECT_EQ(MSETUP_getSide(0)->continueOnLevel, 1u) << "not the third match: both level flags";
    EXPECT_EQ(SETTINGS_getLegKind(s), 0);

    // Both clubs win 2-0 at home, so they stand on 3 points apiece before the third match. The
    // golden goal setting, 0 before the first match, then reads -1, the value used here for on.
    play(cup.get(), 0, 2, 0);
    play(cup.get(), 1, 2, 0); // team 2 at home wins: level on points
    EXPECT_EQ(TOURN_setExtraTimeRules(cup.get(), 2, 0), 1);
    TOURN_prepareMatch(cup.get());
    EXPECT_EQ(SETTINGS_getLegKind(s), 2);
    EXPECT_EQ(SETTINGS_getGoldenGoal(s), -1);
    EXPECT_EQ(SETTINGS_getSecondExtraTime(s), -1);
    EXPECT_EQ(SETTINGS_getShortExtraTime(s), -1);
    EXPECT_EQ(MSETUP_getSide(0)->continueOnLevel, 1u);
    EXPECT_EQ(MSETUP_getSide(1)->continueOnLevel, 1u);
    EXPECT_EQ(MSETUP_getSide(0)->shootoutOnWin, 0u);
}

TEST_F(TournPrepare, CompetitionCodesByCupType)
{
    struct Case {
        int32_t cupType, comp, kind, type, stage; // -1: left as the defaults had it
    };
    // The stage code depends on more than the cup type: type 5 gives 5 for competition 0 but 3 for
    // competition 1, and type 6 in competition 2 gives 1 or 2 along with the kind.
    const Case cases[] = {{5, 0, 0, 0, 5},   {5, 1, 0, -1, 3}, {6, 2, 1, -1, 1}, {6, 2, 2, -1, 2},
                          {12, 0, 0, 10, 3}, {20, 0, 0, 19, 3}, {34, 0, 0, -1, 0}, {35, 0, 0, -1, 1},
                          {36, 0, 0, -1, 2}, {39, 0, 0, -1, 2}, {37, 0, 0, -1, 4}, {38, 0, 0, -1, 4},
                          {33, 0, 0, -1, 5}};
    for (const Case &k : cases) {
        auto cup = tournCup(k.cupType);
        cup->currentComp = (uint16_t)k.comp;
        TOURN_getSeason(cup.get())->qualificationKind = (uint16_t)k.kind;
        SettingsRecord *s = SETTINGS_get();
        // The 77 marks the type as untouched: rows with -1 must still read 77 after the call. The
        // stage needs no marker, since the rows all expect a definite value.
        SETTINGS_setCompetitionType(s, 77);
        TOURN_setCompetitionCodes(cup.get());
        EXPECT_EQ(SETTINGS_getCompetitionType(s), k.type < 0 ? 77 : k.type) << k.cupType << " " << k.comp;
        EXPECT_EQ(SETTINGS_getCompetitionStage(s), k.stage) << k.cupType << " " << k.comp;
    }
    TOURN_getSeason(nullptr)->qualificationKind = 0;
}

TEST_F(TournPrepare, NationalTeamKitsCountriesAndInjuries)
{
    struct Case {
        int32_t home, away, homeClass, awayClass;
    };
    // The last pair sets a club, class 0, against a team of class 2, which shows that a side's
    // class comes from its own team and is not shared by the pair.
    const Case cases[] = {{1310, 1071, 1, 1}, {1075, 1080, 2, 2}, {1077, 1430, 3, 3},
                          {1097, 1422, 4, 4}, {1079, 1427, 5, 5}, {1, 984, 0, 2}};
    for (const Case &k : cases) {
        MSETUP_clearSides();
        TOURN_setNationalTeamKits(k.home, k.away);
        EXPECT_EQ(MSETUP_getSide(0)->kitClass, (uint32_t)k.homeClass) << k.home;
        EXPECT_EQ(MSETUP_getSide(1)->kitClass, (uint32_t)k.awayClass) << k.away;
    }
    // Team 3 stands in league 12, whose country's first division is 10.
    EXPECT_EQ(TOURN_getTeamCountry(3), 10);
    EXPECT_EQ(TOURN_getTeamCountry(1), 0);

    // One player injured, one suspended, one in the line-up booked.
    auto cup = leagueCup(5, 1, 2);
    TOURN_prepareMatch(cup.get());
    // The first prepare serves to learn who is picked. The id is copied out because the side
    // record is filled again later. The next check makes sure he is neither 117 nor 118, whose
    // records this test also stores; a second store under the same id would upset the three
    // counts.
    uint16_t inLineUp = MSETUP_getSide(0)->squadStatus[1]->playerId;
    ASSERT_TRUE(inLineUp != 118 && inLineUp != 117);
    KvdbStatsRecord r{};
    r.playerId = 118;
    r.teamId = 1;
    r.injury = 2;
    ASSERT_EQ(KVDB_storeStats(&r, 118, -1, 0), 1);
    r = KvdbStatsRecord{};
    r.playerId = inLineUp;
    r.teamId = 1;
    r.yellowCards = 1;
    ASSERT_EQ(KVDB_storeStats(&r, inLineUp, -1, 0), 1);
    r = KvdbStatsRecord{};
    r.playerId = 117;
    r.teamId = 1;
    r.suspension = 1;
    ASSERT_EQ(KVDB_storeStats(&r, 117, -1, 0), 1);
    TOURN_prepareMatch(cup.get());
    const MatchTeamSetup *home = MSETUP_getSide(0);
    EXPECT_EQ(home->injuredCount, 1u);
    EXPECT_EQ(home->suspendedCount, 1u);
    EXPECT_EQ(home->bookedCount, 1u);
    const KvdbStatsRecord *entry = nullptr;
    // He is looked up by id within squadCount, so the check does not depend on his keeping index 1
    // after the second prepare.
    for (uint32_t k = 0; k < home->squadCount; ++k)
        if (home->squadStatus[k]->playerId == inLineUp)
            entry = home->squadStatus[k];
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->yellowCards, 1) << "the line-up player's statistics on his entry";
    EXPECT_EQ(entry->teamId, 1);
    EXPECT_EQ(home->sideFlags & 1u, 0u) << "a club";
    EXPECT_EQ(TOURN_isSideTeamEdited(0), 0);
}

} // namespace
