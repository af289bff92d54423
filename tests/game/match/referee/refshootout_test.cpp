// The penalty shoot-out: decided as soon as one side cannot be caught,
// sudden death after five each with the markers clearing every fifth pair,
// a short side cycling its order, the wait for a kick's end, a kick over the
// goal line ended at once, and the score a golden-goal match shows for the
// winner.
#include "tests/game/match/referee/referee_fixture.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"

namespace {

class Shootout : public RefereeTest {
protected:
    void SetUp() override
    {
        RefereeTest::SetUp();
        b.periodKind = PERIODKIND_SHOOTOUT;
        REF_startPeriod(PERIODKIND_SHOOTOUT);
        REF_dispatchShootout(REFDECISION_KICKOFF, 0);
    }
    // Kicks in turn from team 0: 1 scored, 0 missed; the last result.
    uint32_t kicks(const char *outcomes)
    {
        uint32_t r = 2;
        for (const char *c = outcomes; *c; c++)
            r = REF_scoreShootoutKick(*c == '1');
        return r;
    }
    const ShootoutRecord &s = b.shootout;
};

TEST_F(Shootout, DecidedWhenTheOtherSideCannotCatchUp)
{
    struct Case {
        const char *kicks;
        uint32_t result;
    } cases[] = {
        {"10101", 2},      // 3 : 0 with team 1 still to take its third
        {"101010", 0},     // 3 : 0 after three each: 3 > 0 + 2
        {"01010", 2},      // 0 : 2, two kicks each still to come
        {"010101", 1},     // 0 : 3 after three each
        {"1111111111", 2}, // level after five each
    };
    for (const Case &c : cases) {
        REF_dispatchShootout(REFDECISION_KICKOFF, 0);
        EXPECT_EQ(kicks(c.kicks), c.result) << c.kicks;
        EXPECT_EQ((s.flags & SHOOTOUT_DECIDED) != 0, c.result != 2) << c.kicks;
    }
}

TEST_F(Shootout, SuddenDeathAfterFiveEachClearsTheMarkersEveryFifthPair)
{
    EXPECT_EQ(kicks("1111111111"), 2u);
    EXPECT_EQ(s.kicksLeft[0], 1u);
    EXPECT_EQ(s.kicksLeft[1], 1u);
    EXPECT_EQ(s.pair, 5u);
    EXPECT_EQ(s.markers[0][0], 3u) << "team 0 kicks next";
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(s.markers[1][i], 0u);
        EXPECT_EQ(s.markers[0][i] != 0, i == 0);
        EXPECT_GE(s.labels[0][i], 50u) << "labels stay";
    }
    EXPECT_EQ(kicks("10"), 0u) << "the first miss in a pair loses";
}

TEST_F(Shootout, AShortSideCyclesItsOrder)
{
    MATCH_getTeam(1)->onPitch = 3;
    REF_dispatchShootout(REFDECISION_KICKOFF, 0);
    std::vector<uint32_t> kickers;
    for (int32_t i = 0; i < 8; i++) {
        REF_scoreShootoutKick(1);
        kickers.push_back(b.currentKicker->slot);
        REF_scoreShootoutKick(1);
    }
    EXPECT_NE(kickers[0], kickers[1]);
    EXPECT_NE(kickers[1], kickers[2]);
    EXPECT_NE(kickers[0], kickers[2]);
    for (uint32_t i = 3; i < kickers.size(); i++)
        EXPECT_EQ(kickers[i], kickers[i - 3]) << i;
    MATCH_getTeam(1)->onPitch = MATCH_TEAM_PLAYERS;
}

TEST_F(Shootout, AStillBallEndsTheKickAtOnceARollingOneAfter180Ticks)
{
    struct Case {
        int32_t speed;
        uint32_t timer;
        bool ends;
    } cases[] = {{0, 0, true}, {0x10000, 179, false}, {0x10000, 180, true}};
    for (const Case &c : cases) {
        r.flags &= ~REFFLAG_PENDING;
        r.stepFlags = 0;
        b.phase = PHASE_SHOOTOUT_IN_PLAY;
        MATCH_getBall()->speed = c.speed;
        r.stepTimer = c.timer;
        REF_stepAwaitKick();
        EXPECT_EQ((r.flags & REFFLAG_PENDING) != 0, c.ends) << c.timer;
        if (c.ends) {
            EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_THROW_IN);
        }
    }
}

TEST_F(Shootout, AKickOverTheGoalLineIsMissedAtOnceWithEvent55)
{
    // Team 0 kicks first; the ball leaves wide of the post, over the bar, or
    // along the touch line (no line to say: the kick runs to its end).
    const PitchGeometry &pitch = *PITCH_get();
    struct Case {
        const char *name;
        GamePoint out;
        bool ended;
    } cases[] = {
        {"wide of the post", {pitch.goalHalfWidth + 120, 40, pitch.halfLength + 10}, true},
        {"over the bar", {0, pitch.crossbarHeight + 60, pitch.halfLength + 10}, true},
        {"over a touch line", {pitch.halfWidth + 20, 0, pitch.halfLength - 300}, false},
    };
    for (const Case &c : cases) {
        REF_dispatchShootout(REFDECISION_KICKOFF, 0);
        r.flags &= ~REFFLAG_PENDING;
        events().clear();
        b.phase = PHASE_SHOOTOUT_IN_PLAY;
        MatchBall *ball = MATCH_getBall();
        BALL_setPosition(&c.out, 0, 0);
        ball->outPoint = c.out;
        ball->flags |= BALL_OUT;
        ball->flags &= ~BALL_GOAL;
        REF_checkBallOut();
        ASSERT_EQ((r.flags & REFFLAG_PENDING) != 0, c.ended) << c.name;
        if (!c.ended)
            continue;
        EXPECT_EQ(r.pendingDecision, (uint32_t)REFDECISION_GOAL_KICK) << c.name;
        EXPECT_EQ(r.pendingTeam, 1u) << c.name;
        r.flags &= ~REFFLAG_PENDING;
        REF_dispatchShootout(REFDECISION_GOAL_KICK, r.pendingTeam);
        EXPECT_TRUE(heard(55)) << c.name;
        EXPECT_TRUE(heard(40)) << c.name;
        EXPECT_EQ(s.markers[0][0], 1u) << c.name << ": team 0's first kick missed";
        EXPECT_EQ(s.goals[0], 0u) << c.name;
    }
}

TEST_F(Shootout, GoldenGoalWithShortExtraTimeShowsOneNil)
{
    for (uint32_t golden : {1u, 0u}) {
        SETTINGS_setShortExtraTime(SETTINGS_get(), 1);
        SETTINGS_setGoldenGoal(SETTINGS_get(), golden);
        STATS_get()->goals[0] = STATS_get()->goals[1] = 0;
        REF_dispatchShootout(REFDECISION_KICKOFF, 0);
        ASSERT_EQ(kicks("010101"), 1u);
        EXPECT_EQ(STATS_get()->goals[1], 1u);
        EXPECT_EQ(STATS_get()->goals[0], 0u);
        STATS_get()->goals[0] = 2;
        STATS_get()->goals[1] = 2;
        REF_dispatchShootout(REFDECISION_KICKOFF, 0);
        ASSERT_EQ(kicks("010101"), 1u);
        EXPECT_EQ(STATS_get()->goals[1], golden ? 1u : 3u) << golden;
        EXPECT_EQ(STATS_get()->goals[0], golden ? 0u : 2u) << golden;
    }
}

} // namespace
