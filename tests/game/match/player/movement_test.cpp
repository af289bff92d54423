/*
 * Checks how players move: holding a player still, sprinting and tiring, scripted hooks, steering
 * from a pad and running round someone in the way. Most tests set fields on one player and call a
 * single update, so one tick's effect can be read exactly. The hook and avoidance tests step the
 * whole match instead, with the other players' states able to interfere unless they are parked.
 * Speeds are in 16.16 fixed point.
 */
#include "game/match/player/movement.h"

#include "game/match/controllers.h"
#include "game/match/player/impact.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int32_t kOne = 0x10000;

class Movement : public PlayerTest {
protected:
    // Everyone far up the pitch, out of the way, in the one state that has
    // no handler and that the selector leaves alone.
    void clearTheWay()
    {
        // Places are 100 apart along x at z 2000, far from the runs made near z 0. A test must
        // place its own players after this call, or they are moved away again.
        for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
            MatchPlayer *p = MATCH_getPlayer(n);
            place(p, (int32_t)n * 100 - 1100, 2000);
            PLAYER_setState(p, PS_DIVE, 0, 0, 0, 0);
        }
    }
};

TEST_F(Movement, AHeldPlayerNeitherMovesNorLooks)
{
    MatchPlayer *p = player(0, 6);
    place(p, 0, -300);
    GamePoint far = {0, 0, -1500};
    PLAYER_moveTo(p, &far);
    // The position is copied by value, since the update writes to the actor's own array.
    int32_t before[3] = {p->actor->position[0], p->actor->position[1], p->actor->position[2]};
    int16_t yaw = p->actor->lookYaw;
    p->flags |= PFLAG_MOVE_HELD;
    PLAYER_updateMovement(p, p->actor, 0, 1);
    EXPECT_EQ(p->actor->position[0], before[0]);
    EXPECT_EQ(p->actor->position[2], before[2]);
    EXPECT_EQ(p->actor->lookYaw, yaw);
    EXPECT_FALSE(ANIM_getFlags(p->actor) & ANIM_GAIT_LOOK_TARGET);
    p->flags &= ~PFLAG_MOVE_HELD;
    PLAYER_updateMovement(p, p->actor, 0, 1);
    // The target given before the hold is still in force, so clearing the flag is enough to set
    // him going without a new order.
    EXPECT_NE(p->actor->position[2], before[2]);
}

TEST_F(Movement, NearTheFatigueTopASprintSlowsToAQuarterButNotBelowTheRunSpeed)
{
    SETTINGS_setFatigue(SETTINGS_get(), 1);
    MatchPlayer *p = player(0, 7);
    int32_t run = ANIM_getRunSpeed(p->actor);
    struct Case {
        int32_t wanted, expect;
    };
    // A quarter of 8 would be 2, below the run speed, so the run speed is kept. A quarter of 30 is
    // 7.5, and that stands.
    const Case cases[] = {{8 * kOne, run}, {30 * kOne, 30 * kOne / 4}};
    for (const Case &c : cases) {
        // A boost running at no more than the run speed adds 5 a tick: 3900 at the update.
        p->sprintFatigue = 3895;
        p->sprintBoost = 10;
        p->exhausted = 0;
        ANIM_setSpeed(p->actor, c.wanted, 1);
        PLAYER_updateMovement(p, p->actor, 0, 0);
        EXPECT_EQ(p->sprintFatigue, 3900);
        EXPECT_EQ(ANIM_getSpeed(p->actor), c.expect) << c.wanted;
    }
}

TEST_F(Movement, SprintFatigueRisesWithTheBoostAndExhaustsPastItsTop)
{
    SETTINGS_setFatigue(SETTINGS_get(), 1);
    MatchPlayer *p = player(1, 7);
    struct Case {
        int32_t boost, fatigue;
        uint32_t exhausted;
        int32_t result, fatigueAfter;
        uint32_t exhaustedAfter;
    };
    // The exhausted flag has a gap between coming on and going off: 4001 sets it, it still holds
    // at 1995 and it is gone at 997. While it is set fatigue falls by 5 even with a boost running,
    // and no sprint is granted.
    const Case cases[] = {
        {0, 500, 1, 0, 495, 0},     {0, 4100, 0, 0, 4095, 1},  {10, 100, 0, 1, 105, 0},
        {10, 4001, 0, 0, 3996, 1},  {10, 2000, 1, 0, 1995, 1}, {10, 1002, 1, 0, 997, 0},
    };
    for (const Case &c : cases) {
        p->sprintBoost = c.boost;
        p->sprintFatigue = c.fatigue;
        p->exhausted = c.exhausted;
        p->sprintTicks = 0;
        EXPECT_EQ(PLAYER_updateSprint(p), c.result) << c.fatigue;
        EXPECT_EQ(p->sprintFatigue, c.fatigueAfter) << c.fatigue;
        EXPECT_EQ(p->exhausted, c.exhaustedAfter) << c.fatigue;
        // Ticks count whenever a boost is running, also in the cases where exhaustion refuses the
        // sprint.
        EXPECT_EQ(p->sprintTicks, c.boost ? 1u : 0u);
    }
    // With fatigue switched off the boost still runs down by one a tick, but the fatigue already
    // gathered is wiped to 0.
    SETTINGS_setFatigue(SETTINGS_get(), 0);
    p->sprintBoost = 3;
    p->sprintFatigue = 2000;
    EXPECT_EQ(PLAYER_updateSprint(p), 1);
    EXPECT_EQ(p->sprintBoost, 2);
    EXPECT_EQ(p->sprintFatigue, 0);
}

// What the scripted run returns: 3 keeps the handler held, 1 lets it go and leaves the player in
// hook A, 2 lets it go with no hook left.
int32_t g_hookAnswer = 3;
int32_t g_hookCalls = 0;

int32_t scriptedRun(MatchPlayer *player, uint32_t argument, uint32_t state, PlayerHookOut *out)
{
    (void)player;
    (void)argument;
    (void)state;
    // The hook names itself as the one to run next, so it is called again on the following tick.
    out->hook = scriptedRun;
    g_hookCalls++;
    return g_hookAnswer;
}

TEST_F(Movement, HookBHoldsTheHandlerUntilItLetsGo)
{
    // A user's player facing the ball at a stoppage: the selector leaves him,
    // and his handler turns him back to standing after 60 ticks.
    AI_getState()->phase = 8;
    ControllerRecord pad = {};
    for (int32_t release : {1, 2}) {
        MatchPlayer *p = player(0, 2 + release);
        p->controller = &pad;
        PLAYER_setState(p, PS_FACE_BALL, 0, 0, 0, 0);
        g_hookAnswer = 3;
        g_hookCalls = 0;
        ASSERT_EQ(PLAYER_setHook(p, scriptedRun, scriptedRun, 5, 0), 1);
        EXPECT_EQ(PLAYER_setHook(p, scriptedRun, scriptedRun, 5, 0), 0); // one hook at a time
        // 100 ticks are well past the 60 after which the handler would have changed his state, so
        // an unchanged state shows that it did not run.
        step(100);
        EXPECT_EQ(p->state, PS_FACE_BALL);
        EXPECT_EQ(g_hookCalls, 100);
        g_hookAnswer = release;
        step();
        EXPECT_EQ(p->state, PS_STAND) << release;
        EXPECT_EQ(p->flags & PFLAG_HOOK_MODE, release == 1 ? PFLAG_HOOK_A : 0u);
        PLAYER_clearHook(p);
        // The pad lives on this test's stack, so the player must not keep pointing at it.
        p->controller = nullptr;
    }
}

TEST_F(Movement, AReleasedPadBringsTheSteerBackToZero)
{
    MatchPlayer *p = player(0, 9);
    ControllerRecord pad = {};
    p->controller = &pad;
    pad.direction = 2;
    pad.stepX = 1;
    pad.stepZ = -1;
    GamePoint out;
    PLAYER_getSteerPoint(p, &out);
    EXPECT_EQ(p->steer[0], 192);
    EXPECT_EQ(p->steer[1], -192);
    // Only the direction is cleared; stepX and stepZ keep their values, so the release is read
    // from the direction alone.
    pad.direction = 0;
    // The steer falls by 32 a call, and from 192 it takes six calls to reach 0. The steer point is
    // then the player's own position.
    const int32_t left[] = {160, 128, 96, 64, 32, 0};
    for (int32_t v : left) {
        PLAYER_getSteerPoint(p, &out);
        EXPECT_EQ(p->steer[0], v);
        EXPECT_EQ(p->steer[1], -v);
    }
    EXPECT_EQ(out.x, at(p).x);
    EXPECT_EQ(out.z, at(p).z);
    p->controller = nullptr;
}

TEST_F(Movement, ARunnerKeepsOutOfAStandingPlayersCircleAndStopsOnHisTarget)
{
    clearTheWay();
    MatchPlayer *runner = player(0, 8), *stander = player(1, 8);
    // He stands right on the straight line from -600 to 1400, so the runner cannot reach his
    // target without going round.
    place(stander, 400, 0);
    place(runner, -600, 0);
    GamePoint target = {1400, 0, 0};
    PLAYER_moveTo(runner, &target);
    double closest = 1e9;
    for (int32_t i = 0; i < 900; i++) {
        step();
        const GamePoint a = at(runner), b = at(stander);
        // The least distance is taken over all the ticks, as a look at the end alone would miss a
        // runner who had cut through the circle.
        closest = std::min(closest, std::hypot(double(a.x - b.x), double(a.z - b.z)));
    }
    EXPECT_GE(closest, 48.0);
    EXPECT_LT(closest, 60.0) << "the way round hugs the circle";
    EXPECT_EQ(at(runner).x, 1400);
    EXPECT_EQ(at(runner).z, 0);
    EXPECT_EQ(ANIM_getMoveSpeed(runner->actor), 0);
    // The standing player must not have been pushed along by the one passing him.
    EXPECT_EQ(at(stander).x, 400);
}

} // namespace
