#include "game/match/ball/ball.h"
#include "game/match/ball/goal.h"

#include "tests/game/match/ball/ball_fixture.h"

namespace {

class BallRecordTest : public BallTest {};

} // namespace

TEST_F(BallRecordTest, ResetConvertsTheTuningAndTheWeatherRow)
{
    EXPECT_EQ(ball().radius, 7);
    EXPECT_EQ(ball().airDragXZ, 786);   // 0.012 x 65536, truncated
    EXPECT_EQ(ball().gravity, -9320);   // -0.142222 x 65536, truncated toward zero
    EXPECT_EQ(ball().maxSpeedXZ, 43 << 16);
    EXPECT_EQ(BALL_getModuleState()->rollFactor, FX_mul(9362, 0xCCCC));
    const struct {
        int32_t weather;
        int32_t bounceY, rolling;
    } cases[] = {{0, 45875, 64552}, {1, 58982, 64552}, {2, 45875, 64552}, {7, 45875, 64552}};
    for (const auto &c : cases) {
        SETTINGS_setMatchWeather(SETTINGS_get(), c.weather);
        BALL_reset();
        EXPECT_EQ(ball().bounceY, c.bounceY) << c.weather;
        EXPECT_EQ(ball().rolling, c.rolling) << c.weather;
    }
}

TEST_F(BallRecordTest, PlacingKeepsOrDropsTheHandHolder)
{
    MatchPlayer *keeper = player(0, 0);
    for (int32_t keep : {0, 1}) {
        ball().handHolder = keeper;
        ball().flags |= BALL_IN_HANDS | BALL_GOAL | BALL_WALL | BALL_KEEP_BOUNCE;
        ball().lastKicker = keeper;
        GamePoint at = {100 << 16, 20 << 16, -300 << 16};
        BALL_setPosition(&at, keep, 1);
        EXPECT_EQ(ball().handHolder, keep ? keeper : nullptr);
        EXPECT_EQ((ball().flags & BALL_IN_HANDS) != 0, keep == 1);
        EXPECT_EQ(ball().flags & (BALL_GOAL | BALL_WALL | BALL_KEEP_BOUNCE), 0u);
        EXPECT_TRUE(ball().flags & BALL_PLACED);
        EXPECT_EQ(ball().lastKicker, nullptr);
        EXPECT_EQ(ball().pos.z, -300);
        EXPECT_EQ(ball().pos16.y, 20 << 16);
        EXPECT_EQ(ball().trailCount, -1);
        EXPECT_TRUE(path().pathFlags & BALL_PATH_AT_REST);
    }
}

TEST_F(BallRecordTest, TakeAndReleaseKeepTheOwnerHistory)
{
    MatchPlayer *a = player(2), *b = player(13), *c = player(4);
    AI_getState()->tickCount = 10;
    BALL_take(a, 1);
    EXPECT_EQ(ball().owner, a);
    EXPECT_EQ(ball().possessionTick, 10u);
    EXPECT_TRUE(ball().flags & BALL_AT_FEET);
    EXPECT_EQ(a->team->ballHolder, a);
    // The owner taking it again: event 51, the feet flag, nothing else.
    AI_getState()->tickCount = 20;
    BALL_take(a, 0);
    EXPECT_EQ(ball().possessionTick, 10u);
    EXPECT_FALSE(ball().flags & BALL_AT_FEET);
    EXPECT_EQ(ball().prevOwner, nullptr);
    EXPECT_EQ(heard(51), 2);
    BALL_take(b, 0);
    EXPECT_EQ(ball().prevOwner, a);
    BALL_take(c, 0);
    EXPECT_EQ(ball().prevOwner, b);
    EXPECT_EQ(ball().prevOwner2, a);
    // A release by someone who does not own the ball changes nothing.
    BALLTEST_heard().clear();
    BALL_release(a);
    EXPECT_EQ(ball().owner, c);
    EXPECT_EQ(heard(52), 0);
    BALL_release(c);
    EXPECT_EQ(ball().owner, nullptr);
    EXPECT_EQ(ball().prevOwner, c);
    EXPECT_EQ(ball().prevOwner2, b);
    ASSERT_EQ(heard(52), 1);
    EXPECT_EQ(BALLTEST_heard().back().words[0], 4); // the player's number, not a pointer
    // The last owner taking it back restores the history before him.
    BALL_take(c, 0);
    EXPECT_EQ(ball().prevOwner, b);
}

TEST_F(BallRecordTest, TakingClearsTheReceivers)
{
    MatchPlayer *taker = player(2), *mate = player(3), *opponent = player(15);
    MatchTeam *own = taker->team, *other = opponent->team;
    other->pendingReceiver = opponent;
    other->passReceiver = opponent;
    own->passReceiver = taker;
    own->pendingReceiver = mate; // a pass to another player is on its way
    BALL_take(taker, 0);
    EXPECT_EQ(other->pendingReceiver, nullptr);
    EXPECT_EQ(other->passReceiver, nullptr);
    EXPECT_EQ(own->passReceiver, nullptr);
    EXPECT_EQ(own->pendingReceiver, mate);
    // A goalkeeper taking it ends the pass.
    BALL_take(player(0, 0), 0);
    EXPECT_EQ(own->pendingReceiver, nullptr);
}

TEST_F(BallRecordTest, TheRestartTakersBarEndsWhenAnotherPlayerHasTheBall)
{
    MatchPlayer *taker = player(9), *mate = player(7);
    BALL_take(taker, 1);
    AI_getState()->takerOfRecord = taker;
    BALL_release(taker);
    BALL_take(taker, 0); // his own second touch does not lift it
    EXPECT_EQ(AI_getState()->takerOfRecord, taker);
    BALL_release(taker);
    BALL_take(mate, 0);
    EXPECT_EQ(AI_getState()->takerOfRecord, nullptr);
}

TEST_F(BallRecordTest, TheHandFollowsOnlyForTheOwnerHoldingIt)
{
    MatchPlayer *keeper = player(0, 0);
    int32_t hand[3] = {10 << 16, -3 << 16, 20 << 16};
    AI_getState()->currentPlayer = keeper;
    BALL_followHand(hand);
    EXPECT_FALSE(ball().flags & BALL_IN_HANDS);
    BALL_take(keeper, 0);
    ball().handHolder = keeper;
    BALL_followHand(hand);
    EXPECT_TRUE(ball().flags & BALL_IN_HANDS);
    EXPECT_EQ(ball().handPoint.y, 0); // never below the grass
    EXPECT_EQ(ball().pos.z, 20);
    // The step carries the ball toward the hand, then waits for the next point.
    hand[0] = 40 << 16;
    BALL_followHand(hand);
    EXPECT_EQ(ball().handPoint.x, 10 << 16);
    step();
    EXPECT_FALSE(ball().flags & BALL_IN_HANDS);
    BALL_followHand(hand);
    step();
    EXPECT_GT(ball().pos16.x, 0);
}

// A goalkeeper on his line with the ball in his hands swings it into the
// post, the bar or the net: he keeps it; only a loose ball strikes the frame.
TEST_F(BallRecordTest, TheFrameNeverTakesTheBallFromTheKeepersHands)
{
    const GoalFrame *f = GOAL_getFrame();
    struct Case {
        int32_t x, y, z, dx, dy, dz; // the hand's first point and its move a tick (whole units)
    } cases[] = {
        {f->postX - 40, 40, f->postZ, 4, 0, 0},       // across the post
        {60, 40, -(f->L - 20), 0, 0, -8},             // back into the net from inside
        {f->g + 60, 40, f->L + 60, -4, 0, 0},         // onto the side net from outside
        {-40, f->H + 50, -(f->L + 60), 0, -4, 0},     // down onto the roof
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "hand from " << c.x << ", " << c.y << ", " << c.z);
        BALLTEST_setUp();
        MatchPlayer *keeper = player(0, 0);
        AI_getState()->currentPlayer = keeper;
        place(c.x, c.y, c.z);
        BALL_take(keeper, 0);
        ball().handHolder = keeper;
        BALLTEST_heard().clear();
        for (int32_t t = 0; t < 20; t++) {
            int32_t hand[3] = {(c.x + t * c.dx) << 16, (c.y + t * c.dy) << 16, (c.z + t * c.dz) << 16};
            BALL_followHand(hand);
            step();
        }
        EXPECT_EQ(ball().owner, keeper);
        EXPECT_EQ(ball().handHolder, keeper);
        EXPECT_EQ(heard(60), 0);
        EXPECT_EQ(heard(52), 0);
    }
}
