#include "game/match/player/intercept.h"

#include "tests/game/match/player/player_fixture.h"

#include "engine/math/fix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int32_t kKick = 105;

class ContactPlace : public PlayerTest {};

TEST_F(ContactPlace, AnEndPointWithoutOffsetsOnItsAimFacesAwayFromTheNearGoal)
{
    int32_t d1 = 0, h1 = 0, d2 = 0, h2 = 0;
    ASSERT_GE(Animate_getRange(kKick, 0, ANIM_FRAME_CONTACT, 0, 1, &d1, &h1), 0);
    ASSERT_GE(Animate_getRange(kKick, 0, ANIM_FRAME_END, 0, 1, &d2, &h2), 0);
    for (int32_t z : {400, -400, 0}) {
        GamePoint start = {100, 0, z}, out, want;
        ASSERT_EQ(PLAYER_animEndPoint(kKick, &start, &start, 0, 0, &out), 1);
        FX_offsetPolar(&start, d2, (z > 0 ? 512 : 0) - h1 + h2, &want);
        EXPECT_EQ(out.x, want.x) << z;
        EXPECT_EQ(out.z, want.z) << z;
        EXPECT_EQ(out.y, 0);
    }
    // An offset start on the aim point aims from the start point instead.
    GamePoint start = {0, 0, 0}, aim = {50, 0, 0}, out, want;
    ASSERT_EQ(PLAYER_animEndPoint(kKick, &start, &aim, 50, 0, &out), 1);
    GamePoint c = {50, 0, 0};
    FX_offsetPolar(&c, d2, 256 - h1 + h2, &want);
    EXPECT_EQ(out.x, want.x);
    EXPECT_EQ(out.z, want.z);
}

TEST_F(ContactPlace, AFacePointPutsTheStandPointOnTheLineTowardIt)
{
    MatchPlayer *p = player(0, 5);
    GamePoint target = {200, 0, 300}, face = {200 + 300, 0, 300 + 400}, out;
    PLAYER_contactStandAt(p, 150, 77, 33, &target, 0, 0, &face, &out);
    EXPECT_NEAR(std::hypot(out.x - target.x, out.z - target.z), 150.0, 1.5);
    EXPECT_NEAR(std::atan2(out.x - target.x, out.z - target.z), std::atan2(3.0, 4.0), 0.01);
    // Without face point or direction he plays it facing away from his own
    // goal (team 0 defends negative z), so he stands goal-side of the target.
    target = {0, 0, 300};
    PLAYER_contactStandAt(p, 150, 0, 0, &target, 0, 0, nullptr, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.z, 150);
}

TEST_F(ContactPlace, TheSaveSearchAnswersNoneOnceTheRivalWinsEveryRow)
{
    // The gather plan's rows whose animations have a contact frame.
    std::vector<SaveCandidate> rows;
    int32_t latest = 0;
    for (const SaveCandidate &r : PLAYER_GATHER_PLAN) {
        int32_t d = 0, h = 0, frames = Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h);
        if (frames >= 0)
            rows.push_back(r);
        latest = std::max(latest, frames);
    }
    ASSERT_FALSE(rows.empty());
    MatchPlayer *keeper = player(0, 0), *rival = player(1, 9);
    place(keeper, 0, -2400);
    GamePoint ball = {0, 0, -1800};
    BALL_setPosition(&ball, 0, 0);
    BALL_step(); // a prediction (of a ball at rest) to search
    place(rival, 0, -1800); // on the ball
    int32_t time = -1, delay = -1, animation = -1;
    GamePoint at = {}, stand = {};
    int32_t n = (int32_t)rows.size();
    EXPECT_EQ(PLAYER_findSaveAnimation(keeper, rival, rows.data(), n, &time, &at, &delay, &stand, &animation), -1);
    EXPECT_EQ(time, std::max(5, (latest + 4) / 5 * 5)) << "every row dropped as soon as it could be played";
    for (const SaveCandidate &r : rows)
        EXPECT_EQ(r.dropped, 1u);

    // A row without a contact frame ends the search at once.
    SaveCandidate none[1] = {PLAYER_saveRow(1, 160, 16000, 16, 1, 1, 1, 1, 0)};
    time = 77;
    EXPECT_EQ(PLAYER_findSaveAnimation(keeper, rival, none, 1, &time, &at, &delay, &stand, &animation), -1);
    EXPECT_EQ(time, 77);
}

} // namespace
