// The path's apex ask: the apex of every slot of a flight, on the ground and
// in the air, is what the closed forms give for the slot's height and rise.
#include "game/match/ball/kick.h"
#include "tests/game/match/ball/ball_fixture.h"

#include <initializer_list>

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

} // namespace
