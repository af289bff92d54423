// The goalkeeper's gathers, low blocks, scoop and high balls against a
// predicted flight, over the built clips.
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keepersaves.h"
#include "game/match/aituning.h"
#include "game/motion/animactor.h"
#include "game/motion/animate.h"
#include "tests/game/match/player/player_fixture.h"

#include <cmath>

namespace {

constexpr uint32_t kGather = 518, kLowBlock = 516, kScoop = 519, kHighBall = 520;

class KeeperGatherTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        AI_clearQueue(); // the plans wake the AI when their clips must start
        KEEPER_clearWords();
        KEEPER_initSaves();
        KEEPER_initHighBall();
        KEEPER_initGather();
        KEEPER_initLowBlock();
        keeper = player(0, 0); // end 0: defends the goal at -half length
        keeper->position = 0;
        keeper->team->goalkeeper = keeper;
        hl = PITCH_get()->halfLength;
        AI_getState()->restartTaker = nullptr;
        AI_getState()->passMarker = nullptr;
        for (uint32_t t = 0; t < 2; t++)
            MATCH_getTeam(t)->ballHolder = nullptr;
        // Everyone else far up the pitch, out of the way.
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                if (player(t, s) != keeper)
                    place(player(t, s), (int32_t)s * 150 - 800, 1200 + (int32_t)t * 400);
    }
    void launch(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz)
    {
        GamePoint p = {x, y, z};
        BALL_setPosition(&p, 0, 0);
        MATCH_getBall()->owner = nullptr;
        MATCH_getBall()->handHolder = nullptr;
        BALL_launch(&MATCH_getBall()->path, vx, vy, vz, 0, -1);
    }
    // Steps until his state leaves the one given (at most n steps).
    uint32_t playOut(uint32_t state, int32_t n)
    {
        for (int32_t i = 0; i < n && keeper->state == state; i++)
            step();
        return keeper->state;
    }
    MatchPlayer *keeper;
    int32_t hl;
};

// A ball rolling at him on the ground is planned as a gather in his hands,
// met at the planned point and held.
TEST_F(KeeperGatherTest, ARollingBallIsGatheredAndHeld)
{
    place(keeper, 0, -hl + 200);
    launch(40, 0, -hl + 900, 0, 0, -(6 << 16));
    // Still the restart player from a hold before: in play that is no bar.
    AI_getState()->restartTaker = keeper;
    int32_t row = -1, contact = 0, start = 0, anim = 0;
    GamePoint point{}, stand{};
    ASSERT_EQ(KEEPER_planGather(keeper, &row, &contact, &point, &start, &stand, &anim), 1);
    EXPECT_TRUE(PLAYER_GATHER_PLAN[row].hands) << "row " << row;
    EXPECT_GE(contact, start);
    EXPECT_TRUE(KEEPER_inCatchArea(keeper, &point, 0));
    // Asked again for the same flight, the same plan.
    int32_t again = -1, contact2 = 0;
    ASSERT_EQ(KEEPER_planGather(keeper, &again, &contact2, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(again, row);
    EXPECT_EQ(contact2, contact);

    PLAYER_setState(keeper, kGather, 1, 0, (uint32_t)row, 0);
    EXPECT_EQ(playOut(kGather, contact + 60), (uint32_t)PS_KEEPER_HOLD);
    EXPECT_EQ(MATCH_getBall()->owner, keeper);
    EXPECT_EQ(MATCH_getBall()->handHolder, keeper);
}

TEST_F(KeeperGatherTest, NoGatherIsPlanned)
{
    struct Case {
        const char *why;
        int32_t bounceZ;  // where the ball comes down
        bool owned;       // someone has the ball
        bool restart;     // he takes the restart
        bool outOfHalf;   // he stands in the opponents' half
    } cases[] = {
        {"the ball bounces outside his half", 100, false, false, false},
        {"the ball has an owner", -hl + 700, true, false, false},
        {"he takes a restart", -hl + 700, false, true, false},
        {"he is out of his half", -hl + 700, false, false, true},
    };
    for (const Case &c : cases) {
        KEEPER_initGather();
        place(keeper, 0, c.outOfHalf ? 100 : -hl + 200);
        launch(40, 0, -hl + 900, 0, 0, -(6 << 16));
        MATCH_getBall()->bouncePoint = {40, 0, c.bounceZ};
        MATCH_getBall()->owner = c.owned ? player(1, 9) : nullptr;
        AI_getState()->restartTaker = c.restart ? keeper : nullptr;
        AI_getState()->phase = c.restart ? PHASE_GOAL_KICK : PHASE_IN_PLAY;
        EXPECT_EQ(KEEPER_planGather(keeper, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << c.why;
    }
}

// With nobody of a team holding the ball there is no rival of that team:
// the search goes on without one; a rival already on the ball takes it.
TEST_F(KeeperGatherTest, AMissingBallHolderIsNoRival)
{
    struct Case {
        bool holder;      // the opponents have a ball holder
        int32_t holderZ;  // where he stands
        int32_t expected; // planned
    } cases[] = {
        {false, 0, 1},
        {true, -hl + 560, 0}, // standing where the ball goes, before him
        {true, 1400, 1},      // far away
    };
    for (const Case &c : cases) {
        KEEPER_initGather();
        place(keeper, 0, -hl + 200);
        MatchPlayer *o = player(1, 9);
        place(o, 40, c.holderZ);
        keeper->team->opponent->ballHolder = c.holder ? o : nullptr;
        launch(40, 0, -hl + 900, 0, 0, -(6 << 16));
        EXPECT_EQ(KEEPER_planGather(keeper, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), c.expected)
            << c.holder << " " << c.holderZ;
    }
}

// A ball dropping steeply into his goal area from a cross out wide, and who
// stands near where it comes down.
class KeeperHighBallTest : public KeeperGatherTest {
protected:
    void cross()
    {
        place(keeper, -250, -hl + 200);
        // Dropping steeply from high up, about 100 to his side.
        launch(-600, 300, -hl + 250, 6 << 16, 0, 0);
    }
};

TEST_F(KeeperHighBallTest, TwoOpponentsAtTheBallLeaveItAlone)
{
    GamePoint meeting{};
    cross();
    int32_t planned = 0;
    for (int32_t row = 0; row < 3; row++)
        planned |= KEEPER_findHighBall(keeper, row, &meeting);
    ASSERT_EQ(planned, 1) << "a cross he can reach is planned";
    for (int32_t crowd : {1, 2}) {
        KEEPER_initHighBall();
        cross();
        for (int32_t i = 0; i < crowd; i++)
            place(player(1, 5 + (uint32_t)i), meeting.x + 10 * i, meeting.z + 10);
        planned = 0;
        GamePoint m{};
        for (int32_t row = 0; row < 2; row++)
            planned |= KEEPER_findHighBall(keeper, row, &m);
        EXPECT_EQ(planned, crowd < 2 ? 1 : 0) << crowd << " opponents at the ball";
    }
}

// The row wary of the opponents' ball holder measures from him only when
// there is one.
TEST_F(KeeperHighBallTest, TheWaryRowMeasuresFromAHolderOnlyWhenThereIsOne)
{
    GamePoint meeting{};
    cross();
    ASSERT_EQ(KEEPER_findHighBall(keeper, 1, &meeting), 1) << "no holder: nobody to measure from";
    KEEPER_initHighBall();
    cross();
    MatchPlayer *o = player(1, 9);
    place(o, meeting.x, meeting.z - 40);
    keeper->team->opponent->ballHolder = o;
    EXPECT_EQ(KEEPER_findHighBall(keeper, 1, &meeting), 0) << "a holder at the ball gets there first";
    MATCH_getBall()->owner = nullptr;
    PLAYER_setState(keeper, kHighBall, 1, 0, 1, 0); // runs at once
    EXPECT_NE(keeper->state, kHighBall) << "no plan: he goes back to his default state";
}

// A low ball coming in at his goal mouth, too late to block: with the goal
// more than 20 ticks off he hurries back, within 20 he slows to 3.0 and is
// beaten (404).
TEST_F(KeeperGatherTest, ALowBallHeCannotReachInTimeBeatsHim)
{
    // His stand point lies the block's reach short of the ball: he stands
    // beyond it, so that too late he must run back.
    place(keeper, 0, -hl + 400);
    // Through the block's height (120) at once, into the goal 30 ticks later.
    launch(0, 123, -hl + 250, 0, -(2 << 16), -(8 << 16));
    GamePoint p{};
    int32_t t = 0;
    ASSERT_EQ(KEEPER_findLowGather(keeper, &p, &t), 1);
    EXPECT_TRUE(KEEPER_isAtGoalMouth(0, &p));
    EXPECT_TRUE(PITCH_inOwnPenaltyArea(0, &p));
    PLAYER_setState(keeper, kLowBlock, 1, 0, 0, 0);
    bool beaten = false;
    int32_t startZ = at(keeper).z;
    int32_t goalIn = -1;
    for (int32_t i = 0; i < 80 && keeper->state == kLowBlock && !beaten; i++) {
        step();
        beaten = ANIM_getAnimId(keeper->actor) == 404;
        GamePoint g{};
        uint32_t flags = 0;
        if (beaten)
            BALL_pathPointAt(MATCH_getBall()->path.tickGoal, &g, &goalIn, &flags);
    }
    ASSERT_TRUE(beaten);
    EXPECT_LT(at(keeper).z, startZ - 20) << "with the goal far off he hurries back";
    EXPECT_LE(goalIn, 20) << "beaten only with the goal within 20 ticks";
    EXPECT_LE(ANIM_getMoveSpeed(keeper->actor), 3 << 16);
}

// The block's drift covers its contact frames as they are: the dive's
// multiplier of the tuning file is not the block's.
TEST_F(KeeperGatherTest, TheBlocksDriftCoversItsContactFramesUnmultiplied)
{
    AiTuning *tuning = AI_getTuning();
    const int32_t multiplier = tuning->smoothBlipMultiplier;
    tuning->smoothBlipMultiplier = 3;
    const int32_t frames = Animate_getRange(254, 0, ANIM_FRAME_CONTACT, 0, 0, nullptr, nullptr);
    ASSERT_GT(frames, 0);
    // A ball dropping slowly through the block's height at his goal mouth,
    // 70 to his side: started just high enough to cross it as the block must
    // begin.
    place(keeper, 0, -hl + 100);
    GamePoint p{};
    int32_t t = 0;
    for (int32_t y = 121; y < 400; y++) {
        launch(70, y, -hl + 40, 0, 0, -(1 << 15));
        if (KEEPER_findLowGather(keeper, &p, &t) && t >= frames - 2 && t <= frames)
            break;
        t = -1;
    }
    ASSERT_GE(t, 0) << "no start height crosses the block's height in time";
    PLAYER_setState(keeper, kLowBlock, 1, 0, 0, 0);
    step();
    ASSERT_EQ(ANIM_getAnimId(keeper->actor), 254) << "the block begins from where he stands";
    const AnimActor *a = keeper->actor;
    double dx = a->drift[0] / 65536.0 * a->driftTicks, dz = a->drift[2] / 65536.0 * a->driftTicks;
    EXPECT_LE(std::hypot(dx, dz), frames + 1.0);
    tuning->smoothBlipMultiplier = multiplier;
}

// The scoop: the ball at his feet in his area goes into his hands, then he
// holds it.
TEST_F(KeeperGatherTest, TheScoopTakesTheBallAtHisFeetIntoHisHands)
{
    place(keeper, 0, -hl + 300);
    GamePoint b = {0, 0, -hl + 330};
    BALL_setPosition(&b, 0, 0);
    BALL_take(keeper, 0);
    ASSERT_EQ(MATCH_getBall()->owner, keeper);
    PLAYER_setState(keeper, kScoop, 1, 0, 0, 0);
    EXPECT_EQ(playOut(kScoop, 120), (uint32_t)PS_KEEPER_HOLD);
    EXPECT_EQ(MATCH_getBall()->handHolder, keeper);
}

// A rush that knocks the carrier over without touching the ball is a foul
// only when his user asked for the rush.
TEST_F(KeeperGatherTest, ARushThatMissesTheBallIsAFoulOnlyOnRequest)
{
    EVENT_register(95, EVENT_findIdInfo(95)->size, hear);
    for (uint32_t request : {0u, 1u}) {
        heard.clear();
        KEEPER_clearWords();
        KEEPER_initRush();
        KEEPER_setRequest(keeper, request);
        MatchPlayer *o = player(1, 9);
        place(keeper, 0, -hl + 150);
        place(o, 0, -hl + 290);
        GamePoint b = {0, 0, -hl + 275};
        BALL_setPosition(&b, 0, 0);
        BALL_take(o, 0);
        ASSERT_EQ(MATCH_getBall()->owner, o);
        PLAYER_setState(keeper, 517, 1, 0, 0, 0);
        bool dived = false;
        for (int32_t i = 0; i < 80 && keeper->state == 517; i++) {
            if (!dived && keeper->stateStep == 1) {
                // The carrier pokes the ball away as the keeper goes down.
                dived = true;
                BALL_release(o);
                GamePoint away = {600, 0, -hl + 900};
                BALL_setPosition(&away, 0, 0);
            }
            if (dived) // he stands in the way of the dive
                place(o, 0, -hl + 250);
            step();
        }
        ASSERT_TRUE(dived) << request;
        bool foul = false;
        for (const Heard &h : heard)
            foul = foul || h.id == 95;
        EXPECT_EQ(foul, request == 1) << "request " << request;
    }
}

} // namespace
