// The goalkeeper's position, stances and reading of the flight.
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/keeper.h"
#include "game/match/player/search.h"
#include "tests/game/match/player/keeper_fixture.h"

#include <set>

namespace {

class KeeperTest : public KeeperFixture {};

TEST_F(KeeperTest, PositionTargets)
{
    // Standing on the ball at his goal's centre: straight out of the goal.
    place(keeper, 0, -hl);
    ballAt(0, 0, -hl);
    GamePoint t;
    KEEPER_positionTarget(keeper, &t);
    EXPECT_EQ(t.x, 0);
    EXPECT_GT(t.z, -hl);
    // Wide in his end beyond the penalty line: x / 32 on the wide-depth line.
    place(keeper, 0, -hl + 100);
    ballAt(1440, 0, -hl + 600);
    KEEPER_positionTarget(keeper, &t);
    EXPECT_EQ(t.x, 45);
    EXPECT_EQ(t.z, -(hl - KEEPER_getWideDepth(keeper)));
    ballAt(-1440, 0, -hl + 600);
    KEEPER_positionTarget(keeper, &t);
    EXPECT_EQ(t.x, -45);
}

TEST_F(KeeperTest, AHighBallIsReadFromItsLandingOnlyWithin2400)
{
    // A ball high over the far touchline, dropping toward the middle: from
    // 2400 he looks at the ball itself, from 2399 at where it comes down.
    for (int32_t d : {2400, 2399}) {
        place(keeper, 0, -hl + 200);
        int32_t bz = -hl + 200 + d;
        shoot(0, 600, bz, 6 << 16, 0, 0); // heading across, falling from 600
        GamePoint t;
        KEEPER_positionTarget(keeper, &t);
        ASSERT_EQ(PLAYER_distanceToBall(keeper), d);
        if (d == 2400)
            EXPECT_EQ(t.x, 0) << "toward the ball straight ahead";
        else
            EXPECT_GT(t.x, 0) << "toward its landing to +x";
    }
}

TEST_F(KeeperTest, ANewTargetInsideTheDeadBandDoesNotMoveHim)
{
    place(keeper, 0, -hl + 300);
    ballAt(0, 0, 0);
    GamePoint t;
    KEEPER_positionTarget(keeper, &t);
    PLAYER_moveTo(keeper, &t);
    // A small move of the ball: the target stays his active point...
    ballAt(40, 0, 0);
    GamePoint again;
    KEEPER_positionTarget(keeper, &again);
    EXPECT_EQ(again.x, t.x);
    EXPECT_EQ(again.z, t.z);
    // ...unless a rush is asked while the opponents have the ball.
    KEEPER_setRequest(keeper, 1);
    MATCH_getBall()->owner = player(1, 9);
    KEEPER_positionTarget(keeper, &again);
    EXPECT_EQ(again.x, MATCH_getBall()->pos.x);
}

TEST_F(KeeperTest, TheCrossingIsReportedFromTheCacheOnlyWhileComingAtGoal)
{
    place(keeper, 0, -hl + 100);
    struct Case {
        const char *name;
        int32_t vx, vz;
        uint32_t state;
        int32_t first, second;
    };
    const Case cases[] = {
        {"a shot at goal, standing", 0, -20 << 16, PS_KEEPER_POSITION, 0, 1},
        {"a shot at goal, at a penalty", 0, -20 << 16, PS_KEEPER_PENALTY, 1, 1},
        {"a ball going away", 0, 20 << 16, PS_KEEPER_POSITION, 0, 0},
    };
    for (const Case &c : cases) {
        KEEPER_initSaves();
        keeper->state = c.state;
        shoot(0, 0, -hl + 1200, c.vx, 1 << 16, c.vz);
        GamePoint at;
        int32_t ticks = 0;
        EXPECT_EQ(KEEPER_findCrossing(keeper, &at, &ticks), c.first) << c.name;
        EXPECT_EQ(KEEPER_findCrossing(keeper, &at, &ticks), c.second) << c.name;
    }
}

TEST_F(KeeperTest, AComputerKeeperDrawsHisPenaltyZoneEveryTick)
{
    AI_getState()->phase = 4;
    ballAt(0, 0, -(hl - PITCH_get()->penaltySpotDistance));
    MATCH_getBall()->restartSpot = MATCH_getBall()->pos;
    PLAYER_setState(keeper, PS_KEEPER_PENALTY, 0, 1, 0, 0);
    keeper->stateStep = 2;
    std::set<int32_t> zones;
    for (int i = 0; i < 40; i++) {
        step();
        int32_t z = KEEPER_getReadState(0)->chosenZone;
        EXPECT_GE(z, 1);
        EXPECT_LE(z, 9);
        zones.insert(z);
    }
    EXPECT_GT(zones.size(), 3u);
    // Once the kick is away he leaves the stance.
    AI_getState()->phase = PHASE_IN_PLAY;
    step();
    EXPECT_EQ(keeper->state, (uint32_t)PS_KEEPER_POSITION);
}

// A user's keeper at a penalty (here at negative z, so the stick reads
// mirrored): the zone he last chose stands until a dive button is held; then
// the stick's rows and columns beyond 40, or the pad's direction, point it,
// and the middle needs a fresh press.
TEST_F(KeeperTest, AUsersPenaltyZoneFollowsTheStickWhileADiveButtonIsHeld)
{
    struct Case {
        const char *name;
        uint32_t held, pressed, analog, direction;
        int32_t stickX, stickZ;
        int32_t zone;
    } cases[] = {
        {"no dive button", 0, 0, 1, 0, -60, -60, 7},
        {"stick to the top right", 0x10, 0, 1, 0, -60, -60, 3},
        {"stick to the bottom middle", 0x20, 0, 1, 0, 0, 41, 8},
        {"on the dead band", 0x40, 0, 1, 0, 40, -40, 7},
        {"back to the middle without a press", 0x10, 0, 1, 0, 0, 0, 7},
        {"the middle with a press", 0x10, 0x10, 1, 0, 0, 0, 5},
        {"the pad's direction 3", 0x20, 0, 0, 3, 0, 0, 6},
        {"the pad's direction 8", 0x20, 0, 0, 8, 0, 0, 1},
        {"the pad let go to the middle", 0x20, 0, 0, 0, 0, 0, 7},
    };
    ASSERT_LT(MATCH_getPlayerIntPosition(keeper)->z, 0);
    ControllerRecord pad{};
    keeper->controller = &pad;
    for (const Case &c : cases) {
        pad = ControllerRecord{};
        pad.held = c.held;
        pad.pressed = c.pressed;
        pad.analog = c.analog;
        pad.direction = c.direction;
        pad.stickX = c.stickX;
        pad.stickZ = c.stickZ;
        KEEPER_getReadState(0)->chosenZone = 7;
        EXPECT_EQ(KEEPER_choosePenaltyZone(keeper), c.zone) << c.name;
    }
    keeper->controller = nullptr;
}

TEST_F(KeeperTest, HisTeamsFlagSaysWhetherHeHoldsTheBallInState517)
{
    MatchTeam *t = keeper->team;
    ballAt(0, 0, 0);
    AI_getState()->phase = PHASE_IN_PLAY;
    PLAYER_setState(keeper, PS_KEEPER_POSITION, 0, 1, 0, 0);
    t->flags |= TEAMFLAG_KEEPER_HOLDS;
    step();
    EXPECT_EQ(t->flags & TEAMFLAG_KEEPER_HOLDS, 0u) << "the team's tick runs the keeper's own update";
}

TEST_F(KeeperTest, GoalMouthAndMissingShots)
{
    struct Case {
        uint32_t end;
        GamePoint p;
        int32_t mouth;
    };
    const Case cases[] = {
        {1, {0, 100, 10}, 1},  {1, {0, 183, 10}, 0}, {1, {281, 0, 10}, 1},
        {1, {282, 0, 10}, 0},  {1, {0, 0, 0}, 0},    {0, {0, 0, 0}, 0},
        {0, {0, 0, -1}, 1},    {0, {-281, 182, -5}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KEEPER_isAtGoalMouth(c.end, &c.p), c.mouth) << c.p.x << "," << c.p.y << "," << c.p.z;
    // A ball flying out over the touchline plainly misses; a shot at the
    // goal does not.
    place(keeper, 0, -hl + 100);
    shoot(0, 0, -hl + 1200, 40 << 16, 2 << 16, -(20 << 16));
    EXPECT_EQ(KEEPER_isShotMissing(keeper), 1);
    shoot(0, 0, -hl + 1200, 0, 1 << 16, -(20 << 16));
    EXPECT_EQ(KEEPER_isShotMissing(keeper), 0);
    EXPECT_EQ(KEEPER_isBallComingAtGoal(keeper), 1);
}

} // namespace
