#include "tests/game/match/control/control_fixture.h"

#include "game/match/ball/ball.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_ran;

void commandA(MatchPlayer *, int32_t)
{
    g_ran += "A";
}

void commandB(MatchPlayer *, int32_t)
{
    g_ran += "B";
}

class Gestures : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        g_ran.clear();
        GESTURE_initBlock(&block);
        GESTURE_addTrigger(&block, 0);
    }
    static void binder(int32_t context, ButtonTrigger *t, MatchPlayer *p)
    {
        (void)context;
        GESTURE_bind(t, p, gesture, commandA, commandB, nullptr);
    }
    // Steps the block through a button pattern ('#' down, '.' up), one tick a
    // step; what ran, with the step it ran at.
    std::string play(const std::string &pattern)
    {
        std::string out;
        for (size_t i = 0; i < pattern.size(); i++) {
            uint8_t down = pattern[i] == '#';
            size_t before = g_ran.size();
            GESTURE_step(&block, binder, 0, &down, player(0, 9), 1);
            if (g_ran.size() != before)
                out += g_ran.substr(before) + std::to_string(i) + " ";
        }
        return out;
    }
    static inline ButtonGesture gesture = nullptr;
    ButtonGestureBlock block{};
};

TEST_F(Gestures, TapHoldAndSingleDoubleDecideByTheirTicks)
{
    struct Case {
        ButtonGesture gesture;
        const char *pattern;
        const char *ran;
    };
    const Case cases[] = {
        {GESTURE_press, "#...", "A0 "},
        {GESTURE_tapOrHold, "#####......", "A5 "},            // a tap of 5: A on the release
        {GESTURE_tapOrHold, "################...", "B11 "},  // held 11: B while still down, nothing after
        {GESTURE_singleOrDouble, "#.......#.......", "B8 "}, // two presses 8 apart: B once
        {GESTURE_singleOrDouble, "#............", "A12 "},    // one press, 11 idle ticks: A
        {GESTURE_singleOrDouble, "############", "A11 "},     // held past 10 before any release
    };
    for (const Case &c : cases) {
        gesture = c.gesture;
        GESTURE_initBlock(&block);
        GESTURE_addTrigger(&block, 0);
        EXPECT_EQ(play(c.pattern), c.ran) << c.pattern;
    }
}

TEST_F(Gestures, ACancelledTriggerWaitsForANewPress)
{
    gesture = GESTURE_tapOrHold;
    EXPECT_EQ(play("###"), "");
    GESTURE_cancelAll(&block);
    EXPECT_EQ(play("#########################"), "") << "still down after the cancel";
    EXPECT_EQ(play(".#."), "A2 ");
}

class PowerMeter : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        g_ran.clear();
        kicker = player(0, 9);
        BALL_take(kicker, 1);
        GESTURE_initBlock(&block);
        GESTURE_addTrigger(&block, 2);
        GESTURE_bind(&block.triggers[0], kicker, CTRL_powerCharge, commandA, nullptr, nullptr);
        AI_getState()->phase = PHASE_IN_PLAY;
    }
    // Steps the charge with the button down for `down` ticks then up: the
    // step it fired at (-1 none).
    int32_t charge(int32_t down, int32_t steps = 40)
    {
        for (int32_t i = 0; i < steps; i++) {
            AI_getState()->tickCount++;
            uint8_t state = i < down;
            size_t before = g_ran.size();
            GESTURE_step(&block, nullptr, 0, &state, kicker, 1);
            if (g_ran.size() != before)
                return i;
        }
        return -1;
    }
    MatchPlayer *kicker = nullptr;
    ButtonGestureBlock block{};
};

TEST_F(PowerMeter, AFullChargeFiresAfter28TicksAndAReleaseWithItsCharge)
{
    struct Case {
        int32_t down;
        int32_t firesAt;
        int32_t charge;
    };
    const Case cases[] = {
        {40, 27, 65536},          // held: full at the 28th tick
        {10, 10, 10 * 127 * 19},  // released after 10 ticks: 24130
    };
    for (const Case &c : cases) {
        GESTURE_bind(&block.triggers[0], kicker, CTRL_powerCharge, commandA, nullptr, nullptr);
        EXPECT_EQ(charge(c.down), c.firesAt) << c.down;
        EXPECT_EQ(CTRL_getPowerBar(0), c.charge);
        int32_t latched = 0;
        EXPECT_EQ(CTRL_recentPower(kicker, &latched), 1);
        EXPECT_EQ(latched, c.charge);
    }
}

TEST_F(PowerMeter, NoFiringAfterLosingTheBallNoLatchAtAThrowInAndTheLatchLasts120Ticks)
{
    // An opponent takes the ball mid-charge: the gesture ends without firing.
    EXPECT_EQ(charge(5, 5), -1);
    BALL_take(player(1, 4), 1);
    EXPECT_EQ(charge(40), -1);
    EXPECT_EQ(g_ran, "");
    // A throw-in fires but latches nothing for the kick.
    BALL_take(kicker, 1);
    AI_getState()->phase = 1;
    GESTURE_bind(&block.triggers[0], kicker, CTRL_powerCharge, commandA, nullptr, nullptr);
    EXPECT_EQ(charge(3), 3);
    int32_t latched = 0;
    EXPECT_EQ(CTRL_recentPower(kicker, &latched), 0);
    // In play the latch is there 120 ticks later, gone at 121.
    AI_getState()->phase = PHASE_IN_PLAY;
    GESTURE_bind(&block.triggers[0], kicker, CTRL_powerCharge, commandA, nullptr, nullptr);
    ASSERT_EQ(charge(3), 3);
    AI_getState()->tickCount += 120;
    EXPECT_EQ(CTRL_recentPower(kicker, &latched), 1);
    AI_getState()->tickCount += 1;
    EXPECT_EQ(CTRL_recentPower(kicker, &latched), 0);
}

TEST_F(PowerMeter, TheTicksResetLeavesTheReleaseUntilItIsTaken)
{
    CTRL_startPowerBar(1, 30000);
    CTRL_resetPowerBar(1, 0);
    EXPECT_EQ(CTRL_powerBarActive(1), 0);
    EXPECT_EQ(CTRL_getPowerBar(1), 0);
    EXPECT_EQ(CTRL_takePowerBar(1), 30000) << "not taken: the release value stays";
    CTRL_resetPowerBar(1, 0);
    EXPECT_EQ(CTRL_takePowerBar(1), 0);
    CTRL_resetPowerBar(1, 1);
    EXPECT_EQ(CTRL_powerBarActive(1), 1);
}

} // namespace
