// The offside trap and the press as team AI runs them: who may start the
// trap, when the line holds and where it steps up, the cap on step-up orders,
// and the two pressers from different sides.
#include "game/match/trap.h"

#include "game/match/aituning.h"
#include "game/match/controllers.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class Trap : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        AI_getTuning()->offsideTrapCancelDist = 200;
        AI_getTuning()->offsideTrapMargin = 250;
        // Team 0 (own goal at negative z) spread far back, the opponents'
        // most advanced player at z -800.
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(0, s), (int32_t)s * 200 - 1000, -2000);
        place(advanced(), 0, -800);
        MATCH_getTeam(1)->mostAdvanced = advanced();
        MATCH_getTeam(0)->lastDefender = player(0, 3);
        PLAYER_clearPairCache();
    }
    MatchPlayer *advanced() { return player(1, 9); }
    void ballAt(int32_t z)
    {
        GamePoint spot = {0, 0, z};
        BALL_setPosition(&spot, 0, 0);
        MATCH_getBall()->bouncePoint = spot;
    }
};

TEST_F(Trap, StartsOnlyWithFivePlayersAgainstTwo)
{
    struct Case {
        uint32_t own, other, state;
    } cases[] = {{4, 11, 0}, {5, 1, 0}, {5, 2, 1}, {11, 11, 1}};
    MatchTeam *t = MATCH_getTeam(0);
    for (const Case &c : cases) {
        TEAMAI_cancelOffsideTrap(t);
        t->onPitch = c.own;
        t->opponent->onPitch = c.other;
        t->trapOrders = 3;
        TRAP_start(t);
        EXPECT_EQ(t->trapState, c.state) << c.own << " against " << c.other;
        if (c.state) {
            EXPECT_EQ(t->trapOrders, 0u);
        }
    }
}

TEST_F(Trap, HoldsNearTheMostAdvancedOpponentAndStepsUpBeyondTheCancelDistance)
{
    struct Case {
        int32_t advancedZ, ballZ;
        uint32_t hold;
        int32_t line; // checked when the line steps up
    } cases[] = {
        {-800, -700, 1, 0},    // 100 beyond him: the line holds
        {-800, -610, 1, 0},    // 190: still inside the cancel distance
        {-800, -300, 0, -550}, // 500: pushed by the whole margin of 250
        {-800, -500, 0, -700}, // 300: pushed by 100
        {-100, 600, 0, 0},     // the pushed line would leave the own half
    };
    MatchTeam *t = MATCH_getTeam(0);
    for (const Case &c : cases) {
        TEAMAI_cancelOffsideTrap(t);
        PLAYER_setState(player(0, 3), PS_PLAY, 0, 1, 0, 0);
        place(advanced(), 0, c.advancedZ);
        ballAt(c.ballZ);
        TRAP_start(t);
        t->trapLine = 12345;
        TRAP_tick(t);
        EXPECT_EQ(t->trapState, 1u) << c.ballZ;
        EXPECT_EQ(t->trapHold, c.hold) << c.ballZ;
        if (c.hold) {
            EXPECT_EQ(t->trapOrders, 0u) << c.ballZ;
            EXPECT_NE(player(0, 3)->state, (uint32_t)PS_TRAP_STEP) << c.ballZ;
        } else {
            EXPECT_EQ(t->trapLine, c.line) << c.ballZ;
            EXPECT_EQ(t->trapOrders, 1u) << c.ballZ;
            EXPECT_EQ(player(0, 3)->state, (uint32_t)PS_TRAP_STEP) << c.ballZ;
        }
    }
}

TEST_F(Trap, GivesAtMostFiveStepUpOrdersAndEndsWhenItsTeamWinsTheBall)
{
    MatchTeam *t = MATCH_getTeam(0);
    ballAt(-300);
    TRAP_start(t);
    for (int i = 0; i < 8; i++) {
        PLAYER_setState(player(0, 3), PS_PLAY, 0, 1, 0, 0);
        TRAP_tick(t);
    }
    EXPECT_EQ(t->trapOrders, 5u);
    EXPECT_EQ(player(0, 3)->state, (uint32_t)PS_PLAY);
    player(0, 3)->flags |= PFLAG_TRAP;
    BALL_take(player(0, 5), 1);
    TRAP_tick(t);
    EXPECT_EQ(t->trapState, 0u);
    EXPECT_FALSE(player(0, 3)->flags & PFLAG_TRAP);
}

TEST_F(Trap, PressersComeFromDifferentSidesNearestFirstInLineUpOrder)
{
    MatchTeam *t = MATCH_getTeam(0);
    MatchPlayer *target = player(1, 5);
    place(target, 0, 0);
    // 2 and 4 stand together 100 short of him, 6 alone behind him, 7 nearer
    // but user-controlled, 8 nearer but not free to change his behaviour.
    place(player(0, 2), 0, -100);
    place(player(0, 4), 0, -100);
    place(player(0, 6), 0, 150);
    place(player(0, 7), 50, 0);
    place(player(0, 8), -50, 0);
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
        player(0, s)->flags |= PFLAG_INTERRUPTIBLE | PFLAG_TRAP;
    player(0, 8)->flags &= ~PFLAG_INTERRUPTIBLE;
    ControllerRecord pad = {};
    player(0, 7)->controller = &pad;
    PLAYER_clearPairCache();
    TRAP_pickPressers(t, target);
    player(0, 7)->controller = nullptr;
    EXPECT_EQ(t->pressers, 2u);
    EXPECT_EQ(t->pressedOpponent, target);
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
        bool chosen = s == 2 || s == 6;
        EXPECT_EQ((player(0, s)->flags & PFLAG_TRAP) != 0, chosen) << s;
        if (chosen) {
            EXPECT_EQ(player(0, s)->state, (uint32_t)PS_TRAP_CLOSE) << s;
        }
    }
}

} // namespace
