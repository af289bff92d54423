// The loose-ball chase taking the ball: not while an opponent stands over
// it facing it, and not while a fresh kick still flies fast.
#include "game/match/player/chase.h"

#include "game/match/player/statehandlers.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class Chase : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                place(player(t, s), -2000 + (int32_t)s * 60, t ? 2400 : -2400);
    }
    // p chasing a still ball 40 in front of him; the ball as the case sets it.
    void chaseBallAhead(MatchPlayer *p, int32_t speed, int32_t ticksPlayed)
    {
        BALL_release(MATCH_getBall()->owner);
        GamePoint b = {0, 0, 40};
        BALL_setPosition(&b, 0, 0);
        const int32_t at[3] = {0, 0, 0}, look[3] = {0, 0, 1000};
        ANIM_placeAt(p->actor, at, look);
        MatchBall *ball = MATCH_getBall();
        ball->speed = speed;
        ball->ticksPlayed = ticksPlayed;
        PLAYER_setState(p, PS_CHASE, 0, 1, 0, 0);
        p->stateStep = 5; // holding on the ball
        PLAYER_handleChase(p);
    }
};

TEST_F(Chase, AFreshFastBallIsNotTakenInItsFirst16Ticks)
{
    MatchPlayer *p = player(0, 6);
    const struct {
        int32_t speed, ticksPlayed;
        bool taken;
    } cases[] = {{0x190001, 15, false}, {0x190001, 16, true}, {0x190000, 0, true}, {0x10000, 3, true}};
    for (const auto &c : cases) {
        chaseBallAhead(p, c.speed, c.ticksPlayed);
        EXPECT_EQ(MATCH_getBall()->owner == p, c.taken) << c.speed << " after " << c.ticksPlayed;
    }
}

TEST_F(Chase, AnOpponentOverTheBallFacingItKeepsTheChaserOff)
{
    MatchPlayer *p = player(0, 6), *o = player(1, 6);
    MATCH_getTeam(1)->chaser = o;
    const struct {
        int32_t x, z, lookZ; // the opponent's place and where he looks along z
        bool taken;
    } cases[] = {
        {0, 15, 1000, false}, // between him and the ball, 25 from it, facing it
        {0, 15, -1000, true}, // there with his back to it
        {8, 20, 40, false},   // just off his line to it, facing it
        {50, 10, 40, true},   // 58 from it: too far to keep it
        {0, 70, 0, true},     // 30 beyond it, facing it: not on his side
    };
    for (const auto &c : cases) {
        const int32_t at[3] = {c.x, 0, c.z}, look[3] = {0, 0, c.lookZ};
        ANIM_placeAt(o->actor, at, look);
        chaseBallAhead(p, 0, 40);
        EXPECT_EQ(MATCH_getBall()->owner == p, c.taken) << c.z << " looking to " << c.lookZ;
    }
}

} // namespace
