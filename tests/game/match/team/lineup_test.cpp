#include "tests/game/match/team/shape_fixture.h"

#include "engine/mem/byteorder.h"
#include "tests/support/printcapture.h"

#include <cstring>
#include <set>

namespace {

using LineupTest = ShapeTest;

// The test club: squad player k has id 101 + k, class k % 19, rating 50 + k
// and skill 5 (the kicking skill) k % 7; player 5 is injured. Set 0 is a
// 4-4-2 (rows 2, 4, 1), set 1 a 3-5-2 (rows 1, 9, 2), set 2 a 0-5-4-1.
TEST_F(LineupTest, TheFirstSeatingPutsTheActiveSetsPlayersInTheirSlots)
{
    MatchTeam *team = seat(0);
    const LineupRecord *record = LINEUP_getRecord(team);
    const uint32_t lanes[11] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 12, 14};
    const uint32_t positions[11] = {0, 6, 4, 3, 5, 19, 17, 16, 18, 33, 32};
    for (uint32_t s = 0; s < 11; s++) {
        const MatchPlayer *p = team->players[s];
        EXPECT_EQ(p->squadIndex, s);
        EXPECT_EQ(record->current[s], s);
        EXPECT_EQ(record->next[s], s);
        EXPECT_EQ(p->lane, lanes[s]);
        EXPECT_EQ(p->positionId, positions[s]);
        EXPECT_EQ(p->position, positions[s]); // the role, from set 0
        EXPECT_EQ(p->roleClass, lanes[s] == 0 ? 0u : (lanes[s] - 1) / 5 + 1);
        EXPECT_EQ(p->formationSlot, s);
    }
    EXPECT_EQ(team->goalkeeper, team->players[0]);
    EXPECT_EQ(record->remaining, 3u);
    EXPECT_EQ(team->sheet[SHEET_CONVERTED], 1);
}

struct LaneCase {
    uint8_t descriptor[4];
    std::vector<int> used;
};

TEST_F(LineupTest, LinesUseTheirOuterInnerAndCentreLanes)
{
    MatchTeam *team = seat(0);
    const LaneCase cases[] = {
        {{1, 4, 3, 1}, {0, 1, 2, 4, 5, 7, 8, 9, 13}},
        {{0, 5, 1, 2}, {1, 2, 3, 4, 5, 8, 12, 14}},
    };
    for (const LaneCase &c : cases) {
        LINEUP_setLaneFlags(team, c.descriptor);
        std::vector<int> used;
        for (int lane = 0; lane < LINEUP_LANES; lane++)
            if (setOf(team, 0)[SET_LANES + lane * LANE_BYTES])
                used.push_back(lane);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(team->sheet[SHEET_FORMATION_COUNT], c.descriptor[0] + c.descriptor[1] + c.descriptor[2] + c.descriptor[3]);
    }
}

// The formation's positions go to the used lanes in the position order: the
// back three {1, 4, 3} of set 1 stand on lanes 2, 3, 4 as 4, 1, 3.
TEST_F(LineupTest, LanesAreNumberedInThePositionOrder)
{
    MatchTeam *team = seat(0);
    const uint8_t *set = setOf(team, 1);
    const std::pair<int, int> lanes[] = {{0, 0},  {2, 4},  {3, 1},  {4, 3},  {6, 25}, {7, 13},
                                         {8, 11}, {9, 12}, {10, 24}, {12, 27}, {14, 26}};
    for (auto [lane, position] : lanes) {
        EXPECT_EQ(set[SET_LANES + lane * LANE_BYTES + LANE_USED], 1) << lane;
        EXPECT_EQ(set[SET_LANES + lane * LANE_BYTES + LANE_POSITION], position) << lane;
    }
    EXPECT_EQ(set[SET_UNITS + 4], 30); // the midfield-attack bridge
}

TEST_F(LineupTest, TheBestCandidateIsTheHighestRatedAndTheEarlierOnATie)
{
    TestTeam club = testClub();
    club.players[3].rating = 54; // squad players 3 and 4 level
    MatchTeam *team = seat(0, club);
    uint8_t excluded[MATCH_SQUAD] = {}, classes[MATCH_SQUAD];
    for (uint32_t k = 0; k < MATCH_SQUAD; k++)
        classes[k] = (uint8_t)(k % 19);
    EXPECT_EQ(LINEUP_bestCandidate(team, 1, (1u << 3) | (1u << 4), excluded, classes), 3u);
    EXPECT_EQ(LINEUP_bestCandidate(team, 1, (1u << 2) | (1u << 4), excluded, classes), 4u);
    excluded[4] = 1;
    EXPECT_EQ(LINEUP_bestCandidate(team, 1, 1u << 4, excluded, classes), LINEUP_NONE);
    // Ids 26..35 sit above the low mask.
    classes[9] = 33;
    EXPECT_EQ(LINEUP_bestCandidate(team, 0, (uint64_t)1 << 33, excluded, classes), 9u);
}

// Partners by the mentality's table, a taken partner passed over for the
// fallback list.
TEST_F(LineupTest, PartnersFollowTheMentality)
{
    MatchTeam *team = seat(0);
    const uint32_t lanes[11] = {0, 1, 3, 5, 8, 11, 12, 13, 7, 9, 14};
    for (uint32_t s = 0; s < 11; s++)
        team->players[s]->lane = lanes[s];
    team->mentality = 0;
    LINEUP_buildPartners(team);
    // Lane 8: lane 13; lane 4 is empty, so its fallback 5; lane 2 is empty
    // and its fallback 1; lane 3.
    const uint8_t lane8[4] = {7, 3, 1, 2};
    EXPECT_EQ(std::vector<uint8_t>(team->partners[8], team->partners[8] + 4), std::vector<uint8_t>(lane8, lane8 + 4));
    team->mentality = 3;
    LINEUP_buildPartners(team);
    EXPECT_EQ(team->partners[11][0], 255u);
    EXPECT_EQ(team->partners[11][1], 6u); // lane 12
    EXPECT_EQ(team->forwardFirst[0], team->players[7]); // lane 13 leads
    EXPECT_EQ(team->forwardCount, 11u);
}

TEST_F(LineupTest, CornerTakersPassOverTheInjured)
{
    MatchTeam *team = seat(0);
    StatsPlayerRow *rows = STATS_get()->teams[0].rows;
    auto pick = [&] {
        MEM_putle(team->sheet + SHEET_TAKERS, LINEUP_NONE, 2);
        MEM_putle(team->sheet + SHEET_TAKERS + 2, LINEUP_NONE, 2);
        LINEUP_pickTakers(team);
    };
    pick();
    EXPECT_EQ(taker(team, 0), 8u); // lane 10, first of list A
    EXPECT_EQ(taker(team, 1), 5u); // lane 6, first of list B
    rows[8].status |= STATUS_INJURED;
    pick();
    EXPECT_EQ(taker(team, 0), 7u); // lane 9
    for (uint32_t k = 0; k < 11; k++)
        rows[k].status |= STATUS_INJURED;
    pick();
    EXPECT_EQ(taker(team, 0), 8u); // all injured: the first used lane of the list
    EXPECT_EQ(taker(team, 1), 5u);
}

TEST_F(LineupTest, OpenFreeKickAndPenaltyTakersNameTheBestKicker)
{
    MatchTeam *team = seat(0);
    for (int32_t entry : {2, 3})
        MEM_putle(team->sheet + SHEET_TAKERS + 2 * entry, LINEUP_NONE, 2);
    LINEUP_pickTakers(team);
    EXPECT_EQ(taker(team, 2), 6u); // skill 6, the most
    EXPECT_EQ(taker(team, 3), 6u);
    // Named shoot-out kickers keep their places; the open one is the best
    // kicker not named among them (squad players 5 to 8 are).
    EXPECT_EQ(taker(team, 5), 5u);
    EXPECT_EQ(taker(team, 4), 4u);
}

TEST_F(LineupTest, InPracticeTheShootOutKickersStayDatabaseIds)
{
    MatchTeam *team = seat(0);
    SETTINGS_setGameMode(SETTINGS_get(), 4); // a practice
    ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()), 1);
    std::memcpy(team->sheet, MSETUP_getSide(0)->sheet, TEAM_SHEET_BYTES);
    LINEUP_convertIds(team);
    EXPECT_EQ(taker(team, 0), 1u); // id 102
    EXPECT_EQ(taker(team, 3), 4u);
    EXPECT_EQ(taker(team, 5), 106u);
    EXPECT_EQ(taker(team, 8), 109u);
    EXPECT_EQ(laneSquad(team, 0, 14), 10u);
}

// From set 0 to set 1 every player keeps his slot and takes the set-1 lane
// that suits the role he holds in set 0.
TEST_F(LineupTest, ANewTacticSetKeepsTheSlotsAndFitsByRole)
{
    MatchTeam *team = seat(0);
    LINEUP_selectTacticSet(team, 1);
    EXPECT_EQ(team->sheet[SHEET_ACTIVE_SET], 1);
    std::set<uint32_t> lanes;
    for (uint32_t s = 0; s < 11; s++) {
        const MatchPlayer *p = team->players[s];
        EXPECT_EQ(p->squadIndex, s);
        EXPECT_EQ(laneSquad(team, 1, p->lane), s) << s;
        EXPECT_EQ(setOf(team, 1)[SET_LANES + p->lane * LANE_BYTES], 1) << s;
        lanes.insert(p->lane);
    }
    EXPECT_EQ(lanes.size(), 11u);
    EXPECT_EQ(team->players[0]->lane, 0u);
    EXPECT_EQ(team->players[2]->positionId, 4u); // role 4 on the lane numbered 4
    EXPECT_EQ(team->players[3]->positionId, 3u);
    EXPECT_EQ(team->mentality, 3u);
    LINEUP_selectTacticSet(team, 3); // no such set
    EXPECT_EQ(team->sheet[SHEET_ACTIVE_SET], 1);
}

struct BadSheet {
    const char *what;
    int32_t at;
    uint8_t value;
    const char *says;
};

// A sheet's rows, lane positions and classes index the formation's tables:
// a set that does not fit them is reported and played as a 4-4-2 with its
// players in order.
TEST_F(LineupTest, ABadTacticSetIsReportedAndBecomesAFourFourTwo)
{
    seat(0);
    const int32_t set1 = SHEET_SETS + SHEET_SET_BYTES;
    const BadSheet cases[] = {
        {"a defence row of 11", set1 + SET_ROWS, 11, "a line row outside its table"},
        {"a descriptor of other rows", set1 + SET_DESCRIPTOR + 1, 4, "count descriptor"},
        {"a lane position of 36", set1 + SET_LANES + 3 * LANE_BYTES + LANE_POSITION, 36, "above 35"},
        {"a lane class of 19", set1 + SET_LANES + 3 * LANE_BYTES + LANE_CLASS, 19, "above 18"},
    };
    for (const BadSheet &c : cases) {
        uint8_t sheet[TEAM_SHEET_BYTES];
        std::memcpy(sheet, MSETUP_getSide(0)->sheet, sizeof sheet);
        std::vector<uint32_t> players;
        for (int lane = 0; lane < LINEUP_LANES; lane++)
            if (sheet[set1 + SET_LANES + lane * LANE_BYTES])
                players.push_back((uint32_t)MEM_getle(sheet + set1 + SET_LANES + lane * LANE_BYTES + LANE_PLAYER, 2));
        sheet[c.at] = c.value;
        startprintcapture(PRINT_ALERT);
        EXPECT_EQ(LINEUP_checkSheet(sheet, "TEAM_init"), 1) << c.what;
        EXPECT_TRUE(printedline("TEAM_init - tactic set 1 of team 7 has ")) << c.what;
        EXPECT_TRUE(printedline(c.says)) << c.what;
        PRINT_shutdown();
        const uint8_t *set = sheet + set1;
        EXPECT_EQ(std::vector<uint8_t>(set + SET_DESCRIPTOR, set + SET_DESCRIPTOR + 8),
                  (std::vector<uint8_t>{1, 4, 4, 2, 1, 2, 4, 1}))
            << c.what;
        std::vector<uint32_t> after;
        for (int lane : {0, 1, 2, 4, 5, 6, 7, 9, 10, 12, 14})
            after.push_back((uint32_t)MEM_getle(set + SET_LANES + lane * LANE_BYTES + LANE_PLAYER, 2));
        EXPECT_EQ(after, players) << c.what;
        EXPECT_EQ(set[SET_LANES + 1 * LANE_BYTES + LANE_POSITION], 6) << c.what;
    }
    uint8_t sheet[TEAM_SHEET_BYTES];
    std::memcpy(sheet, MSETUP_getSide(0)->sheet, sizeof sheet);
    sheet[SHEET_ACTIVE_SET] = 3;
    uint8_t before[TEAM_SHEET_BYTES];
    std::memcpy(before, sheet, sizeof sheet);
    EXPECT_EQ(LINEUP_checkSheet(sheet, "LINEUP_applyTeamSheet"), 0);
    EXPECT_EQ(sheet[SHEET_ACTIVE_SET], 0);
    before[SHEET_ACTIVE_SET] = 0;
    EXPECT_EQ(std::memcmp(sheet, before, sizeof sheet), 0); // nothing else changes
}

// The records are zeroed at load: a lane whose id names nobody of the squad
// is given the best eligible player for its position, and it is reported.
TEST_F(LineupTest, ALaneNamingNobodyOfTheSquadSeatsTheBestEligible)
{
    startprintcapture(PRINT_ALERT);
    installTestSide(0, testClub());
    MSETUP_getSide(0)->sheet->tacticSets[0].slots[1].playerId = 999;
    STATS_reset();
    MatchTeam *team = MATCH_getTeam(0);
    TEAM_init(team, 11);
    // Position 6's sets: class 3 (on a lane already), then 2, 3, 4, 7, then
    // 8-11 and 14: squad players 11 and 14 are free, 14 rated higher.
    EXPECT_EQ(team->players[1]->squadIndex, 14u);
    EXPECT_EQ(laneSquad(team, 0, 1), 14u);
    EXPECT_TRUE(printedline("LINEUP_initTeam - lane 1 of team 0 names no squad player: squad player 14"));
    PRINT_shutdown();
}

TEST_F(LineupTest, TheTeamScreensSeeTheRequestedPlayers)
{
    MatchTeam *team = seat(0);
    ASSERT_EQ(LINEUP_requestChange(team, 3, 12), 1);
    uint8_t copy[TEAM_SHEET_BYTES];
    EXPECT_EQ(LINEUP_getTeamSheet(copy, team), 1);
    const uint8_t *lane4 = copy + SHEET_SETS + SET_LANES + 4 * LANE_BYTES;
    EXPECT_EQ(MEM_getle(lane4 + LANE_PLAYER, 2), 12u);
    EXPECT_EQ(laneSquad(team, 0, 4), 3u);
    // Handed back, the sheet's settings are taken, its lane players are not.
    copy[SHEET_SETS + SET_PRESSING] = 2;
    EXPECT_EQ(LINEUP_applyTeamSheet(copy, team), 1);
    EXPECT_EQ(setOf(team, 0)[SET_PRESSING], 2);
    EXPECT_EQ(laneSquad(team, 0, 4), 3u);
    EXPECT_EQ(LINEUP_formationCode(14), 14u);
}

TEST_F(LineupTest, EachSidesSheetComesOutThroughItsOwnPendingChanges)
{
    MatchTeam *home = seat(0);
    MatchTeam *away = seat(1);
    ASSERT_EQ(LINEUP_requestChange(away, 3, 12), 1);
    uint8_t copies[2][TEAM_SHEET_BYTES];
    for (uint32_t side = 0; side < 2; side++)
        EXPECT_EQ(LINEUP_setTeamSheet(copies[side], side), 1);
    const size_t lane4 = SHEET_SETS + SET_LANES + 4 * LANE_BYTES + LANE_PLAYER;
    EXPECT_EQ(MEM_getle(copies[1] + lane4, 2), 12u);
    EXPECT_EQ(MEM_getle(copies[0] + lane4, 2), 3u);
    EXPECT_EQ(laneSquad(away, 0, 4), 3u); // the side itself is not changed
    EXPECT_EQ(std::memcmp(copies[0], home->sheet, TEAM_SHEET_BYTES), 0);
}

} // namespace
