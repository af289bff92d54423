#include "tests/game/match/team/shape_fixture.h"

#include "engine/mem/byteorder.h"
#include "game/match/referee.h"

#include <cstring>
#include <set>

namespace {

class SubstitutionTest : public ShapeTest {
protected:
    MatchTeam *team = nullptr;
    LineupRecord *record = nullptr;
    void start(int32_t substitutesOption)
    {
        SETTINGS_setSubstitutions(SETTINGS_get(), substitutesOption);
        team = seat(0);
        record = LINEUP_getRecord(team);
    }
    uint32_t refusal(uint32_t a, uint32_t b)
    {
        uint32_t kind = 0;
        return LINEUP_checkChange(team, a, b, &kind);
    }
};

// Squad players 0..10 are on the pitch in slots 0..10, 11..15 on the bench.
TEST_F(SubstitutionTest, RefusalsSayWhyAndLeaveTheRecordAlone)
{
    start(0); // 3 allowed
    record->remaining = 1; // two done
    ASSERT_EQ(LINEUP_requestChange(team, 3, 11), 1);
    ASSERT_EQ(LINEUP_commitRequests(team), 1);
    LineupRecord before = *record;
    EXPECT_EQ(refusal(4, 12), CHANGE_NONE_LEFT);
    EXPECT_EQ(refusal(3, 12), CHANGE_UNDER_WAY); // going off already
    EXPECT_EQ(refusal(11, 4), CHANGE_UNDER_WAY); // coming on already
    EXPECT_EQ(refusal(4, 4), CHANGE_NOT_ALLOWED);
    EXPECT_EQ(refusal(4, 16), CHANGE_NOT_ALLOWED); // beyond the squad
    STATS_get()->teams[0].rows[13].status |= STATUS_SUBSTITUTED;
    EXPECT_EQ(refusal(4, 13), CHANGE_MAY_NOT_COME_ON);
    // The carded player at a stoppage for his card.
    AI_getState()->phase = 10;
    REF_recordIncident(0, team->players[5], nullptr, nullptr, 0, 0);
    REF_getIncident()->card = 1;
    EXPECT_EQ(refusal(5, 14), CHANGE_OFFENDER);
    AI_getState()->phase = 0;
    EXPECT_EQ(LINEUP_requestChange(team, 4, 12), 0);
    EXPECT_EQ(std::memcmp(&before, record, sizeof before), 0);
}

TEST_F(SubstitutionTest, WithoutALimitTheSameRequestIsEntered)
{
    start(2); // 99: no limit
    ASSERT_EQ(record->remaining, LINEUP_UNLIMITED);
    ASSERT_EQ(LINEUP_requestChange(team, 3, 11), 1);
    ASSERT_EQ(LINEUP_commitRequests(team), 1);
    uint32_t kind = 0;
    EXPECT_EQ(LINEUP_checkChange(team, 4, 12, &kind), 0u);
    EXPECT_EQ(kind, CHANGEKIND_NEW);
    EXPECT_EQ(LINEUP_requestChange(team, 4, 12), 1);
    EXPECT_EQ(record->requestedCount, 1u);
    // Carried out, a change of an unlimited team counts nothing down.
    uint32_t t = 9, slot = 99;
    ASSERT_EQ(LINEUP_findPendingChange(&t, &slot), 1);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(slot, 3u);
    EXPECT_EQ(LINEUP_applyPendingChange(team), 1);
    EXPECT_EQ(record->remaining, LINEUP_UNLIMITED);
}

TEST_F(SubstitutionTest, ASwapOnThePitchIsMadeAtTheCommit)
{
    start(0);
    uint32_t kind = 0;
    EXPECT_EQ(LINEUP_checkChange(team, 2, 9, &kind), 0u);
    EXPECT_EQ(kind, CHANGEKIND_SWAP_REQUESTS);
    ASSERT_EQ(LINEUP_requestChange(team, 2, 9), 1);
    EXPECT_EQ(LINEUP_commitRequests(team), 0);
    EXPECT_EQ(record->pending, 0u);
    EXPECT_EQ(team->players[2]->squadIndex, 9u);
    EXPECT_EQ(team->players[9]->squadIndex, 2u);
    EXPECT_EQ(record->current[2], 9u);
    EXPECT_EQ(record->requested[9], 2u);
    EXPECT_EQ(laneSquad(team, 0, 2), 9u); // lane 2 is slot 2's
    EXPECT_EQ(laneSquad(team, 0, 12), 2u);
}

TEST_F(SubstitutionTest, ARequestTakenBackLeavesNothingPending)
{
    start(0);
    ASSERT_EQ(LINEUP_requestChange(team, 3, 11), 1);
    EXPECT_EQ(record->requestedCount, 1u);
    EXPECT_EQ(record->requested[3], 11u);
    uint32_t kind = 0;
    EXPECT_EQ(LINEUP_checkChange(team, 3, 11, &kind), 0u);
    EXPECT_EQ(kind, CHANGEKIND_TAKEN_BACK);
    ASSERT_EQ(LINEUP_requestChange(team, 3, 11), 1);
    EXPECT_EQ(record->requestedCount, 0u);
    EXPECT_EQ(record->requested[3], 3u);
    EXPECT_EQ(LINEUP_commitRequests(team), 0);
    uint32_t t = 0, slot = 0;
    EXPECT_EQ(LINEUP_findPendingChange(&t, &slot), 0);
    EXPECT_EQ(slot, LINEUP_NONE);
}

// The referee carries the change out: the slot's player is the substitute,
// every set's lanes name him, and the takers are chosen again.
TEST_F(SubstitutionTest, APendingChangeIsCarriedOutAtTheStoppage)
{
    start(0);
    ASSERT_EQ(taker(team, 3), 4u); // the penalty taker
    ASSERT_EQ(LINEUP_requestChange(team, 4, 12), 1);
    ASSERT_EQ(LINEUP_commitRequests(team), 1);
    EXPECT_EQ(team->players[4]->squadIndex, 4u); // not yet
    EXPECT_EQ(LINEUP_applyPendingChange(team), 1);
    EXPECT_EQ(team->players[4]->squadIndex, 12u);
    EXPECT_EQ(record->current[4], 12u);
    EXPECT_EQ(record->pending, 0u);
    EXPECT_EQ(record->remaining, 2u);
    EXPECT_EQ(laneSquad(team, 0, 5), 12u);
    EXPECT_NE(taker(team, 3), 4u);
    EXPECT_EQ(LINEUP_applyPendingChange(team), 0);
}

TEST_F(SubstitutionTest, TheSubstituteSuitsThePositionAndIsFit)
{
    start(0);
    // Lane 14's position 32 (class 17 first): squad player 15 is class 15,
    // 14 class 14: the sets reach 15-18 before 8-14.
    EXPECT_EQ(LINEUP_findSubstitute(team, 10), 15u);
    STATS_get()->teams[0].rows[15].status |= STATUS_INJURED;
    EXPECT_EQ(LINEUP_findSubstitute(team, 10), 14u);
    record->remaining = 0;
    EXPECT_EQ(LINEUP_findSubstitute(team, 10), LINEUP_NONE);
}

TEST_F(SubstitutionTest, ASendingOffCancelsHisPendingChange)
{
    start(0);
    ASSERT_EQ(LINEUP_requestChange(team, 6, 12), 1);
    ASSERT_EQ(LINEUP_commitRequests(team), 1);
    MatchPlayer *sent = team->players[6];
    LINEUP_removePlayer(team, 6);
    EXPECT_EQ(record->pending, 0u);
    EXPECT_EQ(team->onPitch, 10u);
    EXPECT_EQ(team->players[10], sent);
    EXPECT_EQ(sent->slot, 10u);
    EXPECT_EQ(record->current[10], 6u);
    EXPECT_EQ(record->next[10], 6u);
    EXPECT_EQ(record->requested[10], 6u);
    uint32_t t = 0, slot = 0;
    EXPECT_EQ(LINEUP_findPendingChange(&t, &slot), 0);
}

// From a 4-4-2 the midfield loses the player (the attack of two may not
// lose one), and every tactic set loses one; the ten keep lanes and slots
// of their formation.
TEST_F(SubstitutionTest, ASendingOffShrinksEveryTacticSet)
{
    start(0);
    LINEUP_removePlayer(team, 6);
    LINEUP_fitPlayers(team, FIT_RESEAT);
    const uint8_t want[3][4] = {{1, 4, 3, 2}, {1, 3, 4, 2}, {0, 5, 3, 1}};
    for (uint32_t s = 0; s < 3; s++)
        EXPECT_EQ(std::vector<uint8_t>(setOf(team, s) + SET_DESCRIPTOR, setOf(team, s) + SET_DESCRIPTOR + 4),
                  std::vector<uint8_t>(want[s], want[s] + 4))
            << s;
    EXPECT_EQ(setOf(team, 0)[SET_ROWS + 1], 1);
    EXPECT_EQ(team->sheet[SHEET_FORMATION_COUNT], 10);
    // Re-seated, each player's formation slot is still his own position's.
    uint8_t ids[FORM_MAX_MEMBERS];
    int32_t n = FORM_listPositions(setOf(team, 0) + SET_KEEPER_FLAG, ids, nullptr);
    ASSERT_EQ(n, 10);
    std::set<uint32_t> slots;
    for (uint32_t i = 0; i < team->onPitch; i++) {
        const MatchPlayer *p = team->players[i];
        EXPECT_EQ(laneSquad(team, 0, p->lane), p->squadIndex) << i;
        ASSERT_LT(p->formationSlot, 10u) << i;
        EXPECT_EQ(ids[p->formationSlot], p->positionId) << i;
        slots.insert(p->formationSlot);
    }
    EXPECT_EQ(slots.size(), 10u);
}

} // namespace
