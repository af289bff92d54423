#include "game/match/player/search.h"

#include "engine/math/fix.h"
#include "game/match/controllers.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

namespace {

class MateSearch : public PlayerTest {
protected:
    // Team 0 (defending negative z) all far up the pitch.
    void scatter()
    {
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(0, s), (int32_t)s * 150 - 750, 2300);
    }
};

TEST_F(MateSearch, TheNearDirectionFindsTheGoalkeeperOnlyAtOneAndAHalfTimesHisCost)
{
    scatter();
    MatchPlayer *owner = player(0, 9), *keeper = player(0, 0), *mate = player(0, 4);
    place(owner, 0, -1000);
    // Straight along the heading (no angle): the cost is the distance's gap
    // from 512 in sixteenths. The goalkeeper's 40 counts as 60.
    place(keeper, 0, -1000 - (512 + 16 * 40));
    struct Case {
        int32_t mateGap;
        uint32_t kind;
        MatchPlayer *expect;
    };
    const Case cases[] = {
        {50, MATESEARCH_NEAR, mate},  {59, MATESEARCH_NEAR, mate}, {61, MATESEARCH_NEAR, keeper},
        {70, MATESEARCH_NEAR, keeper}, {70, MATESEARCH_SHORT, mate}, // goalkeepers only in the near search
    };
    for (const Case &c : cases) {
        place(mate, 0, -1000 - (512 + 16 * c.mateGap));
        const GamePoint origin = at(owner);
        EXPECT_EQ(PLAYER_findMateInDirection(&origin, owner, 512, owner->team, c.kind, 0), c.expect)
            << c.mateGap << " kind " << c.kind;
    }
    // Nobody within the angle.
    const GamePoint origin = at(owner);
    EXPECT_EQ(PLAYER_findMateInDirection(&origin, owner, 0, owner->team, MATESEARCH_NEAR, 0), nullptr);
}

TEST_F(MateSearch, ACentredPadSwitchesByTheBallAndAPushedOneByItsDirection)
{
    scatter();
    CTRL_initAll();
    MatchTeam *team = MATCH_getTeam(0);
    MatchPlayer *user = player(0, 9), *nearBall = player(0, 6), *wide = player(0, 7);
    ControllerRecord *pad = CTRL_getRecord(0);
    user->controller = pad;
    pad->player = user;
    team->userControllers = 1;
    place(user, 0, -900);
    place(nearBall, 100, 60);   // nearest the ball's bounce point at the centre
    place(wide, -1200, -900);   // due -x of the user
    EXPECT_EQ(PLAYER_switchControl(user, 0), 1);
    EXPECT_EQ(user->controller, pad) << "without swap nobody changes";
    EXPECT_EQ(PLAYER_switchControl(user, 1), 1);
    EXPECT_EQ(nearBall->controller, pad);
    EXPECT_EQ(user->controller, nullptr);

    // The team on the ball and the pad pushed toward -x: the mate that way.
    BALL_take(user, 1);
    MatchPlayer *holder = nearBall;
    pad->direction = 7;
    pad->stepX = -1;
    pad->stepZ = 0;
    place(wide, -100 - 700, 60);
    EXPECT_EQ(PLAYER_switchControl(holder, 1), 1);
    EXPECT_EQ(wide->controller, pad);
    EXPECT_EQ(PLAYER_switchControl(user, 1), 0) << "the owner keeps what he has";
}

TEST_F(MateSearch, PointsAheadAndToTheNegativeSide)
{
    MatchPlayer *p = player(1, 5);
    place(p, 0, 0);
    ANIM_setFacing(p->actor, 0); // along +z
    struct Case {
        GamePoint point;
        int32_t ahead, negative;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, 1},     {{0, 0, 500}, 1, 0},    {{500, 0, 1}, 1, 0},
        {{-500, 0, 1}, 1, 1},  {{-500, 0, -5}, 0, 1},  {{10, 0, -500}, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PLAYER_isPointAhead(p, &c.point), c.ahead) << c.point.x << "," << c.point.z;
        EXPECT_EQ(PLAYER_isPointNegativeTurn(p, &c.point), c.negative) << c.point.x << "," << c.point.z;
    }
}

// Each player's distance and heading to the ball are kept with the
// difference they were measured for: any move of the player or of the ball
// is seen at the next ask, and a move of both by the same step may answer
// from what was kept, which is the same answer.
TEST_F(MateSearch, TheBallsDistanceAndHeadingFollowEveryMove)
{
    MatchPlayer *p = player(0, 3), *q = player(1, 8);
    struct Case {
        const char *what;
        int32_t px, pz, bx, bz;
    };
    const Case cases[] = {
        {"on the ball at the first ask", 300, 400, 300, 400},
        {"first ask", 0, 0, 300, 400},
        {"asked again", 0, 0, 300, 400},
        {"the ball moves", 0, 0, -300, 400},
        {"the player moves", 100, -50, -300, 400},
        {"both move by one step", 140, -10, -260, 440},
        {"the ball moves one unit", 140, -10, -260, 441},
        {"the offset's two axes change places", 0, 0, 441, -400},
        {"and back", 0, 0, -400, 441},
        {"the player stands on the ball", -260, 441, -260, 441},
        {"back where he was", 140, -10, -260, 441},
        {"the ball far off", 140, -10, 30000, -29000},
        {"the player across the pitch", -30000, 29000, 30000, -29000},
    };
    // Both answers are measured together: each order of asking, and a move
    // seen first by the heading and then by the distance, answer alike.
    for (bool headingFirst : {false, true}) {
        for (const Case &c : cases) {
            place(p, c.px, c.pz);
            place(q, c.bx + 7, c.bz - 9); // the other player stays a step off the ball
            MATCH_getBall()->pos = {c.bx, 0, c.bz};
            int32_t dx = c.bx - c.px, dz = c.bz - c.pz;
            int32_t heading = dx || dz ? FIX_atan2(dx, dz) : 0;
            // Every ask, a kept answer's too, writes the rounded copy of his
            // position that the state hash reads.
            auto spoil = [&] {
                p->intPosition = {-12345, 77, 6789};
                p->actor->intPosition[0] = p->actor->intPosition[2] = 4321;
            };
            auto rounded = [&](const char *ask) {
                EXPECT_EQ(p->intPosition.x, c.px) << c.what << ", " << ask;
                EXPECT_EQ(p->intPosition.z, c.pz) << c.what << ", " << ask;
                EXPECT_EQ(p->actor->intPosition[0], c.px) << c.what << ", " << ask;
                EXPECT_EQ(p->actor->intPosition[2], c.pz) << c.what << ", " << ask;
            };
            if (headingFirst) {
                spoil();
                EXPECT_EQ(PLAYER_headingToBall(p), heading) << c.what << ", heading first";
                rounded("heading first");
            }
            spoil();
            EXPECT_EQ(PLAYER_distanceToBall(p), FIX_hypot(dx, dz)) << c.what;
            rounded("distance");
            spoil();
            EXPECT_EQ(PLAYER_headingToBall(p), heading) << c.what;
            rounded("heading");
            EXPECT_EQ(PLAYER_headingToBall(q), FIX_atan2(-7, 9)) << c.what << ": the other player's own answer";
            EXPECT_EQ(PLAYER_distanceToBall(q), FIX_hypot(-7, 9)) << c.what << ": the other player's own answer";
        }
    }
    // A record outside the 22 keeps nothing and measures every ask.
    AnimActor actor{};
    MatchPlayer stranger = *p;
    stranger.actor = &actor;
    for (const Case &c : cases) {
        actor.position[0] = c.px * 65536;
        actor.position[2] = c.pz * 65536;
        MATCH_getBall()->pos = {c.bx, 0, c.bz};
        int32_t dx = c.bx - c.px, dz = c.bz - c.pz;
        EXPECT_EQ(PLAYER_headingToBall(&stranger), dx || dz ? FIX_atan2(dx, dz) : 0) << c.what << ", outside";
        EXPECT_EQ(PLAYER_distanceToBall(&stranger), FIX_hypot(dx, dz)) << c.what << ", outside";
        EXPECT_EQ(stranger.intPosition.x, c.px) << c.what << ", outside";
    }
}

} // namespace
