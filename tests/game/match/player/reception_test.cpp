// Taking a moving ball: the first touch by the ball's height and where it
// comes from, the volley's kick and who may volley, and the meeting of a
// high ball giving way to an opponent already meeting it.
#include "game/match/player/reception.h"

#include "game/match/ball/kick.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/statehandlers.h"
#include "tests/game/match/player/player_fixture.h"

#include <cmath>

namespace {

class Reception : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Everyone far off unless a test says otherwise.
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                place(player(t, s), -2000 + (int32_t)s * 60, t ? 2400 : -2400);
    }
    // Standing at (x, z) facing +z.
    void standFacingUp(MatchPlayer *p, int32_t x, int32_t z)
    {
        const int32_t at[3] = {x, 0, z}, look[3] = {x, 0, z + 1000};
        ANIM_placeAt(p->actor, at, look);
    }
    // The ball loose at (x, y, z), still.
    void ballAt(int32_t x, int32_t y, int32_t z)
    {
        BALL_release(MATCH_getBall()->owner);
        GamePoint b = {x, y, z};
        BALL_setPosition(&b, 0, 0);
    }
};

TEST_F(Reception, AFirstTouchTakesTheBallOnlyFromInFrontBetweenHeights33And76)
{
    MatchPlayer *p = player(0, 6);
    const struct {
        int32_t height, heading; // the ball's heading from him, against his facing
        bool taken;
    } cases[] = {
        {50, 0, true}, {50, 330, true}, {50, 350, false}, {33, -350, false}, {76, 400, false},
        {32, 400, true}, // a low ball is taken whatever side it comes from
    };
    for (const auto &c : cases) {
        standFacingUp(p, 0, 0);
        GamePoint d;
        FX_polarDelta(30, c.heading, &d);
        ballAt(d.x, c.height, d.z);
        PLAYER_setState(p, PS_CONTROL, 1, 1, 0, 0);
        EXPECT_EQ(MATCH_getBall()->owner == p, c.taken) << c.height << " at " << c.heading;
        if (!c.taken) {
            EXPECT_NE(p->state, PS_CONTROL) << c.height << " at " << c.heading;
        }
    }
}

TEST_F(Reception, AVolleyIsKickedAlong1920WhateverTheBallsHeight)
{
    for (int32_t height : {49, 72, 95}) {
        MatchPlayer *p = player(0, 7 + (uint32_t)(height % 3)); // a player who has not touched it
        standFacingUp(p, 100, 1800);
        int32_t root[3];
        ANIM_getRootPoint(p->actor, root);
        ballAt(root[0], height, root[2] + 20);
        PLAYER_setState(p, PS_VOLLEY, 0, 1, 0, 0);
        p->stateStep = 2;
        p->stateTicks = 100; // past the contact frame
        PLAYER_handleVolley(p);
        ASSERT_EQ(p->state, PS_KICK) << height;
        const GameDeltaHeading &v = p->kickRequest.vector;
        // The request keeps the length of the whole-unit components.
        EXPECT_NEAR(v.distance, 1920, 1) << height;
        EXPECT_NEAR(std::hypot((double)v.dx, (double)v.dz), 1920.0, 1.0) << height;
        PLAYER_clearKickRequest(&p->kickRequest);
    }
}

TEST_F(Reception, TheLastToucherNeverVolleys)
{
    MatchPlayer *p = player(0, 9);
    standFacingUp(p, 100, 1800);
    ballAt(120, 60, 1820);
    BALL_take(p, 0);
    BALL_release(p); // he touched it last
    GamePoint meeting = {120, 60, 1900};
    EXPECT_EQ(PLAYER_canVolley(p, &meeting, 60), 0);
    // And at the volley's contact frame he lets it go by.
    PLAYER_setState(p, PS_VOLLEY, 0, 1, 0, 0);
    p->stateStep = 2;
    p->stateTicks = 100;
    PLAYER_handleVolley(p);
    EXPECT_EQ(p->state, PS_VOLLEY);
    EXPECT_EQ(p->stateStep, 3u);
    EXPECT_FALSE(PLAYER_hasKickRequest(p));
}

TEST_F(Reception, AMeetingOfAHighBallGivesWayToANearerOpponentAlreadyMeetingIt)
{
    MatchPlayer *p = player(0, 7), *o = player(1, 7);
    for (uint32_t rivalState : {PS_FIRST_TIME, PS_BODY_CONTROL, PS_PLAY}) {
        standFacingUp(p, 0, 0);
        place(o, 0, 650);
        ballAt(0, 0, 600);
        GamePoint target = {0, 0, 900};
        KICK_passGround(nullptr, &target, 80, 0); // the ground meeting lies near him
        PLAYER_setState(o, rivalState, 0, 1, 0, 0);
        o->state = rivalState; // held there, whatever its handler would do
        PLAYER_setState(p, PS_MEET_AERIAL, 0, 1, 0, 0);
        p->stateStep = 3;
        p->kickRequest.startTick = (int32_t)AI_getTickCount() - 1; // past the start
        p->kickRequest.flightSerial = (int32_t)MATCH_getBall()->launchCount;
        p->kickRequest.flags |= KICKREQ_FILLED;
        PLAYER_handleMeetAerial(p);
        // Going on, he enters the kick state (whatever it then makes of the
        // request); giving way, he never does.
        bool kicked = p->state == PS_KICK || p->prevState == PS_KICK;
        EXPECT_EQ(kicked, rivalState == PS_PLAY) << rivalState;
        PLAYER_clearKickRequest(&p->kickRequest);
    }
}

} // namespace
