// The goalkeeper with the ball in his hands: the hold's deadlines, and the
// throw, roll and long kick his distribution plans.
#include "game/match/aiming.h"
#include "game/match/control/joypad.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keeperhold.h"
#include "game/match/player/kickrequest.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class KeeperHoldTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        KEEPER_clearWords();
        KEEPER_initSaves();
        KEEPER_initHold();
        keeper = player(0, 0); // end 0: defends the goal at -half length
        keeper->position = 0;
        keeper->team->goalkeeper = keeper;
        g = PITCH_get();
    }
    // Standing at (x, z) facing toward (fx, fz), the ball in his hands.
    void holding(int32_t x, int32_t z, int32_t fx, int32_t fz)
    {
        GamePoint b = {x, 0, z};
        BALL_setPosition(&b, 0, 0);
        const int32_t at[3] = {x, 0, z}, face[3] = {fx, 0, fz};
        ANIM_placeAt(keeper->actor, at, face);
        BALL_take(keeper, 1);
        MATCH_getBall()->handHolder = keeper;
    }
    MatchPlayer *keeper;
    const PitchGeometry *g;
};

TEST_F(KeeperHoldTest, ThrowsRollsAndKicks)
{
    int32_t deep = -(g->penaltyLine + 400), outside = -(g->penaltyLine + 100);
    struct Case {
        int32_t z, reach; // where he stands, how far ahead the target lies (0: a kick to nobody)
        uint32_t style, operation;
        int32_t length, power;
    } cases[] = {
        {deep, 700, 10, KICKOP_PASS_GROUND, 700, 40},      // a short roll from inside the band
        {deep, 720, 9, KICKOP_TOWARD, 720, 60},            // from 720 it is thrown
        {outside, 700, 9, KICKOP_TOWARD, 700, 58},         // and from outside the band
        {deep, 2000, 9, KICKOP_TOWARD, 1200, 100},         // never longer than 1200
        {deep, 0, 8, KICKOP_TOWARD, 1840, 1840 / 6 + 1840 / 13}, // nobody suitable: 1840 ahead
    };
    for (const Case &c : cases) {
        holding(0, c.z, 0, 0);
        PLAYER_clearKickRequest(&keeper->kickRequest);
        if (c.reach) {
            GamePoint target = {0, 0, c.z + c.reach};
            KEEPER_throw(keeper, &target);
        } else {
            KEEPER_kickToReceiver(keeper, nullptr);
        }
        const KickRequest &r = keeper->kickRequest;
        EXPECT_EQ(r.style, c.style) << c.z << " " << c.reach;
        EXPECT_EQ(r.operation, c.operation) << c.z << " " << c.reach;
        EXPECT_NEAR(r.vector.distance, c.length, 1) << c.z << " " << c.reach;
        if (c.operation != KICKOP_PASS_GROUND) {
            EXPECT_NEAR(r.power, c.power, 1) << c.z << " " << c.reach;
        }
    }
}

TEST_F(KeeperHoldTest, ALongKickToAFarReceiverIsCutTo2880)
{
    holding(0, -(g->halfLength - 200), 0, 0);
    MatchPlayer *mate = player(0, 9);
    const int32_t at[3] = {0, 0, -(g->halfLength - 200) + 3000};
    ANIM_placeAt(mate->actor, at, nullptr);
    KEEPER_kickToReceiver(keeper, mate);
    EXPECT_EQ(keeper->kickRequest.vector.distance, 2880);
    EXPECT_EQ(keeper->team->passReceiver, mate);
}

TEST_F(KeeperHoldTest, TheHoldTimesOutFifteenSecondsAfterFacingTheFieldOrSeventeenAfterATurn)
{
    struct Case {
        int32_t faceZ;
        uint32_t seconds;
    } cases[] = {{0, 15}, {-g->halfLength - 2000, 17}};
    for (const Case &c : cases) {
        KEEPER_initHold();
        int32_t z = -(g->penaltyLine + 300);
        holding(0, z, 0, c.faceZ);
        PLAYER_setState(keeper, PS_KEEPER_HOLD, 1, 1, 0, 0);
        for (int32_t i = 0; i < 3 && keeper->stateStep < 3; i++)
            step();
        ASSERT_EQ(keeper->state, (uint32_t)PS_KEEPER_HOLD) << c.seconds;
        EXPECT_EQ(KEEPER_getHold(0)->deadline, AI_getState()->periodSeconds + c.seconds);
        EXPECT_EQ(AI_getState()->restartTaker, keeper);
    }
}

// A kick he had planned before the catch goes when he starts to hold the
// ball, and the ball stays in his hands: team AI's next state change would
// otherwise drop the request and the ball with it.
TEST_F(KeeperHoldTest, AKickPlannedBeforeTheCatchIsDroppedAndTheBallKept)
{
    holding(0, -(g->penaltyLine + 300), 0, 0);
    GameDeltaHeading v = {600, 0, 600, 0};
    PLAYER_requestKick(&keeper->kickRequest, &v, nullptr, 100, -1, 0, 1, 8);
    ASSERT_TRUE(PLAYER_hasKickRequest(keeper));
    PLAYER_setState(keeper, PS_KEEPER_HOLD, 1, 1, 0, 0);
    EXPECT_FALSE(PLAYER_hasKickRequest(keeper));
    EXPECT_EQ(MATCH_getBall()->handHolder, keeper);
    step(2);
    EXPECT_EQ(keeper->state, (uint32_t)PS_KEEPER_HOLD);
    EXPECT_EQ(MATCH_getBall()->handHolder, keeper);
}

// A user's keeper past the deadline is made to kick, except in practice,
// where he may hold the ball as long as he likes.
TEST_F(KeeperHoldTest, APracticeHoldNeverTimesOut)
{
    struct Case {
        int32_t gameMode;
        uint32_t command; // what the deadline leaves in the keeper command word
    } cases[] = {{2, 16}, {4, 0}};
    ControllerRecord *pad = CTRL_getRecord(0);
    for (const Case &c : cases) {
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        KEEPER_initHold();
        AI_getState()->keeperCommand = 0;
        holding(0, -(g->penaltyLine + 300), 0, 0);
        pad->player = keeper;
        keeper->controller = pad;
        PLAYER_setState(keeper, PS_KEEPER_HOLD, 1, 1, 0, 0);
        for (int32_t i = 0; i < 3 && keeper->stateStep < 3; i++)
            step();
        AI_getState()->periodSeconds = KEEPER_getHold(0)->deadline + 1;
        for (int32_t i = 0; i < 3 && !AI_getState()->keeperCommand; i++)
            step();
        EXPECT_EQ(AI_getState()->keeperCommand, c.command) << "game mode " << c.gameMode;
        keeper->controller = nullptr;
        pad->player = nullptr;
    }
}

// From the hold the ball leaves his hands by the throw or kick his command or
// his distribution asks for, played to its release frame, not dropped at his
// feet: the roll and the throw to a team-mate ahead, the long kick, and a
// computer keeper's own choice.
TEST_F(KeeperHoldTest, TheBallLeavesHisHandsByAThrowOrAKick)
{
    int32_t deep = -(g->penaltyLine + 400);
    struct Case {
        const char *name;
        uint32_t command; // 0: a computer keeper
        int32_t mateAhead;
        int32_t anims[3]; // the release clips he may play
    } cases[] = {
        {"roll", 12, 500, {103, 103, 103}},
        {"throw", 12, 1000, {101, 101, 101}},
        {"long kick", 4, 0, {100, 102, 244}},
        {"computer", 0, 1000, {0, 0, 0}},
    };
    ControllerRecord *pad = CTRL_getRecord(0);
    for (const Case &c : cases) {
        KEEPER_initHold();
        AI_clearQueue();
        AI_getState()->phase = 9;
        for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(0, s), (int32_t)s * 200 - 1000, 1500);
        MatchPlayer *mate = player(0, 5);
        if (c.mateAhead)
            place(mate, 0, deep + c.mateAhead);
        holding(0, deep, 0, 0);
        keeper->controller = c.command ? pad : nullptr;
        pad->player = c.command ? keeper : nullptr;
        PLAYER_setState(keeper, PS_KEEPER_HOLD, 1, 1, 0, 0);
        const MatchBall *ball = MATCH_getBall();
        int32_t played = -1, kicked = -1;
        for (int32_t i = 0; i < 600 && kicked < 0; i++) {
            if (keeper->state == PS_KEEPER_HOLD && keeper->stateStep == 5)
                AI_getState()->keeperCommand = c.command;
            step();
            if (keeper->state == PS_KICK && ANIM_isActing(keeper->actor))
                played = ANIM_getAnimId(keeper->actor);
            if (ball->owner != keeper && ball->handHolder != keeper)
                kicked = i;
        }
        SCOPED_TRACE(c.name);
        ASSERT_GE(kicked, 0) << "still in his hands";
        EXPECT_GT(ball->speed, 0);
        if (c.command) {
            EXPECT_TRUE(played == c.anims[0] || played == c.anims[1] || played == c.anims[2]) << played;
        } else {
            EXPECT_NE(played, -1);
        }
        if (c.command == 12) {
            GamePoint still = {0, 0, 0}, way = {ball->velocity.x, 0, ball->velocity.z};
            int32_t off = FX_wrapHeading(decide::headingTo(still, way) - decide::headingTo(ball->pos, at(mate)));
            EXPECT_LT(std::abs(off), 64) << "not toward the team-mate";
        }
        keeper->controller = nullptr;
        pad->player = nullptr;
    }
}

// The goalkeeper's own buttons (context 5) through the command table: the
// throw and the kick send the ball away, the drop puts it at his feet to
// dribble; the restart's kick code follows the same word.
TEST_F(KeeperHoldTest, HisUsersButtonsThrowKickOrDropTheBall)
{
    int32_t deep = -(g->penaltyLine + 400);
    struct Case {
        int32_t command;
        uint32_t word;
        bool away; // the ball leaves him; else he dribbles it
    } cases[] = {{40, 13, true}, {42, 4, true}, {46, 11, false}};
    ControllerRecord *pad = CTRL_getRecord(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        KEEPER_initHold();
        AI_clearQueue();
        AI_getState()->phase = 9;
        AI_getState()->keeperCommand = 0;
        for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(0, s), (int32_t)s * 200 - 1000, deep + 1000);
        holding(0, deep, 0, 0);
        keeper->controller = pad;
        pad->player = keeper;
        PLAYER_setState(keeper, PS_KEEPER_HOLD, 1, 1, 0, 0);
        const MatchBall *ball = MATCH_getBall();
        bool pressed = false, away = false, dribbling = false;
        for (int32_t i = 0; i < 600 && !away && !dribbling; i++) {
            if (!pressed && keeper->state == PS_KEEPER_HOLD && keeper->stateStep == 5) {
                JOYPAD_runDirect(c.command, keeper);
                EXPECT_EQ(AI_getState()->keeperCommand, c.word);
                EXPECT_EQ(AIM_restartKickCode(), (int32_t)c.word);
                pressed = true;
            }
            step();
            away = ball->owner != keeper && ball->handHolder != keeper;
            dribbling = keeper->state == PS_DRIBBLE;
        }
        ASSERT_TRUE(pressed) << "never waited for his user";
        EXPECT_EQ(away, c.away);
        EXPECT_EQ(dribbling, !c.away);
        if (!c.away) {
            EXPECT_EQ(ball->handHolder, nullptr) << "dropped from his hands";
            for (int32_t i = 0; i < 30; i++)
                step();
            EXPECT_EQ(keeper->state, PS_DRIBBLE) << "taken back into his hands";
            EXPECT_EQ(ball->handHolder, nullptr);
        }
        keeper->controller = nullptr;
        pad->player = nullptr;
    }
}

} // namespace
