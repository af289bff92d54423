#include "game/match/ball/kick.h"
#include "game/match/referee.h"
#include "game/match/stats.h"

#include "tests/game/match/ball/ball_fixture.h"

namespace {

// The ball as the AI tick plays it, with the referee right after it.
class BallInMatchTest : public BallTest {
protected:
    void SetUp() override
    {
        BallTest::SetUp();
        STATS_reset();
        REF_reset();
        MATCH_getTeam(0)->side = 0;
        MATCH_getTeam(1)->side = 1;
    }
    void tick()
    {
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
    while (STATS_get()->goals[0] == 0 && ticks++ < 60)
        tick();
    EXPECT_EQ(STATS_get()->goals[0], 1u);
    EXPECT_LT(ticks, 40);
    EXPECT_EQ(ball().pos.z, 0); // back on the centre spot
}

TEST_F(BallInMatchTest, TheRefereeSeesTheBallGoOverTheTouchLine)
{
    place(1500, 0, 300);
    GamePoint v = {15 * ONE, 0, 0};
    KICK_launchVector(nullptr, &v, 0, 0, 0);
    int32_t ticks = 0;
    while (ball().pos.x > 1000 && ticks++ < 120)
        tick();
    // Put back inside the line where it went out.
    EXPECT_EQ(ball().pos.x, PITCH_get()->halfWidth - 48);
    EXPECT_NEAR(ball().pos.z, 300, 1);
    EXPECT_EQ(STATS_get()->goals[0] + STATS_get()->goals[1], 0u);
}
