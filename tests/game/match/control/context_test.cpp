#include "tests/game/match/control/control_fixture.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/player/keeper.h"
#include "game/match/tackle.h"
#include "game/motion/animsteer.h"

#include <gtest/gtest.h>

namespace {

// Buttons kept on a change of context, row the old context, column the new.
const uint8_t kKeep[CTX_COUNT][CTX_COUNT] = {
    {255, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 255, 0, 255, 0, 0, 0, 0, 0}, {0, 0, 255, 2, 0, 0, 0, 0, 0},
    {7, 0, 15, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 255, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 255, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 255, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

TEST(ControlContexts, EveryKeepMaskRow)
{
    for (int32_t from = 0; from < CTX_COUNT; from++)
        for (int32_t to = 0; to < CTX_COUNT; to++) {
            EXPECT_EQ(CTRL_keepMask(from, to, 0), kKeep[from][to]) << from << " -> " << to;
            EXPECT_EQ(CTRL_keepMask(from, to, 5), kKeep[from][to] | 32u) << from << " -> " << to;
        }
}

TEST(ControlContexts, ButtonTablesMapEachSchemesButtons)
{
    // Button 0 alone, then button 2 alone, by scheme.
    const uint32_t button0[CTRL_SCHEMES] = {0x10, 0x10, 0x40, 0x20, 0x10, 0x10, 0x10, 0x10, 0x10};
    const uint32_t button3[CTRL_SCHEMES] = {0x80, 0x80, 0x80, 0x80, 0x40, 0x80, 0x100, 0x80, 0x80};
    for (uint32_t s = 0; s < (uint32_t)CTRL_SCHEMES; s++) {
        EXPECT_EQ(CTRL_mapButtons(CTRL_buttonTable(s), 0x10), button0[s]) << s;
        EXPECT_EQ(CTRL_mapButtons(CTRL_buttonTable(s), 0x80), button3[s]) << s;
        EXPECT_EQ(CTRL_mapButtons(CTRL_buttonTable(s), 0x3000), 0x3000u) << "pause and tactics pass";
    }
}

using Contexts = ControlTest;

TEST_F(Contexts, FromDefendingToALooseBallOnlyButtonOneStaysHeld)
{
    MatchPlayer *p = player(0, 6);
    ControllerRecord *r = bind(0, p);
    AI_getState()->phase = PHASE_IN_PLAY;
    BALL_take(player(1, 9), 1);
    CTRL_updateContext(p);
    ASSERT_EQ(CTRL_getContext(r), CTX_DEFENDING);
    ButtonGestureBlock *block = GESTURE_blockOf(r->number);
    for (uint32_t k = 0; k < block->count; k++)
        GESTURE_bind(&block->triggers[k], p, GESTURE_tapOrHold, nullptr, nullptr, nullptr);
    BALL_release(player(1, 9));
    MATCH_getBall()->lastKicker = nullptr;
    p->team->passReceiver = p;
    CTRL_updateContext(p);
    ASSERT_EQ(CTRL_getContext(r), CTX_LOOSE_BALL);
    for (uint32_t button = 0; button < (uint32_t)CTRL_BUTTONS; button++) {
        const ButtonTrigger &t = block->triggers[GESTURE_triggerOf(button)];
        EXPECT_EQ(t.gesture != nullptr, button == 1) << "button " << button;
    }
}

TEST_F(Contexts, AGoalkeeperWithTheBallInHisHandsWaitsForStateHold)
{
    MatchPlayer *keeper = player(0, 0);
    ControllerRecord *r = bind(0, keeper);
    AI_getState()->phase = PHASE_IN_PLAY;
    BALL_take(keeper, 0);
    MATCH_getBall()->handHolder = keeper;
    keeper->state = PS_KEEPER_POSITION;
    EXPECT_EQ(CTRL_pickContext(keeper), CTX_NONE);
    keeper->state = PS_KEEPER_HOLD;
    EXPECT_EQ(CTRL_pickContext(keeper), CTX_KEEPER_HANDS);
    EXPECT_EQ(AI_getState()->aimer, keeper);
    (void)r;
}

TEST_F(Contexts, TapsSevenTicksApartGoFourFifthsOfTheWayToTheSprintSpeed)
{
    MatchPlayer *p = player(0, 6);
    int32_t run = ANIM_getRunSpeed(p->actor), sprint = ANIM_getSprintSpeed(p->actor);
    ASSERT_GT(sprint, run);
    AI_getState()->tickCount = 1000;
    CTRL_sprintTap(p);
    PLAYER_setRunSpeed(p, run);
    AI_getState()->tickCount += 7;
    int32_t base = PLAYER_getSpeed(p);
    EXPECT_EQ(FIX_sinfine(16384), 65536) << "f is 1.0";
    EXPECT_EQ(CTRL_sprintTap(p), (int32_t)(((int64_t)sprint * 4 + base) / 5));
    EXPECT_EQ(p->sprintTapK, 0);
    // Taps 40 ticks apart settle him at his running speed (f is the sine of
    // the smallest fine angle).
    AI_getState()->tickCount += 40;
    EXPECT_NEAR(CTRL_sprintTap(p), run, 16);
    EXPECT_EQ(p->sprintTapK, 25);
}

// The goalkeeper button: held while the other team has the ball it gives
// this user the team's goalkeeper, whose rush request stands for as long as
// the button is held; a second user cannot take him over, and letting go
// gives him back to the computer.
TEST_F(Contexts, TheGoalkeeperButtonBindsTheKeeperWhileTheOtherTeamHasTheBall)
{
    AI_getState()->phase = PHASE_IN_PLAY;
    MatchPlayer *keeper = player(0, 0), *mate = player(0, 4), *other = player(0, 6);
    keeper->position = 0;
    keeper->team->goalkeeper = keeper;
    MatchTeam *t = keeper->team;
    place(mate, 0, -400);
    place(other, 300, -400);
    ControllerRecord *r = bind(0, mate), *second = bind(1, other);
    struct Step {
        const char *name;
        MatchPlayer *owner;
        uint16_t buttons;
        ControllerRecord *bound;
    } steps[] = {
        {"own team's ball", mate, 0x8, nullptr}, // button 3: the goalkeeper button
        {"the other team's ball", player(1, 9), 0x8, r},
        {"still held", player(1, 9), 0x8, r},
        {"let go", player(1, 9), 0, nullptr},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        place(s.owner, 0, -300);
        BALL_take(s.owner, 1);
        hold(s.buttons);
        poll(); // both users' pads hold the same buttons: the first keeps him
        EXPECT_EQ(KEEPER_userController(t), s.bound);
        EXPECT_EQ(KEEPER_requestActive(keeper) != 0, s.bound != nullptr);
    }
    EXPECT_NE(KEEPER_userController(t), second);
}

} // namespace
