// The path's queries: the apex of every slot of a flight, on the ground and
// in the air, is what the closed forms give for the slot's height and rise;
// the height walk finds what a walk of every slot in turn finds.
#include "game/match/ball/kick.h"
#include "tests/game/match/ball/ball_fixture.h"

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

class BallQueryTest : public BallTest {
protected:
    // The flight constants are the module's: put the match's back.
    void TearDown() override
    {
        BALL_reset();
        BallTest::TearDown();
    }
    // The apex every predicted slot reports, against the closed forms.
    void expectEverySlotsApex(const char *what)
    {
        ASSERT_GT(path().ahead, 0) << what;
        for (int32_t t = 0; t <= path().ahead; t++) {
            GamePoint step;
            ASSERT_EQ(BALL_velocityIn(t, 0, &step), 2) << what << " t " << t;
            int32_t y = t == 0 ? ball().pos16.y : path().slots[(path().now + t - 1) % BALL_PATH_SLOTS].y;
            int32_t h = 0;
            ASSERT_EQ(BALL_apexHeightIn(t, 0, &h), 2) << what << " t " << t;
            EXPECT_EQ(h, KICK_apexHeight(y, KICK_ticksToApex(step.y))) << what << " t " << t;
        }
    }
};

// The constants of the shipped ball, a heavier and a lighter one, thin and
// thick air and a dead and a lively roll.
const float kFlights[][3] = {
    {0.0f, 0.0f, 0.0f}, // the match's own, from the tuning
    {0.02f, 0.5f, 0.97f},
    {0.005f, 0.25f, 0.99f},
    {0.08f, 1.2f, 0.9f},
    {0.2f, 2.0f, 0.5f},
};

TEST_F(BallQueryTest, AStepWithNoRisePeaksWhereItIsForEveryFlight)
{
    for (const float *f : kFlights) {
        if (f[0] != 0.0f)
            KICK_initFlightConstants(f[0], f[1], f[2]);
        for (int64_t y = -(1 << 22); y <= (1 << 26); y += 4099)
            ASSERT_EQ(KICK_apexHeight((int32_t)y, KICK_ticksToApex(0)), (int32_t)y) << f[0] << " y " << y;
        for (int32_t y : {INT32_MIN / 2, -1, 0, 1, 0x7FFF, 0x8000, 0x10000, INT32_MAX / 2})
            EXPECT_EQ(KICK_apexHeight(y, KICK_ticksToApex(0)), y) << f[0] << " y " << y;
    }
}

TEST_F(BallQueryTest, EverySlotsApexIsTheClosedFormsOfItsHeightAndRise)
{
    struct Flight {
        const char *name;
        int32_t y, vx, vy, vz;
    };
    const Flight kLaunches[] = {
        {"a roll", 0, 3 * ONE, 0, 5 * ONE},
        {"a chip", 0, ONE, 6 * ONE, 2 * ONE},
        {"a high ball", 0, 0, 14 * ONE, -4 * ONE},
        {"a ball dropped from above", 200, 2 * ONE, 0, 0},
        {"a ball driven down", 80, 0, -3 * ONE, 6 * ONE},
    };
    for (const float *f : kFlights) {
        if (f[0] != 0.0f)
            KICK_initFlightConstants(f[0], f[1], f[2]);
        for (const Flight &l : kLaunches) {
            place(0, l.y, 0);
            BALL_launch(&path(), l.vx, l.vy, l.vz, 0, -1);
            expectEverySlotsApex(l.name);
        }
    }
}

// A walk of the path against a height one slot at a time, each step judged
// from the one before: what the walk answers, crossing by crossing.
struct HeightCrossing {
    int32_t result, ticks;
    GamePoint point;
    uint32_t flags;
};

std::vector<HeightCrossing> walkEverySlot(const MatchBall &b, int32_t height)
{
    const BallPath &p = b.path;
    std::vector<HeightCrossing> out;
    int32_t slot = p.now, remaining = p.ahead, walked = 0, beforeSlot = -1;
    GamePoint before = b.pos16;
    uint32_t beforeFlags = b.slotFlags;
    int32_t was = before.y - height;
    for (; remaining > 0 && walked < 301; remaining--, walked++) {
        const PathSlot &s = p.slots[slot];
        int32_t offset = s.y - height;
        if ((was > 0 && offset <= 0) || (was < 0 && offset >= 0)) {
            int32_t ticks = BALL_slotTicksAhead(&p, slot);
            HeightCrossing c;
            if (std::abs(was) < std::abs(offset))
                c = {0, ticks - 1, before, beforeFlags};
            else
                c = {0, ticks, {s.x, s.y, s.z}, s.flags};
            c.result = c.ticks >= 0;
            out.push_back(c);
        }
        was = offset;
        before = {s.x, s.y, s.z};
        beforeFlags = s.flags;
        beforeSlot = slot;
        slot = slot + 1 >= BALL_PATH_SLOTS ? 0 : slot + 1;
    }
    (void)beforeSlot;
    return out;
}

TEST_F(BallQueryTest, TheHeightWalkFindsWhatAWalkOfEverySlotFinds)
{
    struct Flight {
        int32_t y, vx, vy, vz;
    };
    const Flight flights[] = {
        {0, 3 * ONE, 0, 5 * ONE},   {0, ONE, 6 * ONE, 2 * ONE},     {0, 0, 14 * ONE, -4 * ONE},
        {200, 2 * ONE, 0, 0},       {80, 0, -3 * ONE, 6 * ONE},     {0, -ONE, 9 * ONE, ONE},
        {40, ONE / 3, ONE, -ONE},   {120, 0, 3 * ONE, 0},           {0, 5 * ONE, 3 * ONE, 5 * ONE},
    };
    int32_t crossings = 0, walks = 0;
    for (int32_t before : {0, 157, 290}) {
        for (const Flight &f : flights) {
            BALLTEST_setUp();
            steps(before); // the ring's slots start elsewhere and wrap
            place(0, f.y, 0);
            BALL_launch(&path(), f.vx, f.vy, f.vz, 0, -1);
            steps(3);
            // Every height the flight passes through, the heights of its own
            // slots exactly (a step onto the height) and a few beyond it.
            std::vector<int32_t> heights = {0, -ONE, 1 << 30};
            for (int32_t h = -3 * ONE; h <= 320 * ONE; h += 3 * ONE + 4099)
                heights.push_back(h);
            for (int32_t t = 0; t < path().ahead; t += 7)
                heights.push_back(path().slots[(path().now + t) % BALL_PATH_SLOTS].y);
            for (int32_t h : heights) {
                std::vector<HeightCrossing> want = walkEverySlot(ball(), h);
                int32_t begun = BALL_heightCrossBegin(h);
                ASSERT_EQ(begun, path().ahead > 0 ? 1 : 0);
                walks++;
                for (size_t i = 0; i <= want.size(); i++) {
                    GamePoint at{};
                    int32_t ticks = 0;
                    uint32_t flags = 0;
                    int32_t got = BALL_heightCrossNext(&at, &ticks, &flags);
                    if (i == want.size()) {
                        ASSERT_EQ(got, 0) << "after the last crossing, height " << h;
                        ASSERT_EQ(BALL_heightCrossNext(&at, &ticks, &flags), 0) << "the walk stays ended";
                        break;
                    }
                    const HeightCrossing &c = want[i];
                    ASSERT_EQ(got, c.result) << "height " << h << " crossing " << i;
                    ASSERT_EQ(ticks, c.ticks) << "height " << h << " crossing " << i;
                    ASSERT_EQ(flags, c.flags) << "height " << h << " crossing " << i;
                    ASSERT_TRUE(at.x == c.point.x && at.y == c.point.y && at.z == c.point.z)
                        << "height " << h << " crossing " << i;
                    crossings++;
                }
            }
        }
    }
    EXPECT_GT(walks, 1000);
    EXPECT_GT(crossings, 500);
}

TEST_F(BallQueryTest, OneAskAheadAnswersWhatThePointStepAndApexAsksAnswer)
{
    struct Case {
        const char *name;
        int32_t y, vx, vy, vz, played;
    };
    // In flight, rolling, coming to rest inside the prediction (the asks cap
    // there), and still on the spot.
    const Case cases[] = {
        {"a chip", 0, ONE, 6 * ONE, 2 * ONE, 4},
        {"a high ball", 0, 0, 14 * ONE, -4 * ONE, 0},
        {"a roll", 0, 3 * ONE, 0, 5 * ONE, 9},
        {"a roll that stops", 0, ONE / 2, 0, ONE / 3, 20},
        {"a drop", 200, 0, 0, 0, 2},
        {"a still ball", 0, 0, 0, 0, 1},
    };
    int32_t answered = 0;
    for (const Case &c : cases) {
        BALLTEST_setUp();
        place(0, c.y, 0);
        BALL_launch(&path(), c.vx, c.vy, c.vz, 0, -1);
        steps(c.played);
        // The present point is the ball's own word, not its 16.16 point's.
        ball().pos.y += 3;
        for (int32_t t = -2; t <= BALL_PATH_SLOTS + 2; t++) {
            BallAhead got{};
            GamePoint point{}, step{};
            uint32_t flags = 0;
            int32_t apex = 0;
            int32_t want = BALL_positionAhead(t, 0, &point, &flags);
            ASSERT_EQ(BALL_stateAhead(t, &got), want) << c.name << " t " << t;
            ASSERT_EQ(BALL_velocityAhead(t, 0, &step), want) << c.name << " t " << t;
            ASSERT_EQ(BALL_apexHeightAhead(t, 0, &apex), want) << c.name << " t " << t;
            if (!want)
                continue;
            answered++;
            EXPECT_TRUE(got.point.x == point.x && got.point.y == point.y && got.point.z == point.z)
                << c.name << " t " << t;
            EXPECT_EQ(got.flags, flags) << c.name << " t " << t;
            EXPECT_TRUE(got.step.x == step.x && got.step.y == step.y && got.step.z == step.z)
                << c.name << " t " << t;
            EXPECT_EQ(BALL_apexOfStep(got.height, got.step.y), apex) << c.name << " t " << t;
        }
    }
    EXPECT_GT(answered, 600);
}

} // namespace
