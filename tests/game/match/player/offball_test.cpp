// The off-ball states: the restart hold and its release, closing down (the
// challenge score, the slow start at difficulty 0, the kept line), the press
// as the controls see it, the trap and press states, standing, facing and
// running onto a pass.
#include "game/match/player/closedown.h"
#include "game/match/player/offball.h"

#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/tackle.h"
#include "game/match/team/formation.h"
#include "game/match/trap.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class OffBall : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                player(t, s)->formationSlot = FORM_NO_SLOT;
        TACKLE_clearTries();
    }
    // p of team 0 closes down o of team 1, who has had the ball `held` ticks.
    void closeDown(MatchPlayer *p, MatchPlayer *o, int32_t gap, uint32_t held)
    {
        place(o, 0, 0);
        place(p, 0, -gap);
        BALL_take(o, 1);
        AI_getState()->possessionTicks = held;
        FORM_getState()->presser = p;
        PLAYER_setState(p, PS_CLOSE_DOWN, 0, 0, 0, 0);
    }
};

TEST_F(OffBall, AHeldPlayerWalksToHisSpotAt675AndIsReleasedAfter900Ticks)
{
    MatchPlayer *p = player(0, 6);
    MatchStateBlock *b = AI_getState();
    b->phase = 3; // a goal kick at team 0's end
    b->aiFlags |= AIFLAG_RESTART_SETUP;
    MATCH_getBall()->restartSpot = {0, 0, -PITCH_get()->halfLength + 100};
    place(p, 100, -PITCH_get()->halfLength + 300); // inside the area on the spot's side
    GamePoint out;
    for (uint32_t ticks : {0u, 900u}) {
        p->stateTicks = ticks;
        EXPECT_EQ(PLAYER_keepRestartPlace(p, &out), 0) << ticks;
        EXPECT_TRUE(p->flags & PFLAG_HELD);
        EXPECT_EQ(p->actor->wantedSpeed, 0x6C000) << ticks;
    }
    p->stateTicks = 901;
    EXPECT_EQ(PLAYER_keepRestartPlace(p, &out), 1);
    EXPECT_FALSE(p->flags & PFLAG_HELD);
    EXPECT_EQ(p->stateTicks, 0u);
    place(p, 100, 0); // outside the area: never held
    EXPECT_EQ(PLAYER_keepRestartPlace(p, &out), 1);
}

TEST_F(OffBall, AClosingDownPlayerWithin32Scores200OnceTheOwnerHasHeld60Ticks)
{
    MatchPlayer *p = player(0, 6), *o = player(1, 9);
    const struct {
        int32_t gap;
        uint32_t held;
        int32_t score;
    } cases[] = {{30, 60, 200}, {30, 59, 0}, {32, 200, 200}};
    for (const auto &c : cases) {
        closeDown(p, o, c.gap, c.held);
        EXPECT_EQ(CLOSE_challengeScore(p, o, PLAYER_distanceToBall(p)), c.score) << c.gap << " " << c.held;
    }
    closeDown(p, o, 300, 200);
    EXPECT_LT(CLOSE_challengeScore(p, o, PLAYER_distanceToBall(p)), 200);
}

TEST_F(OffBall, AtDifficulty0NoChallengeInTheFirst120TicksOfClosingDown)
{
    MatchPlayer *p = player(0, 6), *o = player(1, 9);
    MATCH_getTeam(0)->difficulty = 0;
    closeDown(p, o, 20, 500);
    PLAYER_handleCloseDown(p); // step 0 sets his line
    ASSERT_EQ(p->stateStep, 1u);
    for (uint32_t ticks : {0u, 119u}) {
        p->stateTicks = ticks;
        PLAYER_handleCloseDown(p);
        EXPECT_EQ(TACKLE_getTries()->count, 0u) << ticks;
    }
    p->stateTicks = 120;
    PLAYER_handleCloseDown(p);
    EXPECT_EQ(TACKLE_getTries()->count, 1u);
    EXPECT_EQ(TACKLE_getTries()->player, p);
    EXPECT_EQ(TACKLE_getTries()->kind, 3u);
    MATCH_getTeam(0)->difficulty = 1;
    TACKLE_clearTries();
    p->stateTicks = 0;
    PLAYER_handleCloseDown(p);
    EXPECT_EQ(TACKLE_getTries()->count, 1u) << "at difficulty 1 at once";
}

TEST_F(OffBall, TheKeptLineNeverComesNearerAGoalLineThan288)
{
    const int32_t half = PITCH_get()->halfLength;
    MatchPlayer *p = player(0, 6), *o = player(1, 9);
    p->roleClass = 2;
    // The owner deep in either half, the closing-down player deep in his own.
    for (int32_t oz : {-half + 20, half - 20, -half + 300}) {
        place(o, 0, oz);
        place(p, 0, -half + 10);
        BALL_take(o, 1);
        CLOSE_initLine(p, o, 1, PLAYER_distanceToBall(p));
        EXPECT_LE(std::abs(p->holdLine), half - 288) << oz;
        GamePoint t;
        CLOSE_approachPoint(p, o, &t, 0, PLAYER_distanceToBall(p), 0);
        EXPECT_LE(std::abs(p->holdLine), half - 288) << oz;
    }
}

TEST_F(OffBall, APressOnAReceiverSlotReadsAsTrapState0)
{
    MatchTeam *t = MATCH_getTeam(0), *o = MATCH_getTeam(1);
    o->receivers[1] = player(1, 7);
    TRAP_startPress(t, 2);
    EXPECT_EQ(t->trapState, 4u);
    EXPECT_EQ(t->pressedOpponent, player(1, 7));
    EXPECT_EQ(PLAYER_getTrapState(0), 0u);
    t->trapState = 0;
    BALL_take(player(1, 9), 1);
    TRAP_startPress(t, 0);
    EXPECT_EQ(PLAYER_getTrapState(0), 4u);
    EXPECT_EQ(t->pressedOpponent, player(1, 9));
    t->onPitch = 2;
    t->trapState = 0;
    TRAP_startPress(t, 0);
    EXPECT_EQ(t->trapState, 0u) << "a team of two cannot press";
}

TEST_F(OffBall, TheTrapAndPressStatesStepUpPressAndEndWithTheirTeamsTrap)
{
    MatchTeam *t = MATCH_getTeam(0); // side 0: the trap line lies ahead at greater z
    MatchPlayer *p = player(0, 3);
    // Stepping up: marked, his target brought up to the trap line.
    t->trapState = 1;
    t->trapLine = -300;
    place(p, 200, -900);
    PLAYER_setState(p, PS_TRAP_STEP, 0, 1, 0, 0);
    PLAYER_handleTrapStep(p);
    EXPECT_EQ(p->state, (uint32_t)PS_TRAP_STEP);
    EXPECT_TRUE(p->flags & PFLAG_TRAP);
    EXPECT_GE(MATCH_getPlayerActivePoint(p).z, -300);
    // The trap called off: one order fewer, the mark gone, back to his default.
    t->trapState = 0;
    t->trapOrders = 2;
    PLAYER_handleTrapStep(p);
    EXPECT_EQ(t->trapOrders, 1u);
    EXPECT_FALSE(p->flags & PFLAG_TRAP);
    EXPECT_NE(p->state, (uint32_t)PS_TRAP_STEP);
    // 897 and 898 end the whole trap.
    for (uint32_t state : {PS_TRAP_PUSH, PS_TRAP_HOLD}) {
        t->trapState = 1;
        player(0, 4)->flags |= PFLAG_TRAP;
        PLAYER_setState(p, state, 0, 1, 0, 0);
        if (state == PS_TRAP_PUSH)
            PLAYER_handleTrapPush(p);
        else
            PLAYER_handleTrapHold(p);
        EXPECT_EQ(t->trapState, 0u) << state;
        EXPECT_FALSE(player(0, 4)->flags & PFLAG_TRAP) << state;
        EXPECT_NE(p->state, state);
    }
    // Pressing: at the pressed carrier he tries a tackle; without the press he
    // leaves, the presser count down by one.
    MatchPlayer *o = player(1, 9);
    closeDown(p, o, 40, 200);
    t->trapState = 4;
    t->pressedOpponent = o;
    t->pressers = 2;
    PLAYER_setState(p, PS_TRAP_CLOSE, 0, 1, 0, 0);
    p->flags |= PFLAG_TRAP;
    TACKLE_clearTries();
    PLAYER_handleTrapClose(p);
    EXPECT_EQ(TACKLE_getTries()->count, 1u);
    EXPECT_EQ(TACKLE_getTries()->player, p);
    EXPECT_EQ(TACKLE_getTries()->kind, 3u);
    t->trapHold = 1;
    PLAYER_handleTrapClose(p);
    EXPECT_EQ(t->pressers, 1u);
    EXPECT_FALSE(p->flags & PFLAG_TRAP);
    EXPECT_NE(p->state, (uint32_t)PS_TRAP_CLOSE);
}

TEST_F(OffBall, PlayStartingTurnsAStandingPlayerToOffBallPlayAndFacingEndsAfter60)
{
    MatchPlayer *p = player(0, 6);
    PLAYER_setState(p, PS_STAND, 0, 0, 0, 0);
    PLAYER_handleStand(p);
    EXPECT_EQ(p->state, (uint32_t)PS_PLAY) << "the ball is in play";
    PLAYER_setState(p, PS_FACE_BALL, 0, 0, 0, 0);
    p->stateTicks = 59;
    PLAYER_handleFaceBall(p);
    EXPECT_EQ(p->state, (uint32_t)PS_FACE_BALL);
    p->stateTicks = 60;
    PLAYER_handleFaceBall(p);
    EXPECT_NE(p->state, (uint32_t)PS_FACE_BALL);
}

TEST_F(OffBall, ARunOnEndsWithoutATeamMateOnTheBall)
{
    MatchPlayer *p = player(0, 6);
    PLAYER_setState(p, PS_RUN_ON, 0, 0, 0, 0);
    PLAYER_handleRunOn(p);
    EXPECT_EQ(p->state, (uint32_t)PS_STAND);
    BALL_take(player(0, 9), 1);
    PLAYER_setState(p, PS_RUN_ON, 0, 0, 0, 0);
    PLAYER_handleRunOn(p);
    EXPECT_EQ(p->state, (uint32_t)PS_RUN_ON);
}

TEST_F(OffBall, ARunAroundTheBallLeavesTheCircleOnTheNearSide)
{
    MatchPlayer *p = player(0, 6);
    place(p, 0, -400);
    GamePoint centre = {0, 0, 0}, target = {0, 0, 400};
    PLAYER_roundBall(p, &centre, 64, &target);
    EXPECT_NE(target.z, 400) << "a tangent point";
    EXPECT_GE(FX_octDistance(target.x, target.z), 64);
    GamePoint aside = {600, 0, -400};
    GamePoint kept = aside;
    PLAYER_roundBall(p, &centre, 64, &kept);
    EXPECT_EQ(kept.x, aside.x);
    EXPECT_EQ(kept.z, aside.z);
}

} // namespace
