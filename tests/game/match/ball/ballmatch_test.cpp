/*
 * Plays kicks through the ball and the referee together and checks the decision that comes out.
 * Each tick steps the ball, then runs the referee, whose dispatcher is replaced by a recorder, so
 * a decision ends up in a list instead of changing the match. The tests loop until that list fills
 * or a tick limit runs out.
 */
#include "game/match/ball/kick.h"
#include "game/match/referee.h"
#include "game/match/stats.h"

#include "tests/game/match/ball/ball_fixture.h"

#include <vector>

namespace {

struct Taken {
    uint32_t decision, team;
};

std::vector<Taken> &taken()
{
    // Static because the dispatcher is a plain function with no context argument; it outlives a
    // test, so SetUp empties it.
    static std::vector<Taken> list;
    return list;
}

// Stands in for the period's dispatcher: the decisions as the referee hands
// them over, nothing carried out.
void note(uint32_t decision, uint32_t team)
{
    taken().push_back({decision, team});
}

// The ball as the AI tick plays it, with the referee right after it.
class BallInMatchTest : public BallTest {
protected:
    void SetUp() override
    {
        BallTest::SetUp();
        STATS_reset();
        REF_reset();
        // Must follow the base SetUp, which overwrites the whole match state.
        AI_getState()->periodDuration = 600;
        REF_getHandlerTable()->dispatcher = note;
        taken().clear();
        MATCH_getTeam(0)->side = 0;
        MATCH_getTeam(1)->side = 1;
    }
    void TearDown() override
    {
        REF_getHandlerTable()->dispatcher = nullptr;
        BallTest::TearDown();
    }
    void tick()
    {
        // This also advances tickCount, so the referee runs with the count already past the tick
        // just played.
        step();
        REF_tick();
    }
};

} // namespace

TEST_F(BallInMatchTest, TheRefereeSeesAGoalThePredictionMarked)
{
    MatchPlayer *shooter = player(9);
    place(0, 0, 1944);
    GamePoint goal = {0, 60, 2544};
    KICK_shootAt(shooter, &goal, 25 * ONE, 0, 0);
    int32_t ticks = 0;
    while (taken().empty() && ticks++ < 60)
        tick();
    ASSERT_EQ(taken().size(), 1u);
    EXPECT_EQ(taken()[0].decision, (uint32_t)REFDECISION_GOAL);
    EXPECT_EQ(taken()[0].team, 0u);
    EXPECT_EQ(AI_getState()->scorer, shooter);
    EXPECT_EQ(AI_getState()->ownGoalPlayer, nullptr);
    // 600 units at 25 a tick is about 24 ticks, leaving room for drag.
    EXPECT_LT(ticks, 40);
}

TEST_F(BallInMatchTest, TheRefereeSeesTheBallGoOverTheTouchLine)
{
    place(1500, 0, 300);
    GamePoint v = {15 * ONE, 0, 0};
    // With no upward speed the ball rolls out; the fixture has the walls off, so no boards stop
    // it.
    KICK_launchVector(nullptr, &v, 0, 0, 0);
    int32_t ticks = 0;
    while (taken().empty() && ticks++ < 120)
        tick();
    ASSERT_EQ(taken().size(), 1u);
    EXPECT_EQ(taken()[0].decision, (uint32_t)REFDECISION_THROW_IN);
    // Where it went out, kept with the decision.
    EXPECT_GE(ball().outPoint.x, PITCH_get()->halfWidth);
    EXPECT_NEAR(ball().outPoint.z, 300, 1);
    EXPECT_EQ(STATS_get()->goals[0] + STATS_get()->goals[1], 0u);
}
