#include "tests/game/match/team/shape_fixture.h"

#include <set>

namespace {

// Team 0 defends the goal at z = -2832 against team 1, whose player 10 has
// the ball far up the pitch; team 0's players stand far off unless a test
// brings them in (the one nearest the ball presses and leaves the list).
class MarkingTest : public TwoTeamsTest {
protected:
    void SetUp() override
    {
        TwoTeamsTest::SetUp();
        players.place(home->players[0], 0, -2750);
        for (uint32_t i = 1; i < 11; i++)
            players.place(home->players[i], 1900, 2700);
        players.place(away->players[0], 0, 2750);
        for (uint32_t i = 1; i < 11; i++)
            players.place(away->players[i], -1900, 2700);
        players.place(away->players[10], 1800, 2600);
        ballAt(1800, 2600);
        BALL_take(away->players[10], 1);
        AI_getState()->phase = PHASE_IN_PLAY;
        AI_getState()->tickCount = 1000;
    }
    // A full recomputation, then the stable tick on which the pass runs.
    void markPass()
    {
        FORM_update(PHASE_IN_PLAY, 1);
        FORM_update(PHASE_IN_PLAY, 0);
    }
};

// The higher threat keeps the defender both want; the defender's product
// runs past 32 bits this near his man, and still weighs him.
TEST_F(MarkingTest, TwoThreatsOnOneDefenderGoToTheHigher)
{
    MatchPlayer *defender = home->players[2], *a = away->players[9], *b = away->players[8];
    players.place(defender, 0, -2000);
    players.place(a, 0, -1800);
    players.place(b, 300, -1500);
    markPass();
    EXPECT_EQ(shape->lastMarkedTeam, 0);
    EXPECT_EQ(shape->marked[defender->slot], a);
    EXPECT_EQ(defender->markingLink, a);
    EXPECT_GT(shape->markWeights[defender->slot], 0x8000);
    ASSERT_NE(shape->presser, nullptr);
    EXPECT_EQ(shape->presser->team, home);
    EXPECT_EQ(shape->markWeights[shape->presser->slot], 0x10000);
    int32_t markers = 0;
    for (const MatchPlayer *m : shape->marked)
        markers += m == b;
    EXPECT_EQ(markers, 1);
}

// With every value 0 the totals tie at each step: the assignment pushed
// first stays on top, so the first threat has the first defender.
TEST_F(MarkingTest, OnEqualTotalsTheFirstPushedWins)
{
    players.place(away->players[9], 0, -1800);
    players.place(away->players[8], 300, -1500);
    markPass();
    ASSERT_NE(shape->presser, nullptr);
    std::vector<const MatchPlayer *> defenders;
    for (uint32_t i = 1; i < 11; i++)
        if (home->players[i] != shape->presser)
            defenders.push_back(home->players[i]);
    EXPECT_EQ(shape->marked[defenders[0]->slot], away->players[9]);
    EXPECT_EQ(shape->marked[defenders[1]->slot], away->players[8]);
}

TEST_F(MarkingTest, ThePassWaits61TicksForTheSameTeamAndReference)
{
    players.place(home->players[2], 0, -2000);
    players.place(away->players[9], 0, -1800);
    markPass();
    ASSERT_EQ(shape->marked[2], away->players[9]);
    shape->marked[2] = nullptr;
    AI_getState()->tickCount += 60;
    FORM_update(PHASE_IN_PLAY, 0);
    EXPECT_EQ(shape->marked[2], nullptr);
    AI_getState()->tickCount += 1;
    FORM_update(PHASE_IN_PLAY, 0);
    EXPECT_EQ(shape->marked[2], away->players[9]);
}

// A carrier whose team-mates are all far from the defended goal is no
// threat to anyone, yet he is still closed down: the presser goes out with
// nobody marked (a stale marking from before is wiped).
TEST_F(MarkingTest, NoThreatMarksNobodyButStillSendsThePresser)
{
    shape->marked[3] = away->players[4];
    shape->markWeights[3] = 0x8000;
    markPass();
    EXPECT_EQ(shape->lastMarkedTeam, 0);
    for (const MatchPlayer *m : shape->marked)
        EXPECT_EQ(m, nullptr);
    ASSERT_NE(shape->presser, nullptr);
    EXPECT_EQ(shape->presser->team, home);
    EXPECT_NE(shape->presser, home->players[0]);
    for (uint32_t slot = 0; slot < 11; slot++)
        EXPECT_EQ(shape->markWeights[slot], slot == shape->presser->slot ? 0x10000 : 0) << slot;
}

} // namespace
